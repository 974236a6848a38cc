#pragma once
// Database files as bytes: a file named the DOS way, opened read-only and read at byte offsets.
// Which bytes make a record is the database's business (db/database.h); this file only reads what
// the file holds.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace kinfolio {

// An open database file; closed when it goes out of scope. Move-only.
struct RecordFile {
    RecordFile() = default;
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;
    RecordFile(RecordFile&& other) noexcept;
    RecordFile& operator=(RecordFile&& other) noexcept;
    ~RecordFile();

    int descriptor = -1;
};

// Opens a database file for reading. A missing file raises error 53, a missing directory 76,
// no permission 70, too many open files 67; anything but an ordinary file (a directory, a pipe)
// and any other failure raise 75.
RecordFile openRecordFile(std::string_view dosName);

// As openRecordFile, but a missing file (in a directory that exists) gives no file instead of
// error 53.
std::optional<RecordFile> openRecordFileIfPresent(std::string_view dosName);

// Reads the bytes of the file from offset on into bytes and gives how many the file held there:
// fewer than bytes.size() only at its end, and the bytes after those are left as they are. A
// file that is not open raises error 52; a read failure raises 57.
size_t readBytesAt(const RecordFile& file, uint64_t offset, std::span<uint8_t> bytes);

// The size of the open file in bytes; -1 when it cannot be learned.
int64_t fileByteSize(const RecordFile& file);

// The first count bytes of a file (fewer when the file is shorter).
std::vector<uint8_t> readLeadingBytes(const RecordFile& file, size_t count);

}  // namespace kinfolio
