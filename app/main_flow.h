#pragma once
// The program's main line: the menus and prompts from the database location to
// "0.  Return to System", over a console and a printer.

#include <optional>
#include <string>

#include "platform/printer.h"
#include "ui/console.h"

namespace kinfolio {

// Runs the whole program and gives its exit status: 0 after "0.  Return to System" (or Escape
// on the identify menu), 1 after the fatal error screen or a wrong window description, and
// 128 + the signal number when the user interrupted it (130 for Ctrl-C). Every end clears the
// screen in the colours in force (except after a window error, whose message stays) and closes
// the output file. A window error's message, which stays on the screen, is also given in
// lastMessage when one is passed, for a terminal that loses the screen when the program ends;
// after the fatal error screen lastMessage is the error's line (fatalErrorLine).
//
// With a startLocation (a folder named on the command line, as typed at the location prompt) the
// location menu is skipped: the flow starts as if "4.  Other" had been chosen and the location
// typed, on the print-mode menu.
int runProgram(Console& console, Printer& printer, std::string* lastMessage = nullptr,
               const std::optional<std::string>& startLocation = std::nullopt);

}  // namespace kinfolio
