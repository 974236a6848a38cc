// The record files on Windows: opened with CreateFileW for reading only, shared for reading and
// writing, so that a database another program (PAF itself) holds open can still be read.
//
// The handle is kept as the descriptor: Windows documents that a kernel handle keeps its meaning
// when cut to 32 bits and widened again (HandleToLong, LongToHandle), and such a handle is never
// negative; INVALID_HANDLE_VALUE becomes -1, the descriptor of no file.

#include <algorithm>
#include <string>

#include "platform/dos_path.h"
#include "platform/record_file_system.h"
#include "platform/windows_files.h"

namespace kinfolio {

OpenedFile openDatabaseFile(std::string_view dosName) {
    const std::string path = hostPath(dosName);
    if (dosName.empty()) {
        return {-1, ErrorCode::fileNotFound, path, {}, {}};
    }
    const std::wstring name = wideName(dosName);
    const HANDLE handle =
        CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // A directory cannot be opened for reading: the system says access denied.
        const DWORD attributes = GetFileAttributesW(name.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            return {-1, ErrorCode::pathFileAccess, path, {}, {}};
        }
        return {-1, openFailureCode(error), path, {}, openFailureReason(error)};
    }
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        CloseHandle(handle);
        return {-1, ErrorCode::pathFileAccess, path, {}, {}};
    }
    return {HandleToLong(handle), {}, path, {}, {}};
}

size_t readAt(int descriptor, uint8_t* buffer, size_t count, int64_t offset) {
    size_t done = 0;
    while (done < count) {
        OVERLAPPED at{};
        const uint64_t position = static_cast<uint64_t>(offset) + done;
        at.Offset = static_cast<DWORD>(position & 0xFFFFFFFFu);
        at.OffsetHigh = static_cast<DWORD>(position >> 32);
        DWORD got = 0;
        const DWORD wanted = static_cast<DWORD>(std::min<size_t>(count - done, 1u << 30));
        if (ReadFile(LongToHandle(descriptor), buffer + done, wanted, &got, &at) == 0) {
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

int64_t systemFileSize(int descriptor) {
    LARGE_INTEGER size{};
    if (descriptor < 0 || GetFileSizeEx(LongToHandle(descriptor), &size) == 0) {
        return -1;
    }
    return static_cast<int64_t>(size.QuadPart);
}

void closeDescriptor(int descriptor) {
    if (descriptor >= 0) {
        CloseHandle(LongToHandle(descriptor));
    }
}

}  // namespace kinfolio
