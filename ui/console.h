#pragma once
// The console: screen, keyboard and tone services that every screen of the program uses.
//
// One interface, two realisations chosen at start: the terminal (platform/terminal_console.h,
// the only code that includes curses) and the test console (tests/support/test_console.h), which
// keeps the same screen model and takes its keys from a script. Everything the program draws goes
// into `screen`; the terminal shows the model whenever the program waits for a key or calls
// presentScreen.

#include <string>
#include <string_view>

#include "ui/colour.h"
#include "ui/screen_model.h"

namespace kinfolio {

// Raised by a console when the user interrupts the program (Ctrl-C) or the system asks it to end
// (SIGINT, SIGTERM, SIGHUP): the main flow then ends the program as it always does.
struct ProgramInterrupted {
    int signalNumber = 2;
};

// A mouse action, at a 1-based screen position.
enum class MouseAction { leftClick, wheelUp, wheelDown };
struct MouseEvent {
    MouseAction action = MouseAction::leftClick;
    int row = 0;
    int column = 0;
};

class Console {
  public:
    virtual ~Console() = default;

    // Mouse reporting, which the menus switch on while they wait for a choice: while it is on,
    // nextKey may give keyMouse, with the action in `mouse`. Off at other times, so that a click
    // at any other wait is nothing at all (and the terminal's own selection works there).
    virtual void reportMouse(bool on) { mouseReported = on; }

    // Waits for the next key code. Keys typed ahead come in the order they were typed.
    virtual int nextKey() = 0;
    // A short beep (999 Hz for one timer tick on the PC; the terminal bell here).
    virtual void beep() = 0;
    // Shows the screen model on the device now (a no-op where nothing is shown).
    virtual void present() = 0;
    // Called by work that runs long without waiting for a key (at every worksheet entry): throws
    // ProgramInterrupted when the user or the system has asked the program to end, and shows the
    // screen model when it was last shown 100 ms ago or more. Keys typed meanwhile stay waiting,
    // in their order, for the next key wait.
    virtual void keepResponsive() = 0;

    ScreenModel screen;
    bool mouseReported = false;
    MouseEvent mouse;  // the action of the last keyMouse
};

void setColours(Console& console, ColourPair colours);
ColourPair currentColours(const Console& console);
void moveCursor(Console& console, int row, int column);
int cursorRow(const Console& console);
int cursorColumn(const Console& console);
void showCursor(Console& console, bool visible);
void setCursorShape(Console& console, CursorShape shape);

// Rows 1 to 24 blanked in the colours in force; cursor to row 1, column 1. Row 25 keeps its text.
void clearScreen(Console& console);

// Code page 437 bytes at the cursor, in the colours in force (see putText for wrapping).
void writeText(Console& console, std::string_view bytes);
// The text, then a line end.
void writeLine(Console& console, std::string_view bytes = {});
// A number with its sign place and one blank after it.
void writeNumber(Console& console, long value);
// Writes at a position: the cursor moves there first.
void writeAt(Console& console, int row, int column, std::string_view bytes);
// Writes a run of blanks at a position (clearing a message).
void blankAt(Console& console, int row, int column, int count);

// The keyboard: waitForKey waits for a key.
int waitForKey(Console& console);
void beep(Console& console);
void presentScreen(Console& console);
void keepResponsive(Console& console);

// A typed line: the prompt at the cursor, then the line the user types, ended by Enter.
// Printable characters (32 to 255) are echoed; Backspace removes the last one; other keys are
// ignored. At most maxLength characters are taken. The cursor is shown while the line is typed
// and left as it was afterwards.
std::string readTypedLine(Console& console, std::string_view prompt, size_t maxLength = 255);

}  // namespace kinfolio
