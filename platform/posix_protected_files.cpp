// The protected files on POSIX systems: identity by device and inode, names compared in the
// folder they lie in.

#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "base/text.h"
#include "platform/dos_path.h"
#include "platform/protected_files.h"

namespace kinfolio {

namespace {

// An inode number is unique only within its device, so both are compared; equal pairs mean one
// file, whatever names lead to it.
struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const Identity&) const = default;
};

// stat follows symbolic links, so a link yields the identity of the file it leads to; a missing
// file yields nullopt.
std::optional<Identity> identityOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return Identity{info.st_dev, info.st_ino};
}

// Asks about the file actually open, so a path renamed or relinked after the open cannot change
// the answer.
std::optional<Identity> identityOf(int descriptor) {
    struct stat info {};
    if (::fstat(descriptor, &info) != 0) {
        return std::nullopt;
    }
    return Identity{info.st_dev, info.st_ino};
}

// "/a/b" gives "/a", "/b" gives "/" and a bare "b" gives ".", so the result can always be passed
// to stat.
std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string lastPartOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The protected file the identity is, by its path here.
std::optional<std::string> protectedFileOf(const Identity& file,
                                           std::span<const std::string> protectedNames) {
    for (const std::string& name : protectedNames) {
        const std::string path = hostPath(name);
        // A protected file that does not exist has no identity, and nullopt never equals one, so
        // it is passed over.
        if (identityOf(path) == file) {
            return path;
        }
    }
    return std::nullopt;
}

}  // namespace

// Follows symbolic links one by one, so that a link to a file not yet made still gives the name
// that writing would create. It stops at the first name that is no link or does not exist.
std::string writeTarget(const std::string& path) {
    constexpr int mostLinks = 40;  // as the system's own limit on links followed
    std::string target = path;
    for (int link = 0; link < mostLinks; ++link) {
        struct stat info {};
        if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return target;
        }
        std::string leadsTo(4096, '\0');
        const ssize_t length = ::readlink(target.c_str(), leadsTo.data(), leadsTo.size());
        // readlink cuts a long target without saying so; a length that fills the buffer may be
        // such a cut, and the link's own name is returned instead.
        if (length <= 0 || static_cast<size_t>(length) >= leadsTo.size()) {
            return target;
        }
        leadsTo.resize(static_cast<size_t>(length));
        // A relative target counts from the link's folder: "/d/.sheet" leading to "INDIV2.DAT"
        // becomes "/d/INDIV2.DAT".
        target = leadsTo.front() == '/' ? leadsTo : folderOf(target) + "/" + leadsTo;
    }
    return target;
}

bool leadsToProtectedFile(const std::string& path, std::span<const std::string> protectedNames) {
    const std::string target = writeTarget(path);
    if (const std::optional<Identity> file = identityOf(target)) {
        if (protectedFileOf(*file, protectedNames)) {
            return true;
        }
    }
    // Reached also when the target does not exist yet and has no identity. It is then protected by
    // name: the same last part, ignoring case, in the same folder, with folders compared by
    // identity so that different spellings of one folder match.
    const std::optional<Identity> folder = identityOf(folderOf(target));
    if (!folder) {
        return false;
    }
    for (const std::string& name : protectedNames) {
        const std::string protectedPath = hostPath(name);
        if (sameIgnoringCase(lastPartOf(target), lastPartOf(protectedPath)) &&
            identityOf(folderOf(protectedPath)) == folder) {
            return true;
        }
    }
    return false;
}

// A descriptor that cannot be examined counts as protected, so the caller refuses it rather than
// writing blindly.
bool isProtectedDescriptor(int descriptor, std::span<const std::string> protectedNames) {
    const std::optional<Identity> file = identityOf(descriptor);
    return !file || protectedFileOf(*file, protectedNames).has_value();
}

// Here a failed lookup, as when standard output is closed, means no protected file, unlike in
// isProtectedDescriptor.
std::optional<std::string> protectedStandardOutput(std::span<const std::string> protectedNames) {
    const std::optional<Identity> output = identityOf(STDOUT_FILENO);
    return output ? protectedFileOf(*output, protectedNames) : std::nullopt;
}

}  // namespace kinfolio
