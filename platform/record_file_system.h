#pragma once
// The system's part of the record files (record_file.h): opening a database file, reading at an
// offset, its size and closing it, by descriptor (posix_record_file.cpp; on Windows the handle
// kept as a descriptor, windows_record_file.cpp). Only record_file.cpp calls these.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/program_error.h"

namespace kinfolio {

// An ordinary file opened for reading only; a directory, a pipe or a device is refused with 75,
// and so is a name that the folder holds in two cases (both are named then).
struct OpenedFile {
    int descriptor = -1;  // -1 when the file could not be opened
    ErrorCode error{};
    std::string path;       // the file's path here, for the message of a failure
    std::string otherPath;  // the second file of a name held in two cases
    std::string reason;     // what the system tells beyond the code (ProgramError::reason)
};
OpenedFile openDatabaseFile(std::string_view dosName);

// Reads up to count bytes from offset; fewer only at the end of the file. A failure raises 57.
size_t readAt(int descriptor, uint8_t* buffer, size_t count, int64_t offset);

// The file's size in bytes; -1 when it cannot be learned.
int64_t systemFileSize(int descriptor);

// Closes the file; nothing happens for -1.
void closeDescriptor(int descriptor);

}  // namespace kinfolio
