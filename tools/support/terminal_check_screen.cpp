#include "tools/support/terminal_check_screen.h"

#include <string>

#include "ui/menu_window.h"

namespace kinfolio {

namespace {

using Layout = CheckScreenLayout;

constexpr int innerLeft = Layout::frameLeft + 3;
// The window's items stand from column frameLeft + 2 and are as wide as the frame's inside
// less one blank on each side.
constexpr size_t itemWidth = Layout::frameRight - Layout::frameLeft - 3;

std::string padded(std::string text, size_t width) {
    text.resize(width, ' ');
    return text;
}

}  // namespace

ColourPair chartColours(int byte) {
    return ColourPair{byte % 16, (byte / 16) % 8};
}

void drawTerminalCheckScreen(Console& console) {
    setColours(console, Layout::backgroundColours);
    clearScreen(console);

    // A window that is only drawn, through the toolkit every menu uses.
    MenuWindow window;
    window.kind = 0;
    window.edgeType = edgeDoubleLine;
    window.topRow = Layout::frameTop;
    window.leftColumn = Layout::frameLeft;
    window.frameColours = window.itemColours = window.highlightColours = window.titleColours =
        window.footerColours = Layout::frameColours;
    const MenuItems items{
        1,
        {padded("", itemWidth), " Every key shows its code below; q ends the check.", "", "", "",
         "", " Ctrl-C, SIGINT, SIGTERM and SIGHUP end it too."}};
    showMenuWindow(console, window, items, " Terminal check ", "");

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
    const std::string code = keysRead == 0 ? "key -" : "key " + std::to_string(keyCode);
    writeAt(console, Layout::countRow, innerLeft,
            padded("keys read: " + std::to_string(keysRead), 20));
    writeAt(console, Layout::keyRow, innerLeft, padded(code, 20));
    moveCursor(console, Layout::keyRow, innerLeft + static_cast<int>(code.size()));
    showCursor(console, true);
}

}  // namespace kinfolio
