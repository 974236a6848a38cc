#pragma once
// A text page: rows of 80 cells that grow downward and never scroll, written by the same rules as
// the screen (a text that does not fit into the rest of a row starts the next one unless the
// cursor stands in column 1; the 81st character goes on in column 1 of the next row). The
// worksheet on the screen is kept on one, so that the user can scroll back over the rows that
// scrolled off the top.

#include <array>
#include <string_view>
#include <vector>

#include "ui/colour.h"
#include "ui/screen_model.h"

namespace kinfolio {

using ScreenRow = std::array<ScreenCell, screenColumns>;

struct TextPage {
    std::vector<ScreenRow> rows;  // up to and including the cursor's row
    int cursorColumn = 1;
    bool wrapPending = false;
    ColourPair blankColours{7, 0};  // of the blank cells, as the screen was cleared
};

// Empties the page; its blank cells take the colours given (those the screen was cleared in).
void startPage(TextPage& page, ColourPair blankColours);

// Writes bytes at the page's cursor in the colours given.
void putPageText(TextPage& page, std::string_view bytes, ColourPair colours);

// A line end: column 1 of a new row.
void putPageLineEnd(TextPage& page);

// The row of the page, or a blank row (in the page's blank colours) outside it.
ScreenRow pageRow(const TextPage& page, int index);

// The number of rows up to the last one that holds a character other than a blank.
int writtenRowCount(const TextPage& page);

}  // namespace kinfolio
