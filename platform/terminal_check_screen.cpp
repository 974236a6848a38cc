/*
 * Draws the terminal check: a framed box of instructions, a chart of all 256 byte values in 8 rows
 * of 32, and a bar across row 25. drawTerminalCheckScreen() paints all of it and ends with
 * showCheckedKey(), which rewrites just the key count and the key code and so can be called again
 * for each key. Both set their colours before they write.
 */
#include "platform/terminal_check_screen.h"

#include <string>

namespace kinfolio {

namespace {

using Layout = CheckScreenLayout;

constexpr char frameTopLeft = '\xC9';
constexpr char frameHorizontal = '\xCD';
constexpr char frameTopRight = '\xBB';
constexpr char frameVertical = '\xBA';
constexpr char frameBottomLeft = '\xC8';
constexpr char frameBottomRight = '\xBC';

constexpr int frameWidth = Layout::frameRight - Layout::frameLeft + 1;
constexpr int innerLeft = Layout::frameLeft + 3;

// The title replaces the middle of the line: 16 characters in a frame 60 wide would start at (60 -
// 16) / 2 = 22. An empty title leaves the line whole; a title must not be wider than the frame.
std::string frameEdge(char left, char right, const std::string& title) {
    std::string edge(frameWidth, frameHorizontal);
    edge.front() = left;
    edge.back() = right;
    edge.replace(static_cast<size_t>((frameWidth - static_cast<int>(title.size())) / 2),
                 title.size(), title);
    return edge;
}

// Also cuts a text longer than width. The blanks wipe out what a longer text left on the screen
// before.
std::string padded(std::string text, size_t width) {
    text.resize(width, ' ');
    return text;
}

}  // namespace

// The low four bits give the foreground and the next three the background; the top bit is dropped,
// so bytes 128 to 255 repeat the colours of 0 to 127. Byte 158 gives 158 % 16 = 14 on (158 / 16) %
// 8 = 1, as byte 30 does.
ColourPair chartColours(int byte) {
    return ColourPair{byte % 16, (byte / 16) % 8};
}

void drawTerminalCheckScreen(Console& console) {
    setColours(console, Layout::backgroundColours);
    clearScreen(console);

    setColours(console, Layout::frameColours);
    writeAt(console, Layout::frameTop, Layout::frameLeft,
            frameEdge(frameTopLeft, frameTopRight, " Terminal check "));
    const std::string side = frameVertical + std::string(frameWidth - 2, ' ') + frameVertical;
    for (int row = Layout::frameTop + 1; row < Layout::frameBottom; ++row) {
        writeAt(console, row, Layout::frameLeft, side);
    }
    writeAt(console, Layout::frameBottom, Layout::frameLeft,
            frameEdge(frameBottomLeft, frameBottomRight, ""));
    writeAt(console, Layout::frameTop + 2, innerLeft,
            "Every key shows its code below; q ends the check.");
    writeAt(console, Layout::frameBottom - 1, innerLeft,
            "Ctrl-C, SIGINT, SIGTERM and SIGHUP end it too.");

    setColours(console, Layout::backgroundColours);
    writeAt(console, Layout::chartTop - 1, Layout::chartLeft, "Code page 437 in every colour:");
    for (int byte = 0; byte < 256; ++byte) {
        setColours(console, chartColours(byte));
        writeAt(console, Layout::chartTop + byte / 32, Layout::chartLeft + byte % 32,
                std::string(1, static_cast<char>(byte)));
    }

    // Row 25 to its last cell, which a terminal draws without moving the cursor on.
    setColours(console, ColourPair{0, 7});
    writeAt(console, 25, 1, padded(" q ends   Ctrl-C interrupts", screenColumns - 1) + '\xDB');

    showCheckedKey(console, 0, 0);
}

void showCheckedKey(Console& console, int keyCode, int keysRead) {
    setColours(console, Layout::frameColours);
    // The count, not the code, tells that no key has been read yet.
    const std::string code = keysRead == 0 ? "key -" : "key " + std::to_string(keyCode);
    writeAt(console, Layout::countRow, innerLeft,
            padded("keys read: " + std::to_string(keysRead), 20));
    writeAt(console, Layout::keyRow, innerLeft, padded(code, 20));
    // Uses the length before padding, so the cursor stands right behind the code.
    moveCursor(console, Layout::keyRow, innerLeft + static_cast<int>(code.size()));
}

}  // namespace kinfolio
