// kinfolio-export [--exact] [--gedcom 5|7] DIR FILE: every individual and marriage of the
// database in DIR as a GEDCOM 5.5.1 file (UTF-8) that today's genealogy programs read, or with
// --gedcom 7 as a FamilySearch GEDCOM 7.0 file; FILE "-" is the standard output.
// With --exact the file also keeps, under underscore tags, everything kinfolio-import needs to
// rebuild the same bytes; without it, what was left out of that is said in one line on standard
// error.
//
// The database is read once, into memory, and never written. What cannot be read or linked is
// reported on standard error (at most 20 lines, then the count) and left out of the file, which
// then holds everything else; the exit status is 1. Nothing is written (status 2) when the
// database cannot be read at all or the file cannot be written; a file is never left half
// written, and a file of the database is never written over.
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "base/program_error.h"
#include "db/database.h"
#include "export/gedcom_export.h"
#include "platform/output_file.h"
#include "platform/program_arguments.h"
#include "platform/protected_files.h"
#include "platform/signal_cleanup.h"
#include "tools/support/tool_command_line.h"

namespace {

constexpr size_t shownProblems = 20;

constexpr std::string_view usage =
    "usage: kinfolio-export [--exact] [--gedcom 5|7] DIR FILE\n"
    "Writes the database in the folder DIR (INDIV2.DAT, MARR2.DAT, NAME2.DAT, NOTES2.DAT, in any\n"
    "case) as a GEDCOM 5.5.1 file in UTF-8, or with --gedcom 7 as a GEDCOM 7.0 file; FILE -\n"
    "writes it to the standard output.\n"
    "The file is for moving to another program; --exact keeps an exact copy, which\n"
    "kinfolio-import turns back into the same database byte for byte.\n"
    "Exit status: 0 all exported, 1 exported without the parts that could not be read (listed\n"
    "on standard error), 2 nothing written.\n";

// The words for a failure to read the database, naming the file where the failure has one.
std::string errorWords(const kinfolio::ProgramError& error) {
    using kinfolio::ErrorCode;
    const std::string file = error.path.empty() ? "a file of the database" : error.path;
    switch (error.code) {
        case ErrorCode::fileNotFound:
            return file + " is missing";
        case ErrorCode::pathNotFound:
            return "the folder does not exist";
        case ErrorCode::permissionDenied:
            return kinfolio::notReadableWords(file, error);
        case ErrorCode::tooManyFiles:
            return "too many open files";
        case ErrorCode::deviceIo:
            return file + " cannot be read";
        default:
            return file + " is not an ordinary file or cannot be opened";
    }
}

// The database's files, as the readers name them.
std::vector<std::string> databaseFiles(const std::string& databaseDir) {
    const std::array<std::string, 4> names = kinfolio::Database(databaseDir).fileNames();
    return {names.begin(), names.end()};
}

// The message for an output file that cannot be made, written or given its name.
std::string outputFailure(const std::string& output, const kinfolio::StagedFileError& error) {
    using kinfolio::StagedFailure;
    switch (error.reason) {
        case StagedFailure::protectedFile:
            return output + " is a file of the database";
        case StagedFailure::folderNotWritable:
            return "cannot write " + output + ": the folder " + error.path + " cannot be written";
        case StagedFailure::other:
            break;
    }
    return "cannot write " + output + ": " +
           (error.systemError != 0 ? std::string(std::strerror(error.systemError))
                                   : std::string(kinfolio::errorMeaning(error.code)));
}

// The export written to the standard output as it is made; false, with the failure, when a write
// fails (what came before it is out already).
bool exportToStandardOutput(const kinfolio::Database& held, kinfolio::ExportKind kind,
                            kinfolio::GedcomVersion version, kinfolio::GedcomExport& exported,
                            std::string& failure) {
    bool written = true;
    exported = kinfolio::exportGedcom(held, kind, version, [&](std::string_view piece) {
        if (written && std::fwrite(piece.data(), 1, piece.size(), stdout) != piece.size()) {
            failure = std::strerror(errno);
            written = false;
        }
    });
    if (written && std::fflush(stdout) != 0) {
        failure = std::strerror(errno);
        written = false;
    }
    return written;
}

int exportDatabase(int argc, char** argv) {
    const kinfolio::ToolTexts texts{
        .name = "kinfolio-export", .usage = usage, .version = kinfolio::exportVersion()};
    if (kinfolio::answerHelpOrVersion(kinfolio::commandWords(argc, argv), texts)) {
        return 0;
    }
    std::vector<std::string> words(argv + 1, argv + argc);
    kinfolio::ExportKind kind = kinfolio::ExportKind::otherPrograms;
    kinfolio::GedcomVersion version = kinfolio::GedcomVersion::v551;
    std::string wrong;  // what is wrong with the options, when something is
    while (!words.empty() && words.front().starts_with("--")) {
        const std::string option = words.front();
        words.erase(words.begin());
        if (option == "--exact") {
            kind = kinfolio::ExportKind::exact;
        } else if (option == "--gedcom" && !words.empty() &&
                   (words.front() == "5" || words.front() == "7")) {
            version =
                words.front() == "7" ? kinfolio::GedcomVersion::v70 : kinfolio::GedcomVersion::v551;
            words.erase(words.begin());
        } else {
            wrong = option == "--gedcom" ? "--gedcom takes 5 (GEDCOM 5.5.1) or 7 (GEDCOM 7.0)"
                                         : "unknown option " + option;
            break;
        }
    }
    if (!wrong.empty() || words.size() != 2) {
        kinfolio::reportWrongCommandLine(texts, wrong);
        return 2;
    }
    const std::string databaseDir = kinfolio::databaseFolder(words[0].empty() ? "." : words[0]);
    const std::string output = words[1];
    const std::vector<std::string> database = databaseFiles(databaseDir);
    if (kinfolio::refuseDatabaseOutput(texts, databaseDir)) {
        return 2;
    }
    if (output != "-" && kinfolio::leadsToProtectedFile(output, database)) {
        std::cerr << "kinfolio-export: " << output << " is a file of the database; nothing "
                  << "written\n";
        return 2;
    }
    // From here on an interrupt ends the run at once, with its staged file removed.
    kinfolio::removeStagedOnSignals("kinfolio-export: interrupted; nothing written\n");

    kinfolio::Database held;
    try {
        // The files are opened in turn first, so that the failure named is that of the first file
        // that fails, a missing one included (only the notes may be missing).
        const kinfolio::Database onDisk(databaseDir);
        for (const kinfolio::DatabaseFile file :
             {kinfolio::DatabaseFile::individuals, kinfolio::DatabaseFile::marriages,
              kinfolio::DatabaseFile::names}) {
            onDisk.open(file, 1);
        }
        held = kinfolio::loadDatabase(databaseDir);
    } catch (const kinfolio::ProgramError& error) {
        std::cerr << "kinfolio-export: cannot read the database in " << words[0] << ": "
                  << kinfolio::twoCasesWords(error).value_or(errorWords(error))
                  << "; nothing written\n";
        return 2;
    }
    kinfolio::GedcomExport exported;
    if (output == "-") {
        std::string failure;
        if (!exportToStandardOutput(held, kind, version, exported, failure)) {
            std::cerr << "kinfolio-export: cannot write the standard output: " << failure << "\n";
            return 2;
        }
    } else {
        try {
            kinfolio::StagedFile file(output, database);
            exported = kinfolio::exportGedcom(held, kind, version,
                                              [&](std::string_view piece) { file.write(piece); });
            file.commit(kinfolio::StagedFile::Durability::durable);
        } catch (const kinfolio::StagedFileError& error) {
            std::cerr << "kinfolio-export: " << outputFailure(output, error)
                      << "; nothing written\n";
            return 2;
        }
    }
    const std::vector<std::string>& problems = exported.problems;
    for (size_t i = 0; i < problems.size() && i < shownProblems; ++i) {
        std::cerr << "kinfolio-export: " << problems[i] << "\n";
    }
    if (!problems.empty()) {
        std::cerr << "kinfolio-export: " << problems.size()
                  << (problems.size() == 1 ? " problem" : " problems")
                  << (problems.size() > shownProblems
                          ? " (" + std::to_string(problems.size() - shownProblems) + " not shown)"
                          : std::string())
                  << " in the database; everything else was exported\n";
    }
    if (const std::string leftOut = kinfolio::leftOutLine(exported.leftOut); !leftOut.empty()) {
        std::cerr << "kinfolio-export: " << leftOut << "\n";
    }
    if (output != "-") {
        std::cout << "Exported " << exported.individuals << " individuals and " << exported.families
                  << " families to " << output << "\n";
    }
    return problems.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    kinfolio::ProgramArguments utf8Arguments(argc, argv);  // UTF-8 on every system
    argc = utf8Arguments.argc();
    argv = utf8Arguments.argv();
    try {
        return exportDatabase(argc, argv);
    } catch (const std::bad_alloc&) {
        // Whatever was staged is gone with the stack.
        std::cerr << "kinfolio-export: not enough memory to export the database in "
                  << (argc > 1 ? argv[1] : "") << "; nothing written\n";
        return 2;
    }
}
