#pragma once
// The command line: `kinfolio [DIR]`, `kinfolio --help`, `kinfolio --version`.
//
// Without an argument the program starts on the location menu. A folder named on the command
// line is taken as if "4.  Other" had been chosen and the folder typed: the location menu is
// skipped and the print-mode menu comes first.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kinfolio {

enum class CommandAction {
    run,      // the menus, from the location menu or with the folder given
    help,     // the help text on standard output, status 0
    version,  // the version line on standard output, status 0
    usage,    // a wrong command line: the problem and the usage on standard error, status 2
};

struct CommandLine {
    CommandAction action = CommandAction::run;
    // The database folder as typed at "Location of PAF database: " (code page 437), when given.
    std::optional<std::string> databaseLocation;
    // For a wrong command line: what is wrong with it.
    std::string problem;
};

// The arguments after the program's name. "--" ends the options, so a folder may begin with "-".
CommandLine parseCommandLine(std::span<const std::string_view> arguments);

// The texts the command line prints, each ending in a line end.
std::string helpText();
std::string versionText();
std::string usageText();

// The exit status of a wrong command line.
constexpr int usageStatus = 2;

}  // namespace kinfolio
