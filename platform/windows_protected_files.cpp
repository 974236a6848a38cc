// The protected files on Windows: identity by volume serial number and file index, names
// compared in the folder they lie in (the system itself matches names without regard to case).

#include <io.h>

#include <optional>
#include <string>

#include "base/text.h"
#include "platform/dos_path.h"
#include "platform/protected_files.h"
#include "platform/windows_files.h"

namespace kinfolio {

namespace {

// The colon counts as a separator too, so "C:notes.txt" splits after the drive into "C:" and
// "notes.txt".
size_t lastSeparator(const std::string& path) {
    return path.find_last_of("\\/:");
}

// The separator stays on the folder: "C:\data\x.dat" gives "C:\data\", and "C:\x.dat" gives the
// root "C:\", where a bare "C:" would mean the drive's current folder.
std::string folderOf(const std::string& path) {
    const size_t separator = lastSeparator(path);
    if (separator == std::string::npos) {
        return ".";
    }
    return path.substr(0, separator + 1);
}

std::string lastPartOf(const std::string& path) {
    const size_t separator = lastSeparator(path);
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

// True when both paths lead to one existing file or folder.
bool sameEntry(HANDLE opened, const std::string& path) {
    const HANDLE other = openForIdentity(widePath(path));
    if (other == INVALID_HANDLE_VALUE) {
        return false;
    }
    const bool same = sameFileIdentity(opened, other);
    CloseHandle(other);
    return same;
}

// The first handle stays open until the comparison is done. A path that cannot be opened equals
// nothing, not even itself.
bool sameEntry(const std::string& path, const std::string& otherPath) {
    const HANDLE opened = openForIdentity(widePath(path));
    if (opened == INVALID_HANDLE_VALUE) {
        return false;
    }
    const bool same = sameEntry(opened, otherPath);
    CloseHandle(opened);
    return same;
}

// Gives the host path of the first protected name that is the opened file. The handle remains the
// caller's and is not closed here.
std::optional<std::string> protectedFileOf(HANDLE opened,
                                           std::span<const std::string> protectedNames) {
    for (const std::string& name : protectedNames) {
        const std::string path = hostPath(name);
        if (sameEntry(opened, path)) {
            return path;
        }
    }
    return std::nullopt;
}

}  // namespace

std::string writeTarget(const std::string& path) {
    return path;
}

// Identity finds an existing file under whatever name leads to it. A file that does not exist yet
// has no identity, so the second test takes a path as protected when its last part matches without
// regard to case and both folders are the same existing one.
bool leadsToProtectedFile(const std::string& path, std::span<const std::string> protectedNames) {
    for (const std::string& name : protectedNames) {
        const std::string protectedPath = hostPath(name);
        if (sameEntry(path, protectedPath) ||
            (sameIgnoringCase(lastPartOf(path), lastPartOf(protectedPath)) &&
             sameEntry(folderOf(path), folderOf(protectedPath)))) {
            return true;
        }
    }
    return false;
}

// A descriptor without a system handle counts as protected.
bool isProtectedDescriptor(int descriptor, std::span<const std::string> protectedNames) {
    const auto opened = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
    return opened == INVALID_HANDLE_VALUE || protectedFileOf(opened, protectedNames).has_value();
}

std::optional<std::string> protectedStandardOutput(std::span<const std::string> protectedNames) {
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (output == INVALID_HANDLE_VALUE || output == nullptr) {
        return std::nullopt;
    }
    return protectedFileOf(output, protectedNames);
}

}  // namespace kinfolio
