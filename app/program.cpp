#include "app/program.h"

#include <csignal>
#include <cstdio>
#include <memory>
#include <string>

#include "app/main_flow.h"
#include "platform/system_printer.h"
#include "platform/terminal_console.h"

namespace kinfolio {

int runOnTerminal() {
    // A reader that leaves a pipe (an output file named as a pipe, a print service connection)
    // must give a write error the program reports, not end it with the terminal still raw.
    std::signal(SIGPIPE, SIG_IGN);
    const std::unique_ptr<Printer> printer = openSystemPrinter();
    std::unique_ptr<TerminalConsole> console;
    try {
        console = std::make_unique<TerminalConsole>();
    } catch (const TerminalUnavailable& unavailable) {
        std::fprintf(stderr, "kinfolio: %s\n", unavailable.what());
        return 1;
    }
    std::string lastMessage;
    const int status = runProgram(*console, *printer, &lastMessage);
    // The terminal is given back before anything more is written to it; a message the program
    // ended with (a wrong window description) would vanish with the program's screen, so it is
    // repeated on the restored terminal.
    console.reset();
    if (!lastMessage.empty()) {
        std::fprintf(stderr, "%s\n", lastMessage.c_str());
    }
    return status;
}

}  // namespace kinfolio
