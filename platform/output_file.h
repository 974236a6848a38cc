#pragma once
// The output file: the only file the program opens for writing. The main flow opens it just
// before the worksheet; the worksheet writer closes it when the worksheet ends.

#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/program_error.h"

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
// protectedNames are the DOS names of files that must never be written (the database). The file
// is opened without emptying it and compared with each of them by device and inode, so neither a
// link nor a change made after the caller's own check can lead the write into one of them: such a
// file is closed untouched and raises 70.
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

// A file written whole or not at all, for programs that write many worksheets at once: the bytes
// go to a new file beside the final one, under a temporary name, and commit() renames it to the
// final name. Until then nothing changes under the final name; a StagedFile that goes without
// commit() removes its temporary file. Names are ordinary paths of this system (no DOS name
// rules). Failures raise a ProgramError naming the path, with the codes of openOutputFile and
// writeOutputFile; a final name that is one of the protected files raises 70.
class StagedFile {
  public:
    // protectedPaths are files that must never be replaced, such as the database: a final name
    // that is one of them, by device and inode, is refused before anything is written.
    StagedFile(std::string path, const std::vector<std::string>& protectedPaths);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // Adds the bytes; they are written in large pieces, when a piece is full.
    void write(std::string_view bytes);
    // Writes what is left, closes the file and gives it its final name.
    void commit();

  private:
    // The bytes gathered before they go to the file in one piece.
    static constexpr size_t bufferLimit = size_t{1} << 20;

    // Writes the buffer whole and empties it.
    void flush();
    // The system's part (posix_output_file.cpp, windows_output_file.cpp): writes the bytes whole.
    void writeAll(std::string_view bytes) const;

    std::string path_;
    std::string temporaryPath_;
    int descriptor_ = -1;
    std::string buffer_;
    bool committed_ = false;
};

}  // namespace kinfolio
