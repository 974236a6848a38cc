// The record files on POSIX systems: open(2) without waiting (a named pipe must not hang the
// program), ordinary files only, and pread(2).

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "base/program_error.h"
#include "platform/dos_path.h"
#include "platform/record_file_system.h"

namespace kinfolio {

namespace {

// A name without a slash lies in the current directory, and for "/X.DAT" the part before the slash
// is empty and stands for the root.
bool parentDirectoryExists(const std::string& path) {
    const size_t slash = path.rfind('/');
    std::string parent = slash == std::string::npos ? "." : path.substr(0, slash);
    if (parent.empty()) {
        parent = "/";
    }
    struct stat info {};
    return ::stat(parent.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

ErrorCode openErrorCode(int error, const std::string& path) {
    switch (error) {
        case ENOENT:
            // ENOENT covers both a missing file and a missing directory. The difference matters,
            // because openRecordFileIfPresent accepts only fileNotFound as an absent file and
            // raises the rest.
            return parentDirectoryExists(path) ? ErrorCode::fileNotFound : ErrorCode::pathNotFound;
        case ENOTDIR:
            return ErrorCode::pathNotFound;
        case EACCES:
        case EPERM:
            return ErrorCode::permissionDenied;
        case EMFILE:
        case ENFILE:
            return ErrorCode::tooManyFiles;
        case ENAMETOOLONG:
            return ErrorCode::badFileName;
        default:
            return ErrorCode::pathFileAccess;
    }
}

}  // namespace

OpenedFile openDatabaseFile(std::string_view dosName) {
    // The readers find a file in any case of its name; a folder that holds two of them holds two
    // databases' worth of one file, and neither may be taken for the other.
    const std::vector<std::string> variants = caseVariants(dosName);
    if (variants.size() > 1) {
        return {-1, ErrorCode::pathFileAccess, variants[0], variants[1], {}};
    }
    const std::string path = hostPath(dosName);
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) {
        return {-1, openErrorCode(errno, path), path, {}, {}};
    }
    struct stat info {};
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(descriptor);
        return {-1, ErrorCode::pathFileAccess, path, {}, {}};
    }
    return {descriptor, {}, path, {}, {}};
}

// Gives fewer than count bytes only at the end of the file: 128 bytes asked at offset 1000 of a
// 1100-byte file give 100. pread leaves the descriptor's own position alone, so calls do not
// depend on their order.
size_t readAt(int descriptor, uint8_t* buffer, size_t count, int64_t offset) {
    size_t done = 0;
    while (done < count) {
        const ssize_t got = ::pread(descriptor, buffer + done, count - done,
                                    static_cast<off_t>(offset + static_cast<int64_t>(done)));
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            raiseError(ErrorCode::deviceIo);
        }
        if (got == 0) {
            break;
        }
        done += static_cast<size_t>(got);
    }
    return done;
}

// Gives -1 when the size cannot be had, also for a descriptor of -1.
int64_t systemFileSize(int descriptor) {
    struct stat info {};
    if (::fstat(descriptor, &info) != 0) {
        return -1;
    }
    return static_cast<int64_t>(info.st_size);
}

// Accepts -1, which a moved-from RecordFile or one read from memory holds.
void closeDescriptor(int descriptor) {
    if (descriptor >= 0) {
        ::close(descriptor);
    }
}

}  // namespace kinfolio
