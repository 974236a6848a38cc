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

int foregroundsInColour(ColourMode mode) {
    return mode == ColourMode::sixteen ? 16 : 8;
}

// Combination n is the foreground plus the number of foregrounds the mode draws in colour (16,
// or 8 with bold for the bright ones) times the background. It is shown by pair n + 1, since
// pair 0 is the terminal's default pair; where the terminal has no pair to spare, light grey on
// black (combination 7) takes pair 0 and the combinations before it keep their numbers + 1.
short pairNumber(ColourMode mode, int foreground, int background) {
    const int combination = foreground + foregroundsInColour(mode) * background;
    if (mode == ColourMode::eightOnDefaultPair && combination >= 7) {
        return static_cast<short>(combination == 7 ? 0 : combination);
    }
    return static_cast<short>(combination + 1);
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
    } else if (COLORS >= 8 && COLOR_PAIRS == 8 * 8) {
        mode = ColourMode::eightOnDefaultPair;
    } else {
        return ColourMode::none;
    }
    const int foregroundCount = foregroundsInColour(mode);
    for (int background = 0; background < 8; ++background) {
        for (int foreground = 0; foreground < foregroundCount; ++foreground) {
            const short pair = pairNumber(mode, foreground, background);
            if (pair != 0) {
                init_pair(pair, static_cast<short>(terminalColourNumber(foreground)),
                          static_cast<short>(terminalColourNumber(background)));
            }
        }
    }
    return mode;
}

CellStyle cellStyle(ColourMode mode, int foreground, int background) {
    const int fg = foreground & 15;
    const int bg = background & 7;
    switch (mode) {
        case ColourMode::sixteen:
            return CellStyle{pairNumber(mode, fg, bg), false, false};
        case ColourMode::eight:
        case ColourMode::eightOnDefaultPair:
            return CellStyle{pairNumber(mode, fg & 7, bg), fg >= 8, false};
        case ColourMode::none:
            break;
    }
    return CellStyle{0, fg >= 8, bg != 0};
}

}  // namespace kinfolio
