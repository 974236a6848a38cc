#include "platform/terminal_colours.h"

#include <array>

#define NCURSES_NOMACROS
#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace kinfolio {

namespace {

// DOS colour 0 to 7 -> the terminal's colour of the same look.
constexpr std::array<short, 8> terminalBaseColour = {
    COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE,
};

// Pairs are numbered from 1 (pair 0 is the terminal's default): foreground first, then
// background, over the foregrounds the mode draws in colour (16, or 8 with bold for bright).
short pairNumber(int foregroundCount, int foreground, int background) {
    return static_cast<short>(1 + foreground + foregroundCount * background);
}

}  // namespace

int terminalColourNumber(int dosColour) {
    const int colour = dosColour & 15;
    return terminalBaseColour[static_cast<size_t>(colour & 7)] + (colour >= 8 ? 8 : 0);
}

ColourMode startColours() {
    if (!has_colors() || start_color() == ERR) {
        return ColourMode::none;
    }
    ColourMode mode = ColourMode::none;
    if (COLORS >= 16 && COLOR_PAIRS > 16 * 8) {
        mode = ColourMode::sixteen;
    } else if (COLORS >= 8 && COLOR_PAIRS > 8 * 8) {
        mode = ColourMode::eight;
    } else {
        return ColourMode::none;
    }
    const int foregroundCount = mode == ColourMode::sixteen ? 16 : 8;
    for (int background = 0; background < 8; ++background) {
        for (int foreground = 0; foreground < foregroundCount; ++foreground) {
            init_pair(pairNumber(foregroundCount, foreground, background),
                      static_cast<short>(terminalColourNumber(foreground)),
                      static_cast<short>(terminalColourNumber(background)));
        }
    }
    return mode;
}

CellStyle cellStyle(ColourMode mode, int foreground, int background) {
    const int fg = foreground & 15;
    const int bg = background & 7;
    switch (mode) {
        case ColourMode::sixteen:
            return CellStyle{pairNumber(16, fg, bg), false, false};
        case ColourMode::eight:
            return CellStyle{pairNumber(8, fg & 7, bg), fg >= 8, false};
        case ColourMode::none:
            break;
    }
    return CellStyle{0, fg >= 8, bg != 0};
}

}  // namespace kinfolio
