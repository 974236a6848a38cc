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
#include "platform/protected_files.h"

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

// Empties an ordinary file; a device or a pipe has nothing to empty.
bool emptyFile(int descriptor) {
    struct stat opened {};
    return ::fstat(descriptor, &opened) == 0 &&
           (!S_ISREG(opened.st_mode) || ::ftruncate(descriptor, 0) == 0);
}

// The mode a newly created file gets from the user's file creation mask.
mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// A failure to make a file in a folder: one that may not be written is named as the folder.
[[noreturn]] void raiseStagingFailure(int error, const std::string& path,
                                      const std::string& target) {
    const ErrorCode code = openFailureCode(error);
    if (code == ErrorCode::permissionDenied) {
        const size_t slash = target.find_last_of('/');
        const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
        throw StagedFileError(code, folder, StagedFailure::folderNotWritable, error);
    }
    throw StagedFileError(code, path, StagedFailure::other, error);
}

}  // namespace

std::FILE* openOutputStream(std::string_view dosName, std::span<const std::string> protectedNames) {
    const std::string path = hostPath(dosName);
    // Refused before anything is made: a file of a database's name in its folder would be taken
    // for the database's own even when there was none before.
    if (leadsToProtectedFile(path, protectedNames)) {
        raiseError(ErrorCode::permissionDenied, path);
    }
    // Opened without waiting, so that a named pipe nobody reads is refused instead of hanging,
    // and without emptying, so that a protected file is found before anything of it is lost.
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        raiseError(openFailureCode(errno), path);
    }
    if (isProtectedDescriptor(descriptor, protectedNames)) {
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

StagedFile::StagedFile(std::string path, const std::vector<std::string>& protectedNames)
    : path_(std::move(path)), target_(writeTarget(path_)), protectedNames_(protectedNames) {
    refuseProtected();
    // A pipe or a device takes the bytes as they come: there is no file to replace (and a device
    // must never be replaced by one). One nobody reads is refused instead of waited for.
    struct stat existing {};
    if (::stat(target_.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode) &&
        !S_ISDIR(existing.st_mode)) {
        descriptor_ = ::open(target_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        const int flags = descriptor_ < 0 ? -1 : ::fcntl(descriptor_, F_GETFL);
        if (flags < 0 || ::fcntl(descriptor_, F_SETFL, flags & ~O_NONBLOCK) != 0) {
            const int error = errno;
            if (descriptor_ >= 0) {
                ::close(descriptor_);
            }
            throw StagedFileError(openFailureCode(error), path_, StagedFailure::other, error);
        }
        return;
    }
    std::string pattern = target_ + ".XXXXXX";
    descriptor_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (descriptor_ < 0) {
        raiseStagingFailure(errno, path_, target_);
    }
    temporaryPath_ = pattern;
    staged_ = StagedRegistration(temporaryPath_);
    ::fchmod(descriptor_, newFileMode());
}

StagedFile::~StagedFile() {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
    }
    if (!committed_ && !temporaryPath_.empty()) {
        ::unlink(temporaryPath_.c_str());
    }
    staged_.release();
}

void StagedFile::writeAll(std::string_view bytes) const {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(descriptor_, bytes.data() + done, bytes.size() - done);
        if (wrote < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw StagedFileError(writeFailureCode(errno), path_, StagedFailure::other, errno);
        }
        done += static_cast<size_t>(wrote);
    }
}

void StagedFile::commit(Durability durability) {
    flush();
    const int descriptor = descriptor_;
    descriptor_ = -1;
    const bool synced =
        durability == Durability::cached || temporaryPath_.empty() || ::fsync(descriptor) == 0;
    const int syncError = errno;
    if (::close(descriptor) != 0 || !synced) {
        const int error = synced ? errno : syncError;
        throw StagedFileError(writeFailureCode(error), path_, StagedFailure::other, error);
    }
    refuseProtected();
    if (!temporaryPath_.empty() && ::rename(temporaryPath_.c_str(), target_.c_str()) != 0) {
        raiseStagingFailure(errno, path_, target_);
    }
    committed_ = true;
    staged_.release();
}

}  // namespace kinfolio
