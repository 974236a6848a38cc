#pragma once
// Database files as bytes: fixed-length records read from a file named the DOS way.
//
// The files are opened read-only and never written. Record k (numbered from 1) occupies bytes
// (k - 1) * length to k * length - 1. A record that lies past the end of the file reads as zero
// bytes (the missing part of a short last record too), so its links end every chain.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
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
    int recordLength = 0;
    // The file's bytes when it is read from the copy in memory (then descriptor is -1).
    std::shared_ptr<const std::vector<uint8_t>> memory;
};

// Opens a database file for reading. A missing file raises error 53, a missing directory 76,
// no permission 70, too many open files 67; anything but an ordinary file (a directory, a pipe)
// and any other failure raise 75.
RecordFile openRecordFile(std::string_view dosName, int recordLength);

// As openRecordFile, but a missing file (in a directory that exists) gives no file instead of
// error 53.
std::optional<RecordFile> openRecordFileIfPresent(std::string_view dosName, int recordLength);

// Reads record recordNumber whole. A record number of 0 or less raises error 63; a read failure
// raises 57.
std::vector<uint8_t> readRecordBytes(const RecordFile& file, int32_t recordNumber);

// The size of the open file in bytes; -1 when it cannot be learned.
int64_t fileByteSize(const RecordFile& file);

// The first count bytes of a file (fewer when the file is shorter).
std::vector<uint8_t> readLeadingBytes(const RecordFile& file, size_t count);

// Reads the files (DOS names as the readers spell them) whole, once, and from then on for the
// rest of the process opens and reads them from that copy: a program that reads a database many
// times over touches the files once. A missing file is remembered as missing; any other failure
// raises the error openRecordFile would. The program itself reads from the files at every read,
// so that it always shows what they hold.
void keepFilesInMemory(const std::vector<std::string>& dosNames);

}  // namespace kinfolio
