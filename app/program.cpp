#include "app/program.h"

#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/flow_steps.h"
#include "app/main_flow.h"
#include "db/database_presence.h"
#include "platform/dos_path.h"
#include "platform/program_console.h"
#include "platform/system_printer.h"

namespace kinfolio {

namespace {

int runOnTerminal(const std::optional<std::string>& databaseLocation) {
    // A reader that leaves a pipe (an output file named as a pipe, a print service connection)
    // must give a write error the program reports, not end it with the terminal still raw.
#ifdef SIGPIPE
    std::signal(SIGPIPE, SIG_IGN);
#endif
    const std::unique_ptr<Printer> printer = openSystemPrinter();
    std::unique_ptr<Console> console;
    try {
        console = openProgramConsole();
    } catch (const ConsoleUnavailable& unavailable) {
        std::fprintf(stderr, "kinfolio: %s\n", unavailable.what());
        return 1;
    }
    std::string lastMessage;
    const int status = runProgram(*console, *printer, &lastMessage, databaseLocation);
    // The terminal is given back before anything more is written to it; a message the program
    // ended with (a wrong window description, the fatal error) would vanish with the program's
    // screen, so it is repeated on the restored terminal.
    console.reset();
    if (!lastMessage.empty()) {
        std::fprintf(stderr, "%s\n", lastMessage.c_str());
    }
    return status;
}

}  // namespace

int runKinfolio(int argc, const char* const* argv) {
    std::vector<std::string_view> arguments;
    for (int index = 1; index < argc; ++index) {
        arguments.emplace_back(argv[index]);
    }
    const CommandLine line = parseCommandLine(arguments);
    switch (line.action) {
        case CommandAction::help:
            std::fputs(helpText().c_str(), stdout);
            return 0;
        case CommandAction::version:
            std::fputs(versionText().c_str(), stdout);
            return 0;
        case CommandAction::usage:
            std::fprintf(stderr, "kinfolio: %s\n%s", line.problem.c_str(), usageText().c_str());
            return usageStatus;
        case CommandAction::run:
            break;
    }
    // A folder named on the command line that holds no database is told before anything is
    // drawn, so the user can mend the command line at once.
    if (line.databaseLocation) {
        if (const auto missing = missingDatabasePart(typedLocation(*line.databaseLocation))) {
            std::fprintf(stderr, "kinfolio: no database in %s: %s\n",
                         utf8Name(*line.databaseLocation).c_str(), missing->c_str());
            return usageStatus;
        }
    }
    return runOnTerminal(line.databaseLocation);
}

}  // namespace kinfolio
