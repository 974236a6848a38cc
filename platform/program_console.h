#pragma once
// The console the program runs on: the terminal through curses on POSIX systems
// (terminal_console.h), the Win32 console on Windows (windows_console.h). Each restores what it
// took over on every way out of the program.

#include <memory>
#include <stdexcept>
#include <string>

#include "ui/console.h"

namespace kinfolio {

// The program cannot run here (no terminal or console to draw on); the text says why, for the
// user. Nothing has been drawn.
struct ConsoleUnavailable : std::runtime_error {
    explicit ConsoleUnavailable(const std::string& why) : std::runtime_error(why) {}
};

// Takes over the terminal or console. Throws ConsoleUnavailable.
std::unique_ptr<Console> openProgramConsole();

}  // namespace kinfolio
