// Opening the output file on Windows: by volume serial number and file index, neither a link
// nor another spelling of a name can lead the write into a file of the database.

#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "platform/dos_path.h"
#include "platform/output_file.h"
#include "platform/windows_files.h"

namespace kinfolio {

namespace {

bool isProtectedFile(HANDLE opened, std::span<const std::string> protectedNames) {
    for (const std::string& name : protectedNames) {
        const HANDLE other = openForIdentity(name);
        if (other == INVALID_HANDLE_VALUE) {
            continue;
        }
        const bool same = sameFileIdentity(opened, other);
        CloseHandle(other);
        if (same) {
            return true;
        }
    }
    return false;
}

// Empties a file on a disk; a device (NUL, a printer port) has nothing to empty.
bool emptyFile(HANDLE opened) {
    if (GetFileType(opened) != FILE_TYPE_DISK) {
        return true;
    }
    LARGE_INTEGER start{};
    return SetFilePointerEx(opened, start, nullptr, FILE_BEGIN) != 0 && SetEndOfFile(opened) != 0;
}

[[noreturn]] void refuse(HANDLE opened, ErrorCode code, std::string_view dosName) {
    CloseHandle(opened);
    raiseError(code, hostPath(dosName));
}

}  // namespace

std::FILE* openOutputStream(std::string_view dosName, std::span<const std::string> protectedNames) {
    const std::wstring name = wideName(dosName);
    // Opened without emptying, so that a protected file is found before anything of it is lost.
    const HANDLE opened = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                      OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        const DWORD attributes = GetFileAttributesW(name.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            raiseError(ErrorCode::pathFileAccess, hostPath(dosName));
        }
        const ErrorCode code = openFailureCode(error);
        raiseError(code == ErrorCode::fileNotFound ? ErrorCode::pathNotFound : code,
                   hostPath(dosName));
    }
    if (isProtectedFile(opened, protectedNames)) {
        refuse(opened, ErrorCode::permissionDenied, dosName);
    }
    if (!emptyFile(opened)) {
        refuse(opened, openFailureCode(GetLastError()), dosName);
    }
    // The stream owns the handle from here on: fclose closes it.
    const int descriptor =
        _open_osfhandle(reinterpret_cast<intptr_t>(opened), _O_WRONLY | _O_BINARY);
    if (descriptor < 0) {
        refuse(opened, ErrorCode::tooManyFiles, dosName);
    }
    std::FILE* stream = _fdopen(descriptor, "wb");
    if (stream == nullptr) {
        _close(descriptor);
        raiseError(ErrorCode::tooManyFiles, hostPath(dosName));
    }
    return stream;
}

}  // namespace kinfolio
