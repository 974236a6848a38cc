#pragma once
// The output file: the only file the program opens for writing. The main flow opens it just
// before the worksheet; the worksheet writer closes it when the worksheet ends.

#include <cstdio>
#include <string>
#include <string_view>

namespace kinfolio {

struct OutputFile {
    std::FILE* handle = nullptr;
};

// Creates the file, or empties it when it exists. Failures raise a ProgramError: 76 for a
// directory that does not exist, 70 for no permission, 64 for a bad name (one DOS would refuse:
// empty, or holding * ? < > | " or a control character), 55 when this OutputFile is already
// open, 75 otherwise.
void openOutputFile(OutputFile& file, std::string_view dosName);
// Writes the bytes as they are; a full disk raises 61, other failures 57.
void writeOutputFile(OutputFile& file, std::string_view bytes);
// Closes the file with what was written to it; nothing happens when it is not open. A failure to
// store the last bytes raises 61 (disk full) or 57; the file is closed either way.
void closeOutputFile(OutputFile& file);

}  // namespace kinfolio
