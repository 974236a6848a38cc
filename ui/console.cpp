/*
 * Plain functions over a Console, through which screens draw and read keys. Colour, cursor and
 * text calls only change console.screen, so they share one cursor and one colour pair. Key waits,
 * beeps and showing the screen go to the console's virtual methods instead. readTypedLine joins
 * both sides, echoing each accepted key into the screen model while it builds the line.
 */
#include "ui/console.h"

#include "base/text.h"
#include "ui/key_codes.h"

namespace kinfolio {

void setColours(Console& console, ColourPair colours) {
    console.screen.colours = colours;
}

ColourPair currentColours(const Console& console) {
    return console.screen.colours;
}

void moveCursor(Console& console, int row, int column) {
    placeCursor(console.screen, row, column);
}

int cursorRow(const Console& console) {
    return console.screen.cursorRow;
}

int cursorColumn(const Console& console) {
    return console.screen.cursorColumn;
}

void showCursor(Console& console, bool visible) {
    console.screen.cursorVisible = visible;
}

void setCursorShape(Console& console, CursorShape shape) {
    console.screen.cursorShape = shape;
}

void clearScreen(Console& console) {
    clearScrollingArea(console.screen);
}

void writeText(Console& console, std::string_view bytes) {
    putText(console.screen, bytes);
}

void writeLine(Console& console, std::string_view bytes) {
    putText(console.screen, bytes);
    putLineEnd(console.screen);
}

void writeNumber(Console& console, long value) {
    putText(console.screen, numberText(value));
}

void writeAt(Console& console, int row, int column, std::string_view bytes) {
    moveCursor(console, row, column);
    writeText(console, bytes);
}

void blankAt(Console& console, int row, int column, int count) {
    // count must be 0 or more: the cast would turn -1 into a huge length.
    writeAt(console, row, column, std::string(static_cast<size_t>(count), ' '));
}

int waitForKey(Console& console) {
    return console.nextKey();
}

void beep(Console& console) {
    console.beep();
}

void presentScreen(Console& console) {
    console.present();
}

void keepResponsive(Console& console) {
    console.keepResponsive();
}

std::string readTypedLine(Console& console, std::string_view prompt, size_t maxLength) {
    writeText(console, prompt);
    // The cursor shows where the typed characters go, also after a menu has switched it off;
    // afterwards it is as it was.
    const bool cursorWasVisible = console.screen.cursorVisible;
    showCursor(console, true);
    std::string line;
    for (;;) {
        const int key = waitForKey(console);
        if (key == keyEnter) {
            putLineEnd(console.screen);
            showCursor(console, cursorWasVisible);
            return line;
        }
        if (key == keyBackspace) {
            // With nothing typed, Backspace does nothing, so the prompt stays whole.
            if (!line.empty()) {
                line.pop_back();
                ScreenModel& screen = console.screen;
                // With a wrap pending the cursor still stands on the last typed character, so it
                // must not move. Otherwise it steps back: from row 3, column 5 to column 4, or
                // from row 3, column 1 to the end of row 2.
                if (screen.wrapPending) {
                    screen.wrapPending = false;
                } else if (screen.cursorColumn > 1) {
                    --screen.cursorColumn;
                } else if (screen.cursorRow > 1) {
                    --screen.cursorRow;
                    screen.cursorColumn = screenColumns;
                }
                ScreenCell& cell = cellAt(screen, screen.cursorRow, screen.cursorColumn);
                cell = ScreenCell{' ', static_cast<uint8_t>(screen.colours.foreground),
                                  static_cast<uint8_t>(screen.colours.background)};
            }
            continue;
        }
        // Extended keys, such as 18432 for Up, and keyMouse lie above 255 and drop out here. A
        // full line still takes Enter and Backspace, which are handled earlier.
        if (key >= 32 && key <= 255 && line.size() < maxLength) {
            // Each stored byte is also echoed, so Backspace can pair one character with one cell.
            line.push_back(static_cast<char>(key));
            const char byte = static_cast<char>(key);
            putText(console.screen, std::string_view(&byte, 1));
        }
    }
}

}  // namespace kinfolio
