// kinfolio-import [--replace] [--strict] [--force] [--no-extra-notes] [--report FILE] INPUT.ged
// OUTPUT_DIR: builds the four database files from a family file. A folder that already holds a
// database is left alone unless --replace is given, so a user's own database is never written
// over by mistake. What the database has no field for goes into the notes of the people it
// belongs to, and is counted by kind; --report writes every warning and every such line.
//
// Exit status: 0 when everything went in, 1 when the database was written with warnings, 2 when
// nothing was written; 130, 143 or 129 when SIGINT, SIGTERM or SIGHUP stopped the writing (the
// folder is left as it was).
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/program_error.h"
#include "base/utf8_path.h"
#include "db/database_files.h"
#include "import/database_folder.h"
#include "import/database_writer.h"
#include "import/gedcom_import.h"
#include "import/gedcom_records.h"
#include "platform/dos_path.h"
#include "platform/input_file.h"
#include "platform/output_file.h"
#include "platform/stop_signals.h"
#include "tools/support/tool_command_line.h"

namespace {

constexpr size_t shownPerKind = 10;

constexpr std::string_view usage =
    "usage: kinfolio-import [--replace] [--strict] [--force] [--no-extra-notes] [--report FILE]\n"
    "                       INPUT.ged OUTPUT_DIR\n"
    "  --replace         write over the database that OUTPUT_DIR already holds\n"
    "  --strict          refuse characters that code page 437 lacks instead of writing the "
    "nearest letters\n"
    "  --force           import a file cut short as far as it was read\n"
    "  --no-extra-notes  leave out of the notes what the database has no field for (sources,\n"
    "                    other events, ...); it is only counted\n"
    "  --report FILE     write every warning and every thing not stored as a field to FILE, one\n"
    "                    a line\n";

constexpr kinfolio::ToolTexts texts{.name = "kinfolio-import", .usage = usage};

// The bytes of the family file; an empty text when they were read, else why not, in words. The
// file is read only as far as a family file that a database can hold may go: a larger one (by
// its size, or by what a pipe or a device gives) is refused before it is held whole.
std::string readWholeFile(const std::string& path, std::string& bytes) {
    const std::string most = kinfolio::groupedNumber(kinfolio::largestGedcomFile);
    const std::string tooLarge = "more than any family file a database can hold";
    std::error_code error;
    if (std::filesystem::is_directory(kinfolio::utf8Path(path), error)) {
        return "cannot read " + path + ": " + std::strerror(EISDIR);
    }
    std::FILE* file = kinfolio::openToRead(path);
    if (file == nullptr) {
        return "cannot read " + path + ": " + std::strerror(errno);
    }
    if (const std::optional<uintmax_t> known = kinfolio::regularFileSize(file)) {
        const uintmax_t size = *known;
        if (size > kinfolio::largestGedcomFile) {
            std::fclose(file);
            return path + " is " + kinfolio::groupedNumber(static_cast<size_t>(size)) + " bytes, " +
                   tooLarge + " (at most " + most + " bytes); it is not read";
        }
        bytes.reserve(static_cast<size_t>(size));
    }
    char buffer[65536];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        if (bytes.size() + got > kinfolio::largestGedcomFile) {
            std::fclose(file);
            bytes.clear();
            bytes.shrink_to_fit();
            return path + " gives more than " + most + " bytes, " + tooLarge + "; it is not read";
        }
        if (bytes.capacity() < bytes.size() + got) {
            // Grown by doubling, but never past the bound: no more room is taken than it allows.
            bytes.reserve(std::min(std::max(bytes.capacity() * 2, bytes.size() + got),
                                   kinfolio::largestGedcomFile));
        }
        bytes.append(buffer, got);
    }
    const int failed = std::ferror(file) != 0 ? errno : 0;
    std::fclose(file);
    return failed != 0 ? "cannot read " + path + ": " + std::strerror(failed) : "";
}

// A message as it goes to the terminal: the UTF-8 text as it is, but every control character
// (below 32, 127, and U+0080 to U+009F) shown as [n], so that no byte of the family file can
// drive the terminal.
std::string printable(std::string_view text) {
    std::string shown;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 32 || byte == 127) {
            shown += "[" + std::to_string(byte) + "]";
            continue;
        }
        if (byte == 0xC2 && i + 1 < text.size()) {
            const auto next = static_cast<unsigned char>(text[i + 1]);
            if (next >= 0x80 && next <= 0x9F) {
                shown += "[" + std::to_string(next) + "]";
                ++i;
                continue;
            }
        }
        shown += text[i];
    }
    return shown;
}

