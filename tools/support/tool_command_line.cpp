/*
 * Turns a command line into words, answers the options common to the tools, and turns a
 * ProgramError into the sentence a user reads. Reading failures go through databaseFailureWords,
 * which tries the two-cases words, then the system words, then those that need the path or the
 * error number. Writing failures go through outputFailureWords. The wording functions return text
 * and leave the printing to their caller.
 */
#include "tools/support/tool_command_line.h"

#include <iostream>

#include "db/database_files.h"
#include "platform/dos_path.h"
#include "platform/output_file.h"
#include "platform/program_arguments.h"
#include "platform/protected_files.h"

namespace kinfolio {

std::vector<std::string> commandWords(int argc, const char* const* argv) {
    // argc must be at least 1, since the range starts past the program's name; at exactly 1 the
    // result is empty.
    return std::vector<std::string>(argv + 1, argv + argc);
}

std::vector<std::string> utf8CommandWords(int argc, char** argv) {
    // commandWords copies each word into a string, so the result outlives this local.
    ProgramArguments arguments(argc, argv);
    return commandWords(arguments.argc(), arguments.argv());
}

bool answerHelpOrVersion(const std::vector<std::string>& words, const ToolTexts& texts) {
    // The first matching word decides: --version ahead of --help prints the version. Without a
    // version text, --version is passed over and the search goes on.
    for (const std::string& word : words) {
        if (word == "--help" || word == "-h") {
            std::cout << texts.usage;
            if (!texts.help.empty()) {
                std::cout << "\n" << texts.help;
            }
            return true;
        }
        if (word == "--version" && !texts.version.empty()) {
            std::cout << texts.name << " " << texts.version << "\n";
            return true;
        }
    }
    return false;
}

void reportWrongCommandLine(const ToolTexts& texts, std::string_view why) {
    if (!why.empty()) {
        std::cerr << texts.name << ": " << why << "\n";
    }
    std::cerr << texts.usage;
}

std::string databaseFolder(const std::string& directory) {
    std::string folder = hostFolderName(directory);
    // An empty directory gets no separator, because "/" alone would name the root.
    if (!directory.empty() && directory.back() != '/' && directory.back() != '\\') {
        folder += '/';
    }
    return folder;
}

std::optional<std::string> systemFailureWords(ErrorCode code) {
    switch (code) {
        case ErrorCode::pathNotFound:
            return "no such directory";
        case ErrorCode::pathFileAccess:
            return "a database file is not an ordinary file or cannot be opened";
        case ErrorCode::tooManyFiles:
            return "too many files are open";
        case ErrorCode::deviceIo:
            return "a database file cannot be read";
        default:
            return std::nullopt;
    }
}

std::optional<std::string> twoCasesWords(const ProgramError& error) {
    // An empty otherPath marks every other kind of failure.
    if (error.otherPath.empty()) {
        return std::nullopt;
    }
    return error.path + " and " + error.otherPath +
           " are both there, one file of the database in two cases of its name; remove or "
           "rename the one that is not the database's";
}

bool refuseDatabaseOutput(const ToolTexts& texts, const std::string& folder) {
    std::vector<std::string> files;
    for (std::string_view name : databaseFileNames) {
        // The name is appended directly, so a folder that is not empty must already end in a
        // separator, as databaseFolder leaves it.
        files.push_back(folder + std::string(name));
    }
    const std::optional<std::string> file = protectedStandardOutput(files);
    if (!file) {
        return false;
    }
    std::cerr << texts.name << ": the standard output is " << *file
              << ", a file of the database; nothing written\n";
    return true;
}

std::string notReadableWords(const std::string& name, const ProgramError& error) {
    return name + " may not be read" + (error.reason.empty() ? "" : ": " + error.reason);
}

std::string databaseFailureWords(const ProgramError& error, DamageWords damage) {
    // Asked before the code is looked at: this failure is known by otherPath, and its code could
    // otherwise pick different words.
    if (const std::optional<std::string> words = twoCasesWords(error)) {
        return *words;
    }
    if (const std::optional<std::string> words = systemFailureWords(error.code)) {
        return *words;
    }
    switch (error.code) {
        case ErrorCode::fileNotFound:
            return "no database here: " + error.path + " is missing";
        case ErrorCode::permissionDenied:
            return notReadableWords(error.path, error);
        // Every code not named here or in systemFailureWords is told as damage, so a new code for
        // another kind of failure needs its own case.
        default:
            return "the database is damaged (error " + std::to_string(errorNumber(error.code)) +
                   (damage == DamageWords::numberOnly
                        ? std::string()
                        : ", " + std::string(errorMeaning(error.code))) +
                   ")";
    }
}

std::string outputFailureWords(const ProgramError& error) {
    // The reason is found only if the error arrives by reference; a copy made as a plain
    // ProgramError would lose it and get the general words below.
    if (const auto* staged = dynamic_cast<const StagedFileError*>(&error)) {
        switch (staged->reason) {
            case StagedFailure::protectedFile:
                return error.path + " is a file of the database; nothing written";
            case StagedFailure::folderNotWritable:
                return "the folder " + error.path + " cannot be written";
            case StagedFailure::other:
                break;
        }
    }
    return error.path + ": cannot be written (" + std::string(errorMeaning(error.code)) + ")";
}

}  // namespace kinfolio
