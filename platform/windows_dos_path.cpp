// DOS names on Windows: the system's own rules. A drive prefix and "\" are real, the system
// matches names without regard to case, and the directory search is FindFirstFileW.

#include <string>
#include <vector>

#include "base/code_page_437.h"
#include "platform/dos_path.h"
#include "platform/host_folder_name.h"
#include "platform/windows_files.h"

namespace kinfolio {

namespace {

// A name of 248 characters or more (MAX_PATH less room for a file name) in the system's long form
// (\\?\C:\... or
// \\?\UNC\server\share\...), in which the wide calls take up to 32,767 characters; a
// shorter name as it is. A relative name is made absolute first, as the long form must be.
std::wstring inLongForm(std::wstring name) {
    constexpr size_t longestDirectory = MAX_PATH - 12;  // room for an 8.3 name in the folder
    if (name.size() < longestDirectory || name.starts_with(L"\\\\?\\")) {
        return name;
    }
    const DWORD length = GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
    if (length == 0) {
        return name;
    }
    std::wstring full(length, L'\0');
    const DWORD written = GetFullPathNameW(name.c_str(), length, full.data(), nullptr);
    if (written == 0 || written >= length) {
        return name;
    }
    full.resize(written);
    if (full.starts_with(L"\\\\")) {
        return L"\\\\?\\UNC\\" + full.substr(2);
    }
    return L"\\\\?\\" + full;
}

// The UTF-16 form of UTF-8 text.
std::wstring wideText(std::string_view text) {
    if (text.empty()) {
        return {};
    }
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                        length);
    return wide;
}

}  // namespace

std::wstring wideName(std::string_view dosName) {
    const NameParts parts = nameParts(dosName);
    std::wstring wide = wideText(parts.hostFolder);
    wide.reserve(wide.size() + parts.dosName.size());
    for (char c : parts.dosName) {
        // Every code page 437 character lies in the basic plane: one UTF-16 unit each.
        wide.push_back(static_cast<wchar_t>(cp437ToUnicode(static_cast<uint8_t>(c))));
    }
    return inLongForm(std::move(wide));
}

std::wstring widePath(std::string_view hostPath) {
    return inLongForm(wideText(hostPath));
}

ErrorCode openFailureCode(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
            return ErrorCode::fileNotFound;
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
            return ErrorCode::pathNotFound;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_WRITE_PROTECT:
            return ErrorCode::permissionDenied;
        case ERROR_TOO_MANY_OPEN_FILES:
            return ErrorCode::tooManyFiles;
        case ERROR_NOT_READY:
            return ErrorCode::deviceUnavailable;
        case ERROR_INVALID_NAME:
        case ERROR_FILENAME_EXCED_RANGE:
        case ERROR_BAD_PATHNAME:
        case ERROR_DIRECTORY:
            return ErrorCode::badFileName;
        default:
            return ErrorCode::pathFileAccess;
    }
}

std::string openFailureReason(DWORD error) {
    switch (error) {
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return "another program has it open";
        case ERROR_NOT_READY:
            return "the drive is not ready";
        default:
            return {};
    }
}

HANDLE openForIdentity(const std::wstring& name) {
    // No access asked: the file's identity can be learned even of a file another program holds
    // open exclusively; FILE_FLAG_BACKUP_SEMANTICS lets a directory be opened too.
    return CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

bool sameFileIdentity(HANDLE first, HANDLE second) {
    BY_HANDLE_FILE_INFORMATION a{};
    BY_HANDLE_FILE_INFORMATION b{};
    return GetFileInformationByHandle(first, &a) != 0 &&
           GetFileInformationByHandle(second, &b) != 0 &&
           a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
           a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
}

std::string hostPath(std::string_view dosName) {
    return dosName.empty() ? std::string(".") : utf8Name(dosName);
}

bool directoryEntryExists(std::string_view dosName) {
    if (dosName.empty()) {
        return false;
    }
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW(wideName(dosName).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return false;
    }
    // As the DOS search with attribute 16: ordinary files and directories; hidden and system
    // entries do not count.
    bool matched = false;
    do {
        matched = (found.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) == 0;
    } while (!matched && FindNextFileW(search, &found) != 0);
    FindClose(search);
    return matched;
}

// The system matches names without regard to case, so a folder holds a name in one case only.
std::vector<std::string> caseVariants(std::string_view dosName) {
    if (dosName.empty() ||
        GetFileAttributesW(wideName(dosName).c_str()) == INVALID_FILE_ATTRIBUTES) {
        return {};
    }
    return {hostPath(dosName)};
}

bool entryExists(std::string_view dosName) {
    return !dosName.empty() &&
           GetFileAttributesW(wideName(dosName).c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace kinfolio
