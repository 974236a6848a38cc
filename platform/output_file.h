#pragma once
// The output file: the only file the program opens for writing. The main flow opens it just
// before the worksheet; the worksheet writer closes it when the worksheet ends.

#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/program_error.h"
#include "platform/signal_cleanup.h"

namespace kinfolio {

// Open from openOutputFile to closeOutputFile; a file still open when the value goes out of scope
// is closed then, with what was written to it (a failure of that last close has no one to tell).
struct OutputFile {
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();

    std::FILE* handle = nullptr;
    std::string path;  // the file's path here while it is open, for the message of a failure
};

// Creates the file, or empties it when it exists. Failures raise a ProgramError: 76 for a
// directory that does not exist, 70 for no permission, 64 for a bad name (one DOS would refuse:
// empty, or holding * ? < > | " or a control character), 55 when this OutputFile is already
// open, 75 otherwise.
//
// protectedNames are the DOS names of files that must never be written (the database). A name
// that leads to one of them, or to one of their names in their folder in any case, raises 70
// before anything is made (platform/protected_files.h); the file is then opened without emptying
// it and compared with each of them by device and inode, so that neither a link nor a change made
// after the caller's own check can lead the write into one of them: such a file is closed
// untouched and raises 70.
void openOutputFile(OutputFile& file, std::string_view dosName,
                    std::span<const std::string> protectedNames = {});
// The system's part of openOutputFile, for a name already found good (posix_output_file.cpp,
// windows_output_file.cpp): opens the file for writing without emptying it, refuses a protected
// file with 70, empties it, and gives the stream.
std::FILE* openOutputStream(std::string_view dosName, std::span<const std::string> protectedNames);
// The error code for a failed write (errno): 61 for a full disk, 57 otherwise.
ErrorCode writeFailureCode(int error);
// Writes the bytes as they are; a full disk raises 61, other failures 57.
void writeOutputFile(OutputFile& file, std::string_view bytes);
// Closes the file with what was written to it; nothing happens when it is not open. A failure to
// store the last bytes raises 61 (disk full) or 57; the file is closed either way.
void closeOutputFile(OutputFile& file);

// Why a StagedFile could not be made or given its name, for a tool's message: code is what the
// program's fatal screen would show, path the file or folder concerned.
enum class StagedFailure {
    other,              // as the code says
    protectedFile,      // the final name leads to a file of the database (code 70)
    folderNotWritable,  // the folder of the file may not be written (code 70; path: the folder)
};
struct StagedFileError : ProgramError {
    StagedFileError(ErrorCode errorCode, std::string concerned, StagedFailure failure, int error)
        : ProgramError(errorCode, std::move(concerned)), reason(failure), systemError(error) {}
    StagedFailure reason;
    int systemError;  // the system's errno for the failure where it has one, else 0
};

// A file written whole or not at all, for programs that write many worksheets or a whole
// database's export at once: the bytes go to a new file beside the final one, under a temporary
// name, and commit() renames it to the final name. Until then nothing changes under the final
// name; a StagedFile that goes without commit() removes its temporary file, and so does a signal
// after removeStagedOnSignals (platform/signal_cleanup.h). A final name that is a symbolic link
// is written through: the file the link leads to is replaced (staged beside it), the link stays.
// A final name that is a pipe or a device (not a file to replace) takes the bytes as they come.
// Names are ordinary paths of this system (no DOS name rules). Failures raise a StagedFileError
// naming the path (the folder for a folder that may not be written), with the codes of
// openOutputFile and writeOutputFile.
class StagedFile {
  public:
    // protectedNames are the DOS names of files that must never be written, the database's: a
    // final name that leads to one of them, or to one of their names in their folder in any case
    // (platform/protected_files.h), is refused before anything is written, and again before the
    // file takes its name.
    StagedFile(std::string path, const std::vector<std::string>& protectedNames);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // Adds the bytes; they are written in large pieces, when a piece is full.
    void write(std::string_view bytes);
    // Writes what is left, closes the file and gives it its final name; a durable file is on the
    // disk before it has its name.
    enum class Durability { cached, durable };
    void commit(Durability durability = Durability::cached);

  private:
    // The bytes gathered before they go to the file in one piece.
    static constexpr size_t bufferLimit = size_t{1} << 20;

    // Writes the buffer whole and empties it.
    void flush();
    // The system's part (posix_output_file.cpp, windows_output_file.cpp): writes the bytes whole.
    void writeAll(std::string_view bytes) const;
    // Raises the refusal of a final name that leads to a protected file.
    void refuseProtected() const;

    std::string path_;
    std::string target_;  // the file that takes the bytes: path_, or where its link leads
    std::vector<std::string> protectedNames_;
    std::string temporaryPath_;
    StagedRegistration staged_;
    int descriptor_ = -1;
    std::string buffer_;
    bool committed_ = false;
};

}  // namespace kinfolio