// The first database file found in the folder, in any case of its name; empty when there is none.
std::string existingDatabaseFile(const std::string& folder) {
    for (std::string_view name : kinfolio::databaseFileNames) {
        if (kinfolio::directoryEntryExists(kinfolio::hostFolderName(folder) + "/" +
                                           std::string(name))) {
            return std::string(name);
        }
    }
    return {};
}

std::string counted(size_t count, const std::string& one, const std::string& many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The warnings, at most ten of each kind, then how many more of that kind there were, and where
// they are all listed.
void printWarnings(const std::string& input, const kinfolio::GedcomImport& result,
                   const std::string& reportFile) {
    const std::vector<kinfolio::ImportWarning>& warnings = result.warnings;
    std::map<std::string, size_t> shown;
    std::map<std::string, size_t> more = result.uncountedWarnings;
    std::vector<std::string> kinds;  // in the order each kind first came
    for (const kinfolio::ImportWarning& warning : warnings) {
        if (shown.count(warning.kind) == 0) {
            kinds.push_back(warning.kind);
        }
        if (shown[warning.kind]++ < shownPerKind) {
            std::cerr << printable(input + ": warning: " + warning.text) << "\n";
        } else {
            ++more[warning.kind];
        }
    }
    bool cut = false;
    for (const std::string& kind : kinds) {
        if (more[kind] > 0) {
            std::cerr << input << ": ... and " << more[kind] << " more " << kind << " warnings\n";
            cut = true;
        }
    }
    if (cut) {
        std::cerr << input << ": "
                  << (reportFile.empty() ? "give --report FILE to list every warning"
                                         : "every warning is listed in " + printable(reportFile))
                  << "\n";
    }
}

// What the file holds that is not stored as fields, by kind: kept in the notes or dropped.
void printNotStored(const std::string& input, const kinfolio::GedcomImport& result,
                    bool extraNotes) {
    if (const std::string kinds = kinfolio::kindCountsText(result.extraKinds); !kinds.empty()) {
        std::cout << printable(input + ": not stored as fields, " +
                               (extraNotes ? "kept in notes: " : "dropped: ") + kinds)
                  << "\n";
    }
    if (const std::string kinds = kinfolio::kindCountsText(result.passedOver); !kinds.empty()) {
        std::cout << printable(input + ": not kept: " + kinds) << "\n";
    }
}

// The full report, written whole or not at all, never over a file of the database; a message
// when it could not be written.
std::string writeReport(const std::string& path, const std::string& databaseFolder,
                        const kinfolio::GedcomImport& result) {
    std::vector<std::string> protectedNames;
    for (std::string_view name : kinfolio::databaseFileNames) {
        protectedNames.push_back(databaseFolder + "/" + std::string(name));
    }
    try {
        kinfolio::StagedFile file(path, protectedNames);
        file.write(kinfolio::importReportText(result.report, result.recordNames));
        file.commit();
    } catch (const kinfolio::StagedFileError& error) {
        if (error.reason == kinfolio::StagedFailure::protectedFile) {
            return path + " is a file of the database";
        }
        return "cannot write " + path + ": " +
               (error.systemError != 0 ? std::string(std::strerror(error.systemError))
                                       : std::string(error.what()));
    }
    return {};
}

int nothingWritten(const std::string& why) {
    std::cerr << "kinfolio-import: no database written: " << printable(why) << "\n";
    return 2;
}

// What the folder holds after a write that did not put the new database in place.
std::string folderAfter(const std::string& folder, kinfolio::FolderState state, bool heldDatabase) {
    if (state == kinfolio::FolderState::incomplete) {
        return "; " + folder +
               " holds part of a database until kinfolio-import is run on it again, which "
               "finishes or undoes the replace";
    }
    return heldDatabase ? "; " + folder + " still holds the old database" : "";
}

// The steps that make and move the new database stop once a stop signal came; undoing the moves
// made, and removing what is left over, go on.
int stopWhenSignalled(const kinfolio::FolderStep& step) {
    const bool stoppable =
        step.kind == kinfolio::FolderStepKind::stage || step.kind == kinfolio::FolderStepKind::move;
    return stoppable && kinfolio::stopSignal() != 0 ? EINTR : 0;
}

void printRecovered(const kinfolio::FolderWriteResult& result) {
    for (const std::string& done : result.recovered) {
        std::cerr << "kinfolio-import: " << printable(done) << "\n";
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> words = kinfolio::utf8CommandWords(argc, argv);
    if (kinfolio::answerHelpOrVersion(words, texts)) {
        return 0;
    }
    kinfolio::GedcomImportOptions options;
    bool replace = false;
    std::string reportFile;
    std::vector<std::string> names;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& argument = words[i];
        if (argument == "--report") {
            if (i + 1 == words.size() || words[i + 1].empty()) {
                kinfolio::reportWrongCommandLine(texts, "--report needs the name of a file");
                return 2;
            }
            reportFile = words[++i];
            options.fullReport = true;
        } else if (argument == "--no-extra-notes") {
            options.extraNotes = false;
        } else if (argument == "--replace") {
            replace = true;
        } else if (argument == "--strict") {
            options.strict = true;
        } else if (argument == "--force") {
            options.force = true;
        } else if (argument.starts_with("--")) {
            kinfolio::reportWrongCommandLine(texts, "unknown option " + printable(argument));
            return 2;
        } else {
            names.push_back(argument);
        }
    }
    if (names.size() != 2) {
        kinfolio::reportWrongCommandLine(texts);
        return 2;
    }
    const std::string& input = names[0];
    const std::string& output = names[1];
    // What a run that was stopped left is dealt with before anything else looks at the folder.
    // A stop here is as safe as a kill at any moment: the next run takes up the work again.
    const kinfolio::FolderWriteResult recovered = kinfolio::recoverDatabaseFolder(output);
    printRecovered(recovered);
    if (!recovered.problem.empty()) {
        return nothingWritten(recovered.problem + folderAfter(output, recovered.state, false));
    }
    const std::string existing = existingDatabaseFile(output);
    if (!replace && !existing.empty()) {
        return nothingWritten(output + " already holds a database (" + existing +
                              "); give --replace to write over it");
    }
    std::string bytes;
    if (const std::string problem = readWholeFile(input, bytes); !problem.empty()) {
        return nothingWritten(problem);
    }

    kinfolio::GedcomImport result;
    try {
        result = kinfolio::importGedcom(std::move(bytes), options);
    } catch (const std::bad_alloc&) {
        return nothingWritten("there is not memory enough to read " + input);
    }
    if (!result.errors.empty()) {
        for (size_t i = 0; i < result.errors.size() && i < shownPerKind; ++i) {
            std::cerr << printable(input + ": " + result.errors[i]) << "\n";
        }
        if (result.errors.size() > shownPerKind) {
            std::cerr << input << ": ... and " << result.errors.size() - shownPerKind
                      << " more errors\n";
        }
        return nothingWritten(counted(result.errors.size(), "error", "errors") + " in " + input);
    }
    for (const std::string& note : result.notes) {
        std::cout << printable(input + ": " + note) << "\n";
    }
    printNotStored(input, result, options.extraNotes);
    std::cout.flush();  // before the warnings, which go to standard error
    printWarnings(input, result, reportFile);
    if (!reportFile.empty()) {
        if (const std::string problem = writeReport(reportFile, output, result); !problem.empty()) {
            return nothingWritten(problem);
        }
    }

    kinfolio::DatabaseImage image;
    try {
        image = kinfolio::buildDatabaseImage(result.database);
    } catch (const kinfolio::ProgramError& failure) {
        // The file passed every check of the import, but the database still cannot hold it.
        return nothingWritten(failure.code == kinfolio::ErrorCode::overflow
                                  ? "the file holds more distinct names and places, or more note "
                                    "text, than a database can address"
                                  : std::string("the database cannot be built (") + failure.what() +
                                        ")");
    }
    // From here a stop signal removes what is made so far, and the folder stays as it was.
    kinfolio::catchStopSignals();
    const kinfolio::FolderWriteResult written =
        kinfolio::writeDatabaseFolder(output, image, stopWhenSignalled);
    printRecovered(written);
    const bool heldDatabase = !existing.empty();
    if (written.state != kinfolio::FolderState::newDatabase && kinfolio::stopSignal() != 0) {
        std::cerr << "kinfolio-import: interrupted; no database written"
                  << printable(folderAfter(output, written.state, heldDatabase)) << "\n";
        return kinfolio::stopExitStatus(kinfolio::stopSignal());
    }
    if (written.state != kinfolio::FolderState::newDatabase) {
        return nothingWritten(written.problem + folderAfter(output, written.state, heldDatabase));
    }
    if (!written.problem.empty()) {
        std::cerr << "kinfolio-import: warning: " << printable(written.problem) << "\n";
    }
    std::cout << "Wrote " << counted(result.database.people.size(), "individual", "individuals")
              << " and " << counted(result.database.families.size(), "marriage", "marriages")
              << " to " << printable(output) << ", with "
              << counted(kinfolio::warningCount(result) + (written.problem.empty() ? 0 : 1),
                         "warning", "warnings")
              << "\n";
    return kinfolio::warningCount(result) == 0 && written.problem.empty() ? 0 : 1;
}
