// kinfolio-export DIR FILE: every individual and marriage of the database in DIR as a GEDCOM
// 5.5.1 file (UTF-8) that today's genealogy programs read; FILE "-" is the standard output.
//
// The database is read once, into memory, and never written. What cannot be read or linked is
// reported on standard error (at most 20 lines, then the count) and left out of the file, which
// then holds everything else; the exit status is 1. Nothing is written (status 2) when the
// database cannot be read at all or the file cannot be written; a file is never left half
// written, and a file of the database is never written over.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>

#include "base/program_error.h"
#include "db/database.h"
#include "db/database_files.h"
#include "import/gedcom_export.h"
#include "platform/dos_path.h"
#include "tools/support/tool_command_line.h"

namespace {

constexpr size_t shownProblems = 20;

constexpr std::string_view usage =
    "usage: kinfolio-export DIR FILE\n"
    "Writes the database in the folder DIR (INDIV2.DAT, MARR2.DAT, NAME2.DAT, NOTES2.DAT, in any\n"
    "case) as a GEDCOM 5.5.1 file in UTF-8; FILE - writes it to the standard output.\n"
    "Exit status: 0 all exported, 1 exported without the parts that could not be read (listed\n"
    "on standard error), 2 nothing written.\n";

std::string errorWords(kinfolio::ErrorCode code) {
    using kinfolio::ErrorCode;
    switch (code) {
        case ErrorCode::fileNotFound:
            return "a file of the database is missing";
        case ErrorCode::pathNotFound:
            return "the folder does not exist";
        case ErrorCode::permissionDenied:
            return "a file of the database may not be read";
        case ErrorCode::tooManyFiles:
            return "too many open files";
        case ErrorCode::deviceIo:
            return "a file of the database cannot be read";
        default:
            return "a file of the database is not an ordinary file or cannot be opened";
    }
}

// True when the output name leads to one of the four files of the database, also through a link
// or in another case of its name (which the readers would find in its place).
bool isDatabaseFile(const std::string& output, const std::string& databaseDir) {
    struct stat target {};
    if (::stat(output.c_str(), &target) != 0 &&
        ::stat(kinfolio::hostPath(output).c_str(), &target) != 0) {
        return false;
    }
    for (std::string_view name : kinfolio::databaseFileNames) {
        struct stat file {};
        const std::string path = kinfolio::hostPath(databaseDir + std::string(name));
        if (::stat(path.c_str(), &file) == 0 && file.st_dev == target.st_dev &&
            file.st_ino == target.st_ino) {
            return true;
        }
    }
    return false;
}

// The output while it is written: the standard output, or a new file beside the output that
// takes the output's place only when all of it is written.
class OutputText {
  public:
    // False, with the failure, when the new file cannot be made.
    bool open(const std::string& output, std::string& failure) {
        output_ = output;
        if (output == "-") {
            file_ = stdout;
            return true;
        }
        temporary_ = output + ".XXXXXX";
        const int descriptor = ::mkstemp(temporary_.data());
        if (descriptor < 0) {
            failure = std::strerror(errno);
            return false;
        }
        file_ = ::fdopen(descriptor, "wb");
        if (file_ == nullptr) {
            failure = std::strerror(errno);
            ::close(descriptor);
            std::remove(temporary_.c_str());
            return false;
        }
        return true;
    }
    OutputText() = default;
    OutputText(const OutputText&) = delete;
    OutputText& operator=(const OutputText&) = delete;
    ~OutputText() {
        if (file_ != nullptr && file_ != stdout) {
            std::fclose(file_);
            std::remove(temporary_.c_str());
        }
    }

    // The first failure is kept; what comes after it is not written.
    void write(std::string_view text) {
        if (failure_.empty() && std::fwrite(text.data(), 1, text.size(), file_) != text.size()) {
            failure_ = std::strerror(errno);
        }
    }

    // Puts the file in place when all of it was written; false, with the failure, otherwise
    // (nothing is then left behind).
    bool finish(std::string& failure) {
        if (failure_.empty() && std::fflush(file_) != 0) {
            failure_ = std::strerror(errno);
        }
        if (file_ == stdout) {
            file_ = nullptr;
            failure = failure_;
            return failure_.empty();
        }
        bool written = failure_.empty() && ::fsync(::fileno(file_)) == 0;
        if (!written && failure_.empty()) {
            failure_ = std::strerror(errno);
        }
        const bool closed = std::fclose(file_) == 0;
        file_ = nullptr;
        if (!closed && written) {
            failure_ = std::strerror(errno);
            written = false;
        }
        // A new file gets the rights any new file of the user gets (mkstemp gives the owner's
        // only).
        const mode_t mask = ::umask(0);
        ::umask(mask);
        if (written && ::chmod(temporary_.c_str(), 0666 & ~mask) == 0 &&
            std::rename(temporary_.c_str(), output_.c_str()) == 0) {
            return true;
        }
        if (written) {
            failure_ = std::strerror(errno);
        }
        std::remove(temporary_.c_str());
        failure = failure_;
        return false;
    }

  private:
    std::string output_;
    std::string temporary_;
    std::FILE* file_ = nullptr;
    std::string failure_;
};

}  // namespace

int main(int argc, char** argv) {
    const kinfolio::ToolTexts texts{
        .name = "kinfolio-export", .usage = usage, .version = kinfolio::exportVersion()};
    if (kinfolio::answerHelpOrVersion(kinfolio::commandWords(argc, argv), texts)) {
        return 0;
    }
    if (argc != 3) {
        kinfolio::reportWrongCommandLine(texts);
        return 2;
    }
    std::string databaseDir = argv[1];
    if (databaseDir.empty()) {
        databaseDir = ".";
    }
    if (databaseDir.back() != '/' && databaseDir.back() != '\\') {
        databaseDir += '/';
    }
    const std::string output = argv[2];
    if (output != "-" && isDatabaseFile(output, databaseDir)) {
        std::cerr << "kinfolio-export: " << output << " is a file of the database; nothing "
                  << "written\n";
        return 2;
    }

    kinfolio::Database database;
    try {
        // The files are opened in turn first, so that the failure named is that of the first file
        // that fails, a missing one included (only the notes may be missing).
        const kinfolio::Database onDisk(databaseDir);
        for (const kinfolio::DatabaseFile file :
             {kinfolio::DatabaseFile::individuals, kinfolio::DatabaseFile::marriages,
              kinfolio::DatabaseFile::names}) {
            onDisk.open(file, 1);
        }
        database = kinfolio::loadDatabase(databaseDir);
    } catch (const kinfolio::ProgramError& error) {
        std::cerr << "kinfolio-export: cannot read the database in " << argv[1] << ": "
                  << errorWords(error.code) << "; nothing written\n";
        return 2;
    }
    std::string failure;
    OutputText text;
    if (!text.open(output, failure)) {
        std::cerr << "kinfolio-export: cannot write " << output << ": " << failure
                  << "; nothing written\n";
        return 2;
    }
    const kinfolio::GedcomExport exported =
        kinfolio::exportGedcom(database, [&](std::string_view piece) { text.write(piece); });
    if (!text.finish(failure)) {
        std::cerr << "kinfolio-export: cannot write " << output << ": " << failure
                  << "; nothing written\n";
        return 2;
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
    if (output != "-") {
        std::cout << "Exported " << exported.individuals << " individuals and " << exported.families
                  << " families to " << output << "\n";
    }
    return problems.empty() ? 0 : 1;
}
