#pragma once
// The output file: the only file the program opens for writing. The main flow opens it just
// before the worksheet; the worksheet writer closes it when the worksheet ends.

#include <cstdio>
#include <span>
#include <string>
#include <string_view>

namespace kinfolio {

struct OutputFile {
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
// Writes the bytes as they are; a full disk raises 61, other failures 57.
void writeOutputFile(OutputFile& file, std::string_view bytes);
// Closes the file with what was written to it; nothing happens when it is not open. A failure to
// store the last bytes raises 61 (disk full) or 57; the file is closed either way.
void closeOutputFile(OutputFile& file);

}  // namespace kinfolio
