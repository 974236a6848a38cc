#pragma once
// The screen model: the one truth about what is on the 80 x 25 text screen.
//
// Every cell holds a code page 437 byte with its colours. Positions are 1-based (row, column).
// Rows 1 to 24 form the scrolling area; row 25 never scrolls. Both console realisations (the
// terminal and the test console) keep one of these; the terminal only renders it.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "ui/colour.h"

namespace kinfolio {

constexpr int screenRows = 25;
constexpr int screenColumns = 80;
constexpr int scrollingRows = 24;

struct ScreenCell {
    uint8_t character = ' ';
    uint8_t foreground = 7;
    uint8_t background = 0;
    friend bool operator==(const ScreenCell&, const ScreenCell&) = default;
};

enum class CursorShape { underline, block };  // scan lines 6 to 7, or 1 to 7

struct ScreenModel {
    std::array<std::array<ScreenCell, screenColumns>, screenRows> cells{};
    int cursorRow = 1;
    int cursorColumn = 1;
    // Set after a character was written in column 80: the next character goes to column 1 of the
    // next row, and a line end written now ends the row only once.
    bool wrapPending = false;
    bool cursorVisible = true;
    CursorShape cursorShape = CursorShape::underline;
    ColourPair colours{7, 0};
};

ScreenCell& cellAt(ScreenModel& screen, int row, int column);
const ScreenCell& cellAt(const ScreenModel& screen, int row, int column);

// Moves the cursor; positions outside the screen are clamped onto it.
void placeCursor(ScreenModel& screen, int row, int column);

// Blanks rows 1 to 24 in the colours in force; the cursor goes to row 1, column 1.
void clearScrollingArea(ScreenModel& screen);

// Writes bytes at the cursor in the colours in force. A text that does not fit into the rest of
// the line starts at column 1 of the next line, unless the cursor stands in column 1.
void putText(ScreenModel& screen, std::string_view bytes);

// A line end: column 1 of the next row; on row 24 rows 1 to 24 scroll up by one.
void putLineEnd(ScreenModel& screen);

// The row's 80 code page 437 bytes, and the same with trailing blanks removed.
std::string rowBytes(const ScreenModel& screen, int row);
std::string rowText(const ScreenModel& screen, int row);

}  // namespace kinfolio
