#include "platform/output_file.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "base/program_error.h"
#include "platform/dos_path.h"

namespace kinfolio {

namespace {

// A name DOS would refuse: empty, no name after the last separator, or a character that no DOS
// name may hold.
bool isBadDosName(std::string_view name) {
    const size_t lastSeparator = name.find_last_of("\\/:");
    const std::string_view lastPart =
        lastSeparator == std::string_view::npos ? name : name.substr(lastSeparator + 1);
    if (lastPart.empty()) {
        return true;
    }
    for (char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || std::string_view("*?<>|\"").find(c) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

ErrorCode writeFailureCode(int error) {
#ifdef EDQUOT
    if (error == EDQUOT) {
        return ErrorCode::diskFull;  // over the user's quota: full for this user
    }
#endif
    return error == ENOSPC ? ErrorCode::diskFull : ErrorCode::deviceIo;
}

constexpr size_t stagedBufferLimit = size_t{1} << 20;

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

void openOutputFile(OutputFile& file, std::string_view dosName,
                    std::span<const std::string> protectedNames) {
    if (file.handle != nullptr) {
        raiseError(ErrorCode::fileAlreadyOpen);
    }
    if (isBadDosName(dosName)) {
        raiseError(ErrorCode::badFileName);
    }
    file.handle = openOutputStream(dosName, protectedNames);
    file.path = hostPath(dosName);
}

void writeOutputFile(OutputFile& file, std::string_view bytes) {
    if (file.handle == nullptr) {
        raiseError(ErrorCode::badFileNameOrNumber);
    }
    // Each write reaches the system at once, so that a full disk is reported by the write that
    // met it.
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.handle) != bytes.size() ||
        std::fflush(file.handle) != 0) {
        raiseError(writeFailureCode(errno), file.path);
    }
}

void closeOutputFile(OutputFile& file) {
    if (file.handle == nullptr) {
        return;
    }
    std::FILE* handle = file.handle;
    file.handle = nullptr;
    const std::string path = std::move(file.path);
    file.path.clear();
    if (std::fclose(handle) != 0) {
        raiseError(writeFailureCode(errno), path);
    }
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

void StagedFile::write(std::string_view bytes) {
    buffer_.append(bytes);
    if (buffer_.size() >= stagedBufferLimit) {
        flush();
    }
}

void StagedFile::flush() {
    size_t done = 0;
    while (done < buffer_.size()) {
        const ssize_t wrote = ::write(descriptor_, buffer_.data() + done, buffer_.size() - done);
        if (wrote < 0) {
            if (errno == EINTR) {
                continue;
            }
            raiseError(writeFailureCode(errno), path_);
        }
        done += static_cast<size_t>(wrote);
    }
    buffer_.clear();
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
