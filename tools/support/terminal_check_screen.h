#pragma once
// The screen of the terminal check (kinfolio-keytest): a window of code page 437 double lines in
// 14 on 7 with a title (drawn by the window toolkit, as every menu is), the code of the last key
// pressed on a fixed row, and a chart of all 256 code page 437 bytes, each in its own colour
// pair, over the normal 7 on 1.
//
// It is drawn through the console like every screen of the program, so a test can draw the same
// screen into the test console and compare the model with what a real terminal shows.

#include "ui/colour.h"
#include "ui/console.h"

namespace kinfolio {

struct CheckScreenLayout {
    static constexpr int frameTop = 2;
    static constexpr int frameLeft = 6;
    static constexpr int frameBottom = 10;
    static constexpr int frameRight = 75;
    static constexpr ColourPair frameColours{14, 7};
    static constexpr ColourPair backgroundColours{7, 1};
    static constexpr int keyRow = 6;     // "key 18432"
    static constexpr int countRow = 7;   // "keys read: 1"
    static constexpr int chartTop = 13;  // 8 rows of 32 bytes, byte 0 first
    static constexpr int chartLeft = 25;
};

// The colours in which the chart shows a byte: every foreground 0 to 15 on every background.
ColourPair chartColours(int byte);

// The whole screen, with "key -" and no keys read.
void drawTerminalCheckScreen(Console& console);

// The code of a key and how many keys were read; the cursor stands after the code.
void showCheckedKey(Console& console, int keyCode, int keysRead);

}  // namespace kinfolio
