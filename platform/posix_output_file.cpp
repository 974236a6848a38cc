// The output file on POSIX systems: by device and inode, a link can never lead the write into
// a file of the database.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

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

bool isOneOf(const std::string& path, const std::vector<std::string>& protectedPaths) {
    struct stat target {};
    if (::stat(path.c_str(), &target) != 0) {
        return false;
    }
    for (const std::string& other : protectedPaths) {
        struct stat info {};
        if (::stat(other.c_str(), &info) == 0 && info.st_dev == target.st_dev &&
            info.st_ino == target.st_ino) {
            return true;
        }
    }
    return false;
}

// The mode a newly created file gets from the user's file creation mask.
mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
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

StagedFile::StagedFile(std::string path, const std::vector<std::string>& protectedPaths)
    : path_(std::move(path)) {
    if (isOneOf(path_, protectedPaths)) {
        raiseError(ErrorCode::permissionDenied, path_);
    }
    std::string pattern = path_ + ".XXXXXX";
    descriptor_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (descriptor_ < 0) {
        raiseError(openFailureCode(errno), path_);
    }
    temporaryPath_ = pattern;
    ::fchmod(descriptor_, newFileMode());
}

StagedFile::~StagedFile() {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
    }
    if (!committed_ && !temporaryPath_.empty()) {
        ::unlink(temporaryPath_.c_str());
    }
}

void StagedFile::writeAll(std::string_view bytes) const {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(descriptor_, bytes.data() + done, bytes.size() - done);
        if (wrote < 0) {
            if (errno == EINTR) {
                continue;
            }
            raiseError(writeFailureCode(errno), path_);
        }
        done += static_cast<size_t>(wrote);
    }
}

void StagedFile::commit() {
    flush();
    const int descriptor = descriptor_;
    descriptor_ = -1;
    if (::close(descriptor) != 0) {
        raiseError(writeFailureCode(errno), path_);
    }
    if (::rename(temporaryPath_.c_str(), path_.c_str()) != 0) {
        raiseError(openFailureCode(errno), path_);
    }
    committed_ = true;
}

}  // namespace kinfolio
