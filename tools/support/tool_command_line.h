#pragma once
// What every tool of the project does alike with its command line and with a database it cannot
// read: --help and --version, the message of a wrong command line, the folder of a database, a
// standard output that is a file of the database.
// The texts are each tool's own.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/program_error.h"

namespace kinfolio {

// Every field has a default, so designated initialisers may leave any of them out.
struct ToolTexts {
    std::string_view name{};     // the program, as it begins each message: "kinfolio-find"
    std::string_view usage{};    // the usage, ending in a line end
    std::string_view help{};     // after the usage and an empty line on --help; empty: none
    std::string_view version{};  // after the name on --version; empty: no --version
};

// The words of the command line after the program's name.
std::vector<std::string> commandWords(int argc, const char* const* argv);

// The words of main's command line after the program's name, in UTF-8 on every system, with
// the standard streams set up as platform/program_arguments.h says: the first thing a tool's
// main does.
std::vector<std::string> utf8CommandWords(int argc, char** argv);

// --help or -h anywhere on the command line, or --version where the tool has a version: the
// text goes to standard output and the answer is true (the tool then ends with status 0).
bool answerHelpOrVersion(const std::vector<std::string>& words, const ToolTexts& texts);

// A wrong command line on standard error: "NAME: WHY" (nothing of it when why is empty), then
// the usage.
void reportWrongCommandLine(const ToolTexts& texts, std::string_view why = {});

// The folder of a database as the readers take it: the files lie inside DIR, a path here (its
// letters are not code page 437: platform/dos_path.h); an empty DIR is the current directory.
std::string databaseFolder(const std::string& directory);

// The words for a failure of the system met while reading a database (no such folder, a file
// that is not an ordinary file, too many files open, a failed read), alike for every tool that
// reads one; nothing for the failures each tool words for what it reads (a missing file, one
// that may not be read, a damaged database).
std::optional<std::string> systemFailureWords(ErrorCode code);

// "NAME may not be read", and the system's reason when it gives one ("another program has it
// open").
std::string notReadableWords(const std::string& name, const ProgramError& error);

// The words for a database whose folder holds one of its files in two cases of its name (the
// error names both, as the readers raise it); nothing for every other failure.
std::optional<std::string> twoCasesWords(const ProgramError& error);

// How a damaged database is told: "(error N, MEANING)", or "(error N)" by kinfolio-find, whose
// lines have always given the number alone.
enum class DamageWords { numberAndMeaning, numberOnly };

// The words for any failure met while reading a database by a tool that names the file
// concerned: the words above, "no database here: PATH is missing", "PATH may not be read", or
// "the database is damaged (error N, MEANING)".
std::string databaseFailureWords(const ProgramError& error,
                                 DamageWords damage = DamageWords::numberAndMeaning);

// The words for a failure to write an output (a StagedFile's or another): "PATH is a file of
// the database; nothing written", "the folder PATH cannot be written" or "PATH: cannot be
// written (MEANING)".
std::string outputFailureWords(const ProgramError& error);

// True, after "NAME: the standard output is PATH, a file of the database; nothing written" on
// standard error, when the standard output is one of the files of the database in folder: a tool
// that writes to its standard output asks this before it writes anything, and then ends.
bool refuseDatabaseOutput(const ToolTexts& texts, const std::string& folder);

}  // namespace kinfolio
