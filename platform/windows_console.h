#pragma once
// The console on Windows, through the classic Win32 console API (no virtual-terminal sequences).
//
// The program draws into the screen model (`screen`); the console shows the model whenever the
// program waits for a key or calls present(). The console gets a screen buffer of its own,
// 80 x 25 with a window of the same size, made the active one for the program's run: the
// buffer, colours, cursor and modes of before come back untouched when it is given back.
// Cells are written with WriteConsoleOutputW: the DOS colour numbers are the console's own
// attributes, and every code page 437 byte is shown as its Unicode glyph. The cursor is placed,
// shown or hidden, and gets its shape: an underline (scan lines 6 to 7, a quarter of the cell)
// or a block (scan lines 1 to 7).
//
// Keys are read with ReadConsoleInputW and mapped by their virtual-key codes (windows_keys.h);
// processed input is off, so Ctrl-C arrives as a key. Ctrl-C, Ctrl-Break and the console's
// close, log-off and shutdown events make the key wait throw ProgramInterrupted (2 for Ctrl-C
// and Ctrl-Break, 15 for the others), so the main flow ends the program through its normal end
// path; once interrupted, every later key wait throws again. For a closing window the handler
// waits, up to the few seconds Windows gives, until the console has been given back. A second
// Ctrl-Break before that gives the console back at once and ends the process with 130.
//
// The tone is Beep(999, 55): 999 Hz for one tick of the PC timer.
//
// The console is given back by the destructor, by restoreConsole(), at std::exit (an atexit
// hook) and when an exception escapes main (a std::terminate hook). Only one WindowsConsole can
// exist at a time.

#include <memory>

#include "platform/program_console.h"
#include "ui/console.h"

namespace kinfolio {

class WindowsConsole : public Console {
  public:
    // Takes over the process's console. Throws ConsoleUnavailable when the process has none or
    // another WindowsConsole is in use.
    WindowsConsole();
    ~WindowsConsole() override;
    WindowsConsole(const WindowsConsole&) = delete;
    WindowsConsole& operator=(const WindowsConsole&) = delete;

    int nextKey() override;
    void beep() override;
    void present() override;
    void keepResponsive() override;

    // Gives the console back as it was before the constructor. Safe to call more than once.
    // Afterwards present() does nothing and nextKey() throws std::logic_error, since no key can
    // come any more.
    void restoreConsole();

    struct State;

  private:
    int takeKey(unsigned long waitMilliseconds);
    int readInput(unsigned long waitMilliseconds, bool& gotInput);
    void render();

    std::unique_ptr<State> state_;
};

}  // namespace kinfolio
