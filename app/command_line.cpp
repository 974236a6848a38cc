/*
 * Turns the program's arguments into a CommandLine and supplies the fixed texts to print.
 * Arguments are read once from left to right, and the first help, version or faulty one decides
 * the result, so nothing after it is looked at. Nothing is printed here; the caller acts on the
 * returned action.
 */
#include "app/command_line.h"

#include <utility>

#include "platform/dos_path.h"

#ifndef KINFOLIO_VERSION
// Must be a string literal, quotes included, because versionText joins it to its neighbours at
// compile time.
#define KINFOLIO_VERSION "unknown"
#endif

namespace kinfolio {

namespace {

// Starts from a fresh CommandLine, so a folder read before the fault is dropped: "one two" gives
// no databaseLocation.
CommandLine wrongCommandLine(std::string problem) {
    CommandLine line;
    line.action = CommandAction::usage;
    line.problem = std::move(problem);
    return line;
}

}  // namespace

CommandLine parseCommandLine(std::span<const std::string_view> arguments) {
    CommandLine line;
    bool optionsEnded = false;
    for (const std::string_view argument : arguments) {
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
            continue;
        }
        // A lone "-" and an empty argument fail the size test and count as folders.
        if (!optionsEnded && argument.size() > 1 && argument.front() == '-') {
            if (argument == "--help" || argument == "-h") {
                line.action = CommandAction::help;
                return line;
            }
            if (argument == "--version") {
                // A folder read earlier stays set, as in "paf --version", so action must be
                // checked first.
                line.action = CommandAction::version;
                return line;
            }
            return wrongCommandLine("unknown option " + std::string(argument));
        }
        if (line.databaseLocation) {
            return wrongCommandLine("only one database folder can be named");
        }
        // A path here, not a typed location: its letters are not code page 437.
        line.databaseLocation = hostFolderName(argument);
    }
    return line;
}

std::string helpText() {
    return "Usage: kinfolio [DIR]\n"
           "Writes the family worksheet of one person from a Personal Ancestral File 2.x\n"
           "database (INDIV2.DAT, MARR2.DAT, NAME2.DAT, NOTES2.DAT) to the screen, a printer\n"
           "or a text file. The database is only read.\n"
           "\n"
           "  DIR        the folder of the database; the location menu is skipped\n"
           "  --help     show this text and end\n"
           "  --version  show the version and end\n"
           "\n"
           "Without DIR, Kinfolio asks where the database lies. It needs a terminal of at\n"
           "least 80 x 25. See kinfolio(1).\n";
}

std::string versionText() {
    return "kinfolio " KINFOLIO_VERSION "\n";
}

std::string usageText() {
    return "Usage: kinfolio [--help] [--version] [DIR]\n";
}

}  // namespace kinfolio
