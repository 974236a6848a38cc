/*
 * Turns a DOS-style file name into a path on a file system that distinguishes case, and tests what
 * such a name finds there. The public functions split the name into parts and resolve them from
 * left to right, since the spelling found for one directory decides where the next part is looked
 * up. Wildcards are matched only by directoryEntryExists, and only in the last part. Nothing is
 * cached between calls, so an answer holds only for the moment it was given.
 */
#include "platform/dos_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "base/code_page_437.h"
#include "base/text.h"
#include "platform/host_folder_name.h"

namespace kinfolio {

namespace {

struct DosName {
    bool absolute = false;           // a separator followed the drive (or began the name)
    std::vector<std::string> parts;  // the name parts, empty ones dropped
    bool endsWithSeparator = false;
};

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The drive letter is dropped: with no host folder, C:\DATA\FAM.DAT gives an absolute name with
// the parts DATA and FAM.DAT, while C:FAM.DAT stays relative.
DosName splitDosName(std::string_view name) {
    const NameParts given = nameParts(name);
    // The folder given as a path here is UTF-8 already; typed names are code page 437.
    std::string text(given.hostFolder);
    const size_t typedFrom = text.size();
    text += given.dosName;
    std::string_view rest = text;
    size_t at = 0;
    if (rest.size() >= 2 && isAsciiLetter(rest[0]) && rest[1] == ':') {
        rest.remove_prefix(2);
        // The index counts positions in text, not in rest, so it must include the dropped drive;
        // otherwise the first two typed bytes after a host folder would be taken for UTF-8.
        at = 2;
    }
    DosName result;
    result.absolute = !rest.empty() && isSeparator(rest.front());
    result.endsWithSeparator = !rest.empty() && isSeparator(rest.back());
    std::string part;
    for (char c : rest) {
        if (isSeparator(c)) {
            if (!part.empty()) {
                result.parts.push_back(part);
            }
            part.clear();
        } else if (at < typedFrom) {
            part += c;
        } else {
            // One byte can become several: 0x81 turns into the two UTF-8 bytes of ü.
            part += cp437ToUtf8(std::string_view(&c, 1));
        }
        ++at;
    }
    if (!part.empty()) {
        result.parts.push_back(part);
    }
    return result;
}

std::string joinPath(const std::string& directory, const std::string& part) {
    if (directory.empty()) {
        return part;
    }
    if (directory.back() == '/') {
        return directory + part;
    }
    return directory + "/" + part;
}

// Takes a finished host path and looks it up as it stands. The overload for DOS names resolves its
// argument through resolvePart, so resolvePart must call this one; its std::string argument
// selects it. A link counts even when its target is missing.
bool entryExists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// The entries of a directory, sorted so that a choice among several is always the same one.
std::vector<std::string> directoryEntries(const std::string& directory) {
    std::vector<std::string> names;
    // An empty path is the current directory, as resolveParts leaves it for a relative name. A
    // directory that cannot be opened gives no entries, so resolvePart then keeps the part as
    // written.
    DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
    if (dir == nullptr) {
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

// The part as it exists in the directory: as written when it exists so, else the first entry
// that matches it without regard to case, else as written.
std::string resolvePart(const std::string& directory, const std::string& part) {
    if (part == "." || part == ".." || entryExists(joinPath(directory, part))) {
        return part;
    }
    for (const std::string& entry : directoryEntries(directory)) {
        if (sameIgnoringCase(entry, part)) {
            return entry;
        }
    }
    return part;
}

// Resolves the first count parts, each inside the path found so far. For data/fam.dat on a disk
// holding DATA/FAM.DAT, path goes from empty to DATA to DATA/FAM.DAT.
std::string resolveParts(bool absolute, const std::vector<std::string>& parts, size_t count) {
    std::string path = absolute ? "/" : "";
    for (size_t i = 0; i < count; ++i) {
        path = joinPath(path, resolvePart(path, parts[i]));
    }
    return path;
}

bool isWildcard(char c) {
    return c == '*' || c == '?';
}

bool hasWildcard(std::string_view text) {
    return std::any_of(text.begin(), text.end(), isWildcard);
}

// "*" matches any run of characters, "?" one character; letters match without regard to case.
bool matchesPattern(std::string_view pattern, std::string_view name) {
    size_t p = 0;
    size_t n = 0;
    std::optional<size_t> starPattern;
    size_t starName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starPattern = p++;
            starName = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || lowerAscii(pattern[p]) == lowerAscii(name[n]))) {
            ++p;
            ++n;
        } else if (starPattern) {
            // On a mismatch the latest star takes one more character and matching resumes just
            // after it. With *AB against AAB, the B fails on the second A, so the star takes the
            // first A and AB matches the rest.
            p = *starPattern + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

// As the DOS search does, "NAME.*" also finds a NAME without an extension.
bool matchesDosPattern(std::string_view pattern, std::string_view name) {
    if (matchesPattern(pattern, name)) {
        return true;
    }
    // SMITH.* fails against smith for want of a dot, so SMITH alone is tried.
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
        name.find('.') == std::string_view::npos) {
        return matchesPattern(pattern.substr(0, pattern.size() - 2), name);
    }
    return false;
}

// Follows links, so a link with a missing target does not count, nor does a device or a socket.
bool isFileOrDirectory(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return false;
    }
    return S_ISREG(info.st_mode) || S_ISDIR(info.st_mode);
}

bool isDirectory(const std::string& path) {
    struct stat info {};
    return ::stat(path.empty() ? "." : path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

// Lists the matching spellings in sorted order, including the exact one if present. The directory
// itself is resolved to a single spelling first.
std::vector<std::string> caseVariants(std::string_view dosName) {
    const DosName name = splitDosName(dosName);
    std::vector<std::string> variants;
    if (name.parts.empty() || name.endsWithSeparator) {
        return variants;
    }
    const std::string& last = name.parts.back();
    const std::string directory = resolveParts(name.absolute, name.parts, name.parts.size() - 1);
    for (const std::string& entry : directoryEntries(directory)) {
        if (sameIgnoringCase(entry, last)) {
            variants.push_back(joinPath(directory, entry));
        }
    }
    return variants;
}

// A name without parts gives "/" when absolute and "." otherwise, so the result is never empty.
std::string hostPath(std::string_view dosName) {
    const DosName name = splitDosName(dosName);
    std::string path = resolveParts(name.absolute, name.parts, name.parts.size());
    return path.empty() ? "." : path;
}

bool directoryEntryExists(std::string_view dosName) {
    const DosName name = splitDosName(dosName);
    if (name.parts.empty() || name.endsWithSeparator) {
        return false;
    }
    const size_t directoryParts = name.parts.size() - 1;
    for (size_t i = 0; i < directoryParts; ++i) {
        if (hasWildcard(name.parts[i])) {
            return false;
        }
    }
    const std::string directory = resolveParts(name.absolute, name.parts, directoryParts);
    // Checked before the last part, so that "." and ".." are found only in a directory that
    // exists.
    if (!isDirectory(directory)) {
        return false;
    }

    const std::string& pattern = name.parts.back();
    if (!hasWildcard(pattern)) {
        if (pattern == "." || pattern == "..") {
            return true;
        }
        if (pattern.front() == '.') {
            return false;  // hidden
        }
        return isFileOrDirectory(joinPath(directory, resolvePart(directory, pattern)));
    }
    for (const std::string& entry : directoryEntries(directory)) {
        // Hidden entries are skipped before matching, which also keeps "." and ".." from
        // satisfying a pattern such as *.*.
        if (entry.front() == '.' || !matchesDosPattern(pattern, entry)) {
            continue;
        }
        if (isFileOrDirectory(joinPath(directory, entry))) {
            return true;
        }
    }
    return false;
}

// Unlike directoryEntryExists, this counts hidden names, devices and links with a missing target,
// and does not expand wildcards.
bool entryExists(std::string_view dosName) {
    struct stat entry {};
    return ::lstat(hostPath(dosName).c_str(), &entry) == 0;
}

}  // namespace kinfolio
