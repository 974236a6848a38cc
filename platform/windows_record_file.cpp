// Database files on Windows: opened with CreateFileW for reading only, shared for reading and
// writing, so that a database another program (PAF itself) holds open can still be read.
//
// RecordFile keeps the handle in its descriptor: Windows documents that a kernel handle keeps
// its meaning when cut to 32 bits and widened again (HandleToLong, LongToHandle), and
// INVALID_HANDLE_VALUE becomes -1, the descriptor of no file.

#include <algorithm>
#include <string>
#include <utility>

#include "platform/dos_path.h"
#include "platform/record_file.h"
#include "platform/windows_files.h"

namespace kinfolio {

namespace {

constexpr int noFile = -1;

HANDLE handleOf(const RecordFile& file) {
    return LongToHandle(file.descriptor);
}

void closeDescriptor(int descriptor) {
    if (descriptor != noFile) {
        CloseHandle(LongToHandle(descriptor));
    }
}

struct OpenedFile {
    HANDLE handle = INVALID_HANDLE_VALUE;
    ErrorCode error{};
    std::string path;  // the file's name here, for the message of a failure
};

// Ordinary files only: a directory or a device is refused as on POSIX.
OpenedFile openDatabaseFile(std::string_view dosName) {
    const std::string path = hostPath(dosName);
    if (dosName.empty()) {
        return {INVALID_HANDLE_VALUE, ErrorCode::fileNotFound, path};
    }
    const HANDLE handle =
        CreateFileW(wideName(dosName).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // Opening a directory for reading is refused as access denied.
        const DWORD attributes = GetFileAttributesW(wideName(dosName).c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            return {INVALID_HANDLE_VALUE, ErrorCode::pathFileAccess, path};
        }
        return {INVALID_HANDLE_VALUE, openFailureCode(error), path};
    }
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        CloseHandle(handle);
        return {INVALID_HANDLE_VALUE, ErrorCode::pathFileAccess, path};
    }
    return {handle, {}, path};
}

// Reads up to count bytes from offset; fewer only at the end of the file.
size_t readAt(HANDLE handle, uint8_t* buffer, size_t count, int64_t offset) {
    size_t done = 0;
    while (done < count) {
        OVERLAPPED at{};
        const uint64_t position = static_cast<uint64_t>(offset) + done;
        at.Offset = static_cast<DWORD>(position & 0xFFFFFFFFu);
        at.OffsetHigh = static_cast<DWORD>(position >> 32);
        DWORD got = 0;
        const DWORD wanted = static_cast<DWORD>(std::min<size_t>(count - done, 1u << 30));
        if (ReadFile(handle, buffer + done, wanted, &got, &at) == 0) {
            if (GetLastError() == ERROR_HANDLE_EOF) {
                break;
            }
            raiseError(ErrorCode::deviceIo);
        }
        if (got == 0) {
            break;
        }
        done += got;
    }
    return done;
}

}  // namespace

RecordFile::RecordFile(RecordFile&& other) noexcept
    : descriptor(std::exchange(other.descriptor, noFile)), recordLength(other.recordLength) {}

RecordFile& RecordFile::operator=(RecordFile&& other) noexcept {
    if (this != &other) {
        closeDescriptor(descriptor);
        descriptor = std::exchange(other.descriptor, noFile);
        recordLength = other.recordLength;
    }
    return *this;
}

RecordFile::~RecordFile() {
    closeDescriptor(descriptor);
}

std::optional<RecordFile> openRecordFileIfPresent(std::string_view dosName, int recordLength) {
    const OpenedFile opened = openDatabaseFile(dosName);
    if (opened.handle == INVALID_HANDLE_VALUE && opened.error == ErrorCode::fileNotFound) {
        return std::nullopt;
    }
    if (opened.handle == INVALID_HANDLE_VALUE) {
        raiseError(opened.error, opened.path);
    }
    RecordFile file;
    file.descriptor = HandleToLong(opened.handle);
    file.recordLength = recordLength;
    return file;
}

RecordFile openRecordFile(std::string_view dosName, int recordLength) {
    std::optional<RecordFile> file = openRecordFileIfPresent(dosName, recordLength);
    if (!file) {
        raiseError(ErrorCode::fileNotFound, hostPath(dosName));
    }
    return std::move(*file);
}

std::vector<uint8_t> readRecordBytes(const RecordFile& file, int32_t recordNumber) {
    if (recordNumber <= 0) {
        raiseError(ErrorCode::badRecordNumber);
    }
    if (file.descriptor == noFile || file.recordLength <= 0) {
        raiseError(ErrorCode::badFileNameOrNumber);
    }
    const size_t length = static_cast<size_t>(file.recordLength);
    std::vector<uint8_t> bytes(length, 0);
    readAt(handleOf(file), bytes.data(), length,
           static_cast<int64_t>(recordNumber - 1) * static_cast<int64_t>(length));
    return bytes;
}

std::vector<uint8_t> readLeadingBytes(const RecordFile& file, size_t count) {
    if (file.descriptor == noFile) {
        raiseError(ErrorCode::badFileNameOrNumber);
    }
    std::vector<uint8_t> bytes(count, 0);
    bytes.resize(readAt(handleOf(file), bytes.data(), count, 0));
    return bytes;
}

int64_t fileByteSize(const RecordFile& file) {
    LARGE_INTEGER size{};
    if (file.descriptor == noFile || GetFileSizeEx(handleOf(file), &size) == 0) {
        return -1;
    }
    return static_cast<int64_t>(size.QuadPart);
}

}  // namespace kinfolio
