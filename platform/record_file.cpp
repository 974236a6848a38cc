/*
 * Opens, reads and closes database files by descriptor, leaving the system calls to the functions
 * of record_file_system.h. Opening turns a result without a descriptor into an error or, for a
 * missing file, into no value. A RecordFile owns its descriptor; -1 marks one that owns nothing,
 * as a move leaves behind.
 */
#include "platform/record_file.h"

#include <limits>
#include <utility>

#include "base/program_error.h"
#include "platform/dos_path.h"
#include "platform/record_file_system.h"

namespace kinfolio {

RecordFile::RecordFile(RecordFile&& other) noexcept
    : descriptor(std::exchange(other.descriptor, -1)) {}

RecordFile& RecordFile::operator=(RecordFile&& other) noexcept {
    if (this != &other) {
        // The file held so far is closed first, or its descriptor would leak.
        closeDescriptor(descriptor);
        descriptor = std::exchange(other.descriptor, -1);
    }
    return *this;
}

RecordFile::~RecordFile() {
    closeDescriptor(descriptor);
}

std::optional<RecordFile> openRecordFileIfPresent(std::string_view dosName) {
    const OpenedFile opened = openDatabaseFile(dosName);
    if (opened.descriptor < 0 && opened.error == ErrorCode::fileNotFound) {
        return std::nullopt;
    }
    if (opened.descriptor < 0) {
        // Both paths travel with the error, so that a name held in two cases can be reported with
        // both files.
        ProgramError error(opened.error, opened.path, opened.otherPath);
        error.reason = opened.reason;
        throw error;
    }
    RecordFile file;
    file.descriptor = opened.descriptor;
    return file;
}

RecordFile openRecordFile(std::string_view dosName) {
    std::optional<RecordFile> file = openRecordFileIfPresent(dosName);
    if (!file) {
        raiseError(ErrorCode::fileNotFound, hostPath(dosName));
    }
    return std::move(*file);
}

size_t readBytesAt(const RecordFile& file, uint64_t offset, std::span<uint8_t> bytes) {
    if (file.descriptor < 0) {
        raiseError(ErrorCode::badFileNameOrNumber);
    }
    // An offset no file reaches holds nothing.
    if (offset > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) - bytes.size()) {
        // The subtraction avoids overflow: for 4 bytes at UINT64_MAX - 2, offset plus size would
        // wrap to 1 and pass.
        return 0;
    }
    return readAt(file.descriptor, bytes.data(), bytes.size(), static_cast<int64_t>(offset));
}

std::vector<uint8_t> readLeadingBytes(const RecordFile& file, size_t count) {
    std::vector<uint8_t> bytes(count, 0);
    bytes.resize(readBytesAt(file, 0, bytes));
    return bytes;
}

int64_t fileByteSize(const RecordFile& file) {
    return systemFileSize(file.descriptor);
}

}  // namespace kinfolio
