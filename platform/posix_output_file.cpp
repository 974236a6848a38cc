// Opening the output file on POSIX systems: by device and inode, a link can never lead the write
// into a file of the database.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/program_error.h"
#include "platform/dos_path.h"
#include "platform/output_file.h"

namespace kinfolio {

namespace {

ErrorCode openFailureCode(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            return ErrorCode::pathNotFound;
        case EACCES:
        case EPERM:
        case EROFS:
            return ErrorCode::permissionDenied;
        case ENAMETOOLONG:
        case EINVAL:
            return ErrorCode::badFileName;
        default:
            return ErrorCode::pathFileAccess;
    }
}

bool isProtectedFile(int descriptor, std::span<const std::string> protectedNames) {
    struct stat opened {};
    if (::fstat(descriptor, &opened) != 0) {
        return true;
    }
    for (const std::string& name : protectedNames) {
        struct stat other {};
        if (::stat(hostPath(name).c_str(), &other) == 0 && other.st_dev == opened.st_dev &&
            other.st_ino == opened.st_ino) {
            return true;
        }
    }
    return false;
}

// Empties an ordinary file; a device or a pipe has nothing to empty.
bool emptyFile(int descriptor) {
    struct stat opened {};
    return ::fstat(descriptor, &opened) == 0 &&
           (!S_ISREG(opened.st_mode) || ::ftruncate(descriptor, 0) == 0);
}

}  // namespace

std::FILE* openOutputStream(std::string_view dosName, std::span<const std::string> protectedNames) {
    const std::string path = hostPath(dosName);
    // Opened without waiting, so that a named pipe nobody reads is refused instead of hanging,
    // and without emptying, so that a protected file is found before anything of it is lost.
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        raiseError(openFailureCode(errno), path);
    }
    if (isProtectedFile(descriptor, protectedNames)) {
        ::close(descriptor);
        raiseError(ErrorCode::permissionDenied, path);
    }
    if (!emptyFile(descriptor)) {
        const int error = errno;
        ::close(descriptor);
        raiseError(openFailureCode(error), path);
    }
    const int flags = ::fcntl(descriptor, F_GETFL);
    std::FILE* handle = nullptr;
    if (flags >= 0 && ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == 0) {
        handle = ::fdopen(descriptor, "wb");
    }
    if (handle == nullptr) {
        const int error = errno;
        ::close(descriptor);
        raiseError(openFailureCode(error), path);
    }
    return handle;
}

}  // namespace kinfolio
