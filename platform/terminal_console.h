#pragma once
// The console on a real terminal, through ncursesw.
//
// The program draws into the screen model (`screen`); the terminal shows the model whenever the
// program waits for a key (nextKey) or calls present(). Every cell byte goes through the
// code page 437 table, so no screen or database byte ever reaches the terminal raw. DOS colour
// numbers are mapped to the terminal's: true bright colours 8 to 15 where the terminal has 16
// or more colours, bold where it has 8, bold and reverse video where it has none. The cursor
// is shown or hidden, and gets its shape (underline or block, curs_set 1 or 2) also as a
// blinking underline or block where the terminal has a sequence for the shape.
//
// Keys become the program's key codes (ui/key_codes.h); typed Unicode characters become their
// code page 437 bytes, and characters that code page 437 has no byte for are dropped. Extended
// keys without a code of their own in the program (F4 to F12 with their Shift, Ctrl and Alt
// forms) keep their PC codes, so the program beeps at them as it did on the PC; keys the PC had
// no code for (Alt and Ctrl arrows, Ctrl-Space) are dropped, and so is the mouse, except in the
// menus (reportMouse). Delete (127) and Ctrl-H
// are Backspace (8), a line feed is Enter, the numeric keypad gives its digits and signs.
//
// A terminal smaller than 80 x 25 shows a message asking for a larger one until it is enlarged;
// keys typed meanwhile are dropped, since the user cannot see what they would act on. A larger
// terminal shows the model in its top-left corner.
//
// Ending: Ctrl-C (a key, in raw mode) and SIGINT, SIGTERM and SIGHUP (from the system) make the
// key wait throw ProgramInterrupted with the signal's number, so the main flow ends the program
// through its normal end path; once interrupted, every later key wait throws again. Long work
// that waits for no key (a worksheet) calls keepResponsive at every entry, which throws in the
// same way, reads the keys typed meanwhile (so Ctrl-C among them is seen at once, and the others
// wait for the next key wait) and shows the screen at least every 100 ms. A second
// such signal before the terminal is given back (the program does not come to a key wait, or
// its end path hangs) restores the terminal at once and ends the process with 128 + the signal
// number. The terminal is restored by the destructor, by restoreTerminal(), at std::exit (an
// atexit hook) and when an exception escapes main (a std::terminate hook).
//
// Only one TerminalConsole can exist at a time: curses and the signal handlers belong to the
// whole process.

#include <chrono>
#include <deque>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/program_console.h"
#include "platform/terminal_colours.h"
#include "ui/console.h"

namespace kinfolio {

// The program cannot run here: standard input or output is not a terminal, the terminal type is
// unknown to curses, or a terminal console is already in use. The text says which, for the
// user; nothing has been drawn and the terminal is as it was.
struct TerminalUnavailable : ConsoleUnavailable {
    explicit TerminalUnavailable(const std::string& why) : ConsoleUnavailable(why) {}
};

class TerminalConsole : public Console {
  public:
    // Starts curses (C.UTF-8 is set for the process where the locale is not UTF-8). Throws
    // TerminalUnavailable.
    TerminalConsole();
    // Restores the terminal.
    ~TerminalConsole() override;
    TerminalConsole(const TerminalConsole&) = delete;
    TerminalConsole& operator=(const TerminalConsole&) = delete;

    int nextKey() override;
    void beep() override;
    void present() override;
    void keepResponsive() override;
    // Switches the terminal's mouse reporting on or off (curses' mousemask); the terminal sends
    // SGR 1006 reports where its description says it can, else the older ones.
    void reportMouse(bool on) override;

    // Gives the terminal back as it was before the constructor: leaves the program's screen,
    // shows the cursor, ends raw mode, puts back the signal handlers. Safe to call more than
    // once. Afterwards present() does nothing and nextKey() throws std::logic_error, since no
    // key can come any more.
    void restoreTerminal();

  private:
    // One step of the key wait: the key code, 0 for input that gave no key (a dropped key, a
    // resize), or nothing when no input came within waitMilliseconds.
    std::optional<int> takeKey(int waitMilliseconds);
    // keyMouse for a left press or a wheel step while mouse reporting is on, else 0.
    int takeMouse();
    void render();
    void renderSizeMessage(int width, int height);

    ColourMode colourMode_ = ColourMode::none;
    ScreenModel shown_;            // what the terminal shows now, when shownIsCurrent_
    bool shownIsCurrent_ = false;  // false: repaint every cell at the next render
    bool sizeMessageShown_ = false;
    std::optional<CursorShape> shapeSent_;  // the cursor shape the terminal was last given
    std::deque<int> typedAhead_;            // keys read by keepResponsive, for the next key waits
    std::chrono::steady_clock::time_point renderedAt_{};  // the last render
};

}  // namespace kinfolio
