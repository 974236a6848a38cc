#pragma once
// What a terminal shows, as tmux captures it: cells with their characters and DOS colours, for
// comparing the terminal with a screen model.
//
// Colours come back as DOS colour numbers: the terminal's 8 and 16 colours and the first 16 of
// its 256 are mapped back (a bold foreground 0 to 7 counts as the bright 8 to 15, as terminals
// with 8 colours show it; reverse video swaps the two); the terminal's default foreground is
// 7 and default background 0; other colours are -1. Blank cells that a program erased rather than
// wrote (curses does so where the terminal description has bce, as xterm-256color has and
// tmux-256color has not) tmux leaves out of its capture, and they come back as 7 on 0: compare
// whole screens under tmux-256color.

#include <string>
#include <string_view>
#include <vector>

#include "ui/screen_model.h"

namespace kinfolio {

struct TmuxCell {
    char32_t character = U' ';
    int foreground = 7;
    int background = 0;
    friend bool operator==(const TmuxCell&, const TmuxCell&) = default;
};

// What the terminal shows: rows of cells, each as wide as the terminal.
struct TmuxScreen {
    std::vector<std::vector<TmuxCell>> cells;  // cells[row - 1][column - 1]

    int rowCount() const { return static_cast<int>(cells.size()); }
    // A cell by 1-based position; a blank 7 on 0 outside the terminal.
    TmuxCell at(int row, int column) const;
    // A row as UTF-8, trailing blanks removed; empty outside the terminal.
    std::string rowText(int row) const;
    // Every row, one per line (for failure messages).
    std::string text() const;
};

// Turns the output of `tmux capture-pane -p -e` into cells. SGR codes come only where the
// colours change, also across line ends, so the state runs on over the whole capture.
TmuxScreen parseCapture(std::string_view capture, int columns, int rows);

// The cells where the terminal differs from a screen model (each byte through code page 437),
// as readable lines; empty when the 80 x 25 top-left of the terminal shows the model exactly.
std::string screenDifferences(const TmuxScreen& shown, const ScreenModel& expected);

}  // namespace kinfolio
