#pragma once
// The window toolkit: a framed window with one row per item, a title set into the top edge and a
// footer set into the bottom edge. By its kind the window lets the user choose an item or is only
// drawn. Every menu of the program is one call of showMenuWindow.
//
// The window is n + 2 rows high and w + 4 columns wide (n items, w the longest item text): the
// top edge on topRow, item i on topRow + i, the bottom edge on topRow + n + 1, the right edge in
// column leftColumn + w + 3. The screen under the window is not saved; the window stays drawn.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "ui/colour.h"
#include "ui/console.h"

namespace kinfolio {

enum WindowKind : int16_t {
    windowChooseItem = 2,  // choice becomes the chosen item, or -1 for Esc
    // any other kind: the window is only drawn and choice becomes 0
};

enum EdgeType : int16_t {
    edgeBlank = 0,
    edgeSingleLine = 1,
    edgeDoubleLine = 2,
};

// The window description, as the caller fills it. choice is both in and out: for kind 2 it names
// the item highlighted first (any value outside 1 to n - 1 starts on item 1: the last item is
// never preselected), and on return it holds the result.
struct MenuWindow {
    int16_t kind = windowChooseItem;
    int16_t edgeType = edgeDoubleLine;
    int16_t topRow = 1;
    int16_t leftColumn = 1;
    ColourPair frameColours, itemColours, highlightColours, titleColours, footerColours;
    int16_t choice = 0;
};

// The items, numbered from `lowest`: texts[0] is item number lowest. A usable list starts at 1
// and holds at least one item.
struct MenuItems {
    int lowest = 1;
    std::vector<std::string> texts;
};

// A window description that does not fit the screen or the rules. The message, written at the
// cursor before this is thrown, is what() ("Error: Windows - part of window is off screen"); the
// program then ends.
struct WindowError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The four endings of a wrong window description.
inline constexpr std::string_view windowErrorDimensions =
    "Error: Windows - text array dimensioned incorrectly";
inline constexpr std::string_view windowErrorOffScreen =
    "Error: Windows - part of window is off screen";
inline constexpr std::string_view windowErrorEdgeType = "Error: Windows - Edge line type incorrect";
inline constexpr std::string_view windowErrorNoUniqueCharacter =
    "Error: Windows - No unique character";

// The selection characters of a kind 2 window, one per item: each item's first character (after
// its leading blanks, a to z as capitals) that no earlier item took. Empty when an item has no
// such character.
std::string selectionKeysFor(const MenuItems& items);

// Draws the window and, by kind, sets window.choice. In kind 2, Up and Down move the highlight
// (stopping at the first and last item), Enter chooses the highlighted item, a selection
// character (a to z also typed in lower case) chooses its item at once, and Esc gives -1. Mouse
// reporting is on while the window waits: a left click on an item's row inside the frame chooses
// that item, the wheel moves the highlight as Up and Down, other clicks do nothing. The
// highlight colours are left in force after a choice. The cursor is switched off and left off;
// its position on entry is restored. An empty title or footer means none; a title or footer
// reaching past the screen edges is cut at them.
//
// A wrong description writes its message at the cursor with a line end and throws WindowError:
// the list, the position and the edge type are checked before anything is drawn, the selection
// characters after the window is drawn.
void showMenuWindow(Console& console, MenuWindow& window, const MenuItems& items,
                    std::string_view title, std::string_view footer);

}  // namespace kinfolio
