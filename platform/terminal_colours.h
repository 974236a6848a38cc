#pragma once
// The DOS colour numbers on a curses terminal.
//
// DOS numbers its colours 0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 brown, 7 light
// grey and 8 to 15 the bright forms of these; curses (and the terminal's own numbering) swaps
// blue with red and cyan with brown. Every foreground/background combination of the screen gets
// its own colour pair when the colours start.

namespace kinfolio {

enum class ColourMode {
    none,   // no colours: bold for bright foregrounds, reverse video for a coloured background
    eight,  // 8 colours: bright foregrounds 8 to 15 are the colours 0 to 7 in bold
    // As eight, on a terminal with only the 64 colour pairs that needs: one of them must be the
    // terminal's default pair (pair 0), so light grey on black is shown in the terminal's
    // default colours, as it is on most terminals anyway.
    eightOnDefaultPair,
    sixteen,  // 16 or more colours: bright foregrounds are the terminal's colours 8 to 15
};

// The terminal's number for a DOS colour 0 to 15.
int terminalColourNumber(int dosColour);

// Starts the colours of the terminal and defines the colour pairs of the mode it can show.
// Needs a running curses screen.
ColourMode startColours();

// How a cell in DOS colours fg (0 to 15) on bg (0 to 7) is shown in a mode.
struct CellStyle {
    short pair = 0;
    bool bold = false;
    bool reverse = false;
};
CellStyle cellStyle(ColourMode mode, int foreground, int background);

}  // namespace kinfolio
