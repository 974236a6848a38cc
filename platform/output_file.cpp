#include "platform/output_file.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "base/program_error.h"
#include "platform/dos_path.h"
#include "platform/protected_files.h"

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

}  // namespace

ErrorCode writeFailureCode(int error) {
#ifdef EDQUOT
    if (error == EDQUOT) {
        return ErrorCode::diskFull;  // over the user's quota: full for this user
    }
#endif
    return error == ENOSPC ? ErrorCode::diskFull : ErrorCode::deviceIo;
}

OutputFile::~OutputFile() {
    if (handle != nullptr) {
        std::fclose(handle);
    }
}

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

void StagedFile::refuseProtected() const {
    if (leadsToProtectedFile(path_, protectedNames_)) {
        throw StagedFileError(ErrorCode::permissionDenied, path_, StagedFailure::protectedFile, 0);
    }
}

void StagedFile::write(std::string_view bytes) {
    buffer_.append(bytes);
    if (buffer_.size() >= bufferLimit) {
        flush();
    }
}

void StagedFile::flush() {
    writeAll(buffer_);
    buffer_.clear();
}

}  // namespace kinfolio
