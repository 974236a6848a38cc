#pragma once
// The two fixed screens of the program: the title screen, backdrop of every menu and of the
// questions between menus, and the help screen of the identify menu. Both only write to the
// screen.

#include "ui/colour.h"
#include "ui/console.h"

namespace kinfolio {

// The colours of the title screen: the shade pattern and blank rows, and the title texts.
inline constexpr ColourPair titleBackgroundColours{7, 0};
inline constexpr ColourPair titleTextColours{14, 0};

// Repaints the whole screen: the medium shade on rows 1 to 23, rows 24 and 25 blank on black,
// the title and the trademark notice in yellow over the shade. Leaves the colours at 7 on 0 and
// the cursor after the last line of the notice.
void showTitleScreen(Console& console);

// Clears rows 1 to 24 in the colours in force and writes the 22 lines of the help text from
// row 1; the cursor ends on row 23, column 1. Row 25 keeps what it holds.
void showHelpScreen(Console& console);

}  // namespace kinfolio
