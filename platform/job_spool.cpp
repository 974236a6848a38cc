/*
 * Spools a print job through one temporary file that is written at its end and read back from its
 * start. The file is made by the first append that has bytes, so a nonzero size_ implies an open
 * file_, which replay relies on. The size and the first bytes are kept in memory beside it.
 */
#include "platform/job_spool.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "base/program_error.h"

namespace kinfolio {

namespace {

constexpr size_t replayPieceLength = 64 * 1024;

[[noreturn]] void raiseWriteFailure() {
    raiseError(errno == ENOSPC ? ErrorCode::diskFull : ErrorCode::deviceIo);
}

// An unnamed file in the temporary folder: O_TMPFILE where the file system has it, else a named
// one that is removed at once.
int unnamedTemporaryFile() {
    const char* folder = std::getenv("TMPDIR");
    const std::string base = folder != nullptr && *folder != '\0' ? folder : "/tmp";
    const int fd = open(base.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) {
        return fd;
    }
    std::string pattern = base + "/kinfolio-job-XXXXXX";
    // mkostemp writes the chosen name into pattern, which unlink then needs. The open descriptor
    // keeps the file usable after its name is gone.
    const int named = mkostemp(pattern.data(), O_CLOEXEC);
    if (named >= 0) {
        unlink(pattern.c_str());
    }
    return named;
}

}  // namespace

JobSpool::~JobSpool() {
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

void JobSpool::append(std::string_view bytes) {
    if (bytes.empty()) {
        return;
    }
    if (file_ == nullptr) {
        const int fd = unnamedTemporaryFile();
        // fdopen takes over the descriptor only when it succeeds; otherwise it must be closed
        // here.
        if (fd < 0 || (file_ = fdopen(fd, "w+b")) == nullptr) {
            if (fd >= 0) {
                close(fd);
            }
            raiseWriteFailure();
        }
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
        raiseWriteFailure();
    }
    size_ += static_cast<int64_t>(bytes.size());
    if (head_.size() < headLength) {
        // With 10 bytes in head_, a 20-byte append adds only its first 6.
        head_ += bytes.substr(0, headLength - head_.size());
    }
}

bool JobSpool::replay(const std::function<bool(std::string_view)>& send) {
    if (size_ == 0) {
        return true;
    }
    // Buffered bytes must reach the file before the stream turns from writing to reading, so a
    // full disk may show only here.
    if (std::fflush(file_) != 0) {
        raiseWriteFailure();
    }
    std::rewind(file_);
    std::array<char, replayPieceLength> piece{};
    int64_t left = size_;
    bool sent = true;
    while (left > 0 && sent) {
        // 100000 bytes go out as pieces of 65536 and 34464.
        const size_t wanted = static_cast<size_t>(std::min<int64_t>(left, piece.size()));
        if (std::fread(piece.data(), 1, wanted, file_) != wanted) {
            raiseError(ErrorCode::deviceIo);
        }
        sent = send(std::string_view(piece.data(), wanted));
        left -= static_cast<int64_t>(wanted);
    }
    // Further bytes go after the last one kept.
    if (std::fseek(file_, 0, SEEK_END) != 0) {
        raiseError(ErrorCode::deviceIo);
    }
    return sent;
}

void JobSpool::clear() {
    // Closing discards the nameless file; the next append makes a new one.
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
    size_ = 0;
    head_.clear();
}

}  // namespace kinfolio
