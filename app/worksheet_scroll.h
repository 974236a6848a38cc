#pragma once
// Scrolling back through a worksheet on the screen at its closing "Hit <Enter>".
//
// The worksheet scrolls past the top of the screen as it is written; the whole of it is kept on
// a text page. At the prompt, PgUp, PgDn (23 rows), Up, Down (one row), Home and End move rows 1
// to 23 over the page; row 24 keeps the prompt. Until one of these keys comes, the screen stays
// as the worksheet left it; End shows that view again (or one row further, when the worksheet's
// last row stands on row 24 under the prompt).

#include "ui/console.h"
#include "ui/text_page.h"

namespace kinfolio {

// Rows 1 to 23: the rows the scrolled worksheet uses.
constexpr int worksheetViewRows = scrollingRows - 1;

// Waits for keys, scrolling for the keys above, until any other key; that key is used up.
void scrollWorksheetUntilOtherKey(Console& console, const TextPage& page);

}  // namespace kinfolio
