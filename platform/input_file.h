#pragma once
// Opening a file named in UTF-8 for reading its bytes: std::fopen on POSIX systems, _wfopen with
// the UTF-16 name on Windows, so that a file of any name can be read.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

namespace kinfolio {

// The file opened for reading in binary; nullptr with errno set when it cannot be.
std::FILE* openToRead(const std::string& path);

// The size of an open file that is an ordinary file on a disk; nothing for a pipe, a device or
// a terminal, whose size is known only once it is read.
std::optional<uintmax_t> regularFileSize(std::FILE* file);

}  // namespace kinfolio
