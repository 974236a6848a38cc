#include "platform/record_file.h"

#include <algorithm>
#include <map>
#include <utility>

#include "base/program_error.h"
#include "platform/dos_path.h"
#include "platform/record_file_system.h"

namespace kinfolio {

namespace {

// The files kept in memory, by DOS name; a null copy is a file that was missing.
std::map<std::string, std::shared_ptr<const std::vector<uint8_t>>, std::less<>>& keptFiles() {
    static std::map<std::string, std::shared_ptr<const std::vector<uint8_t>>, std::less<>> files;
    return files;
}

constexpr size_t readChunk = 1 << 20;

std::vector<uint8_t> wholeFile(int descriptor) {
    std::vector<uint8_t> bytes;
    for (;;) {
        const size_t done = bytes.size();
        bytes.resize(done + readChunk);
        const size_t got =
            readAt(descriptor, bytes.data() + done, readChunk, static_cast<int64_t>(done));
        bytes.resize(done + got);
        if (got < readChunk) {
            return bytes;
        }
    }
}

// Copies count bytes from offset of the file in memory; past its end the bytes stay zero.
size_t copyFromMemory(const std::vector<uint8_t>& file, uint8_t* buffer, size_t count,
                      size_t offset) {
    if (offset >= file.size()) {
        return 0;
    }
    const size_t available = std::min(count, file.size() - offset);
    std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(offset), available, buffer);
    return available;
}

}  // namespace

void keepFilesInMemory(const std::vector<std::string>& dosNames) {
    for (const std::string& name : dosNames) {
        const OpenedFile opened = openDatabaseFile(name);
        if (opened.descriptor < 0 && opened.error != ErrorCode::fileNotFound) {
            throw ProgramError(opened.error, opened.path, opened.otherPath);
        }
        std::shared_ptr<const std::vector<uint8_t>> copy;
        if (opened.descriptor >= 0) {
            RecordFile file;  // closes the file also when a read fails
            file.descriptor = opened.descriptor;
            copy = std::make_shared<const std::vector<uint8_t>>(wholeFile(file.descriptor));
        }
        keptFiles()[name] = std::move(copy);
    }
}

RecordFile::RecordFile(RecordFile&& other) noexcept
    : descriptor(std::exchange(other.descriptor, -1)),
      recordLength(other.recordLength),
      memory(std::move(other.memory)) {}

RecordFile& RecordFile::operator=(RecordFile&& other) noexcept {
    if (this != &other) {
        closeDescriptor(descriptor);
        descriptor = std::exchange(other.descriptor, -1);
        recordLength = other.recordLength;
        memory = std::move(other.memory);
    }
    return *this;
}

RecordFile::~RecordFile() {
    closeDescriptor(descriptor);
}

std::optional<RecordFile> openRecordFileIfPresent(std::string_view dosName, int recordLength) {
    const auto& kept = keptFiles();
    if (const auto found = kept.find(dosName); found != kept.end()) {
        if (!found->second) {
            return std::nullopt;
        }
        RecordFile file;
        file.recordLength = recordLength;
        file.memory = found->second;
        return file;
    }
    const OpenedFile opened = openDatabaseFile(dosName);
    if (opened.descriptor < 0 && opened.error == ErrorCode::fileNotFound) {
        return std::nullopt;
    }
    if (opened.descriptor < 0) {
        throw ProgramError(opened.error, opened.path, opened.otherPath);
    }
    RecordFile file;
    file.descriptor = opened.descriptor;
    file.recordLength = recordLength;
    return file;
}

RecordFile openRecordFile(std::string_view dosName, int recordLength) {
    std::optional<RecordFile> file = openRecordFileIfPresent(dosName, recordLength);
    if (!file) {
        raiseError(ErrorCode::fileNotFound, hostPath(dosName));
    }
    return std::move(*file);
}

std::vector<uint8_t> readRecordBytes(const RecordFile& file, int32_t recordNumber) {
    if (recordNumber <= 0) {
        raiseError(ErrorCode::badRecordNumber);
    }
    if ((file.descriptor < 0 && !file.memory) || file.recordLength <= 0) {
        raiseError(ErrorCode::badFileNameOrNumber);
    }
    const size_t length = static_cast<size_t>(file.recordLength);
    std::vector<uint8_t> bytes(length, 0);
    const int64_t offset = static_cast<int64_t>(recordNumber - 1) * static_cast<int64_t>(length);
    if (file.memory) {
        copyFromMemory(*file.memory, bytes.data(), length, static_cast<size_t>(offset));
    } else {
        readAt(file.descriptor, bytes.data(), length, offset);
    }
    return bytes;
}

std::vector<uint8_t> readLeadingBytes(const RecordFile& file, size_t count) {
    if (file.descriptor < 0 && !file.memory) {
        raiseError(ErrorCode::badFileNameOrNumber);
    }
    std::vector<uint8_t> bytes(count, 0);
    bytes.resize(file.memory ? copyFromMemory(*file.memory, bytes.data(), count, 0)
                             : readAt(file.descriptor, bytes.data(), count, 0));
    return bytes;
}

int64_t fileByteSize(const RecordFile& file) {
    if (file.memory) {
        return static_cast<int64_t>(file.memory->size());
    }
    return systemFileSize(file.descriptor);
}

}  // namespace kinfolio
