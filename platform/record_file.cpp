#include "platform/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <utility>

#include "base/program_error.h"
#include "platform/dos_path.h"

namespace kinfolio {

namespace {

bool parentDirectoryExists(const std::string& path) {
    const size_t slash = path.rfind('/');
    std::string parent = slash == std::string::npos ? "." : path.substr(0, slash);
    if (parent.empty())
        parent = "/";
    struct stat info {};
    return ::stat(parent.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

ErrorCode openErrorCode(int error, const std::string& path) {
    switch (error) {
        case ENOENT:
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

// Opens without waiting (a named pipe must not hang the program) and accepts ordinary files only.
struct OpenedFile {
    int descriptor = -1;  // -1 when the file could not be opened
    ErrorCode error{};
    std::string path;  // the file's path here, for the message of a failure
};

OpenedFile openDatabaseFile(std::string_view dosName) {
    const std::string path = hostPath(dosName);
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0)
        return {-1, openErrorCode(errno, path), path};
    struct stat info {};
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(descriptor);
        return {-1, ErrorCode::pathFileAccess, path};
    }
    return {descriptor, {}, path};
}

// Reads up to count bytes from offset; fewer only at the end of the file.
size_t readAt(int descriptor, uint8_t* buffer, size_t count, off_t offset) {
    size_t done = 0;
    while (done < count) {
        const ssize_t got =
            ::pread(descriptor, buffer + done, count - done, offset + static_cast<off_t>(done));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            raiseError(ErrorCode::deviceIo);
        }
        if (got == 0)
            break;
        done += static_cast<size_t>(got);
    }
    return done;
}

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
            readAt(descriptor, bytes.data() + done, readChunk, static_cast<off_t>(done));
        bytes.resize(done + got);
        if (got < readChunk)
            return bytes;
    }
}

// Copies count bytes from offset of the file in memory; past its end the bytes stay zero.
size_t copyFromMemory(const std::vector<uint8_t>& file, uint8_t* buffer, size_t count,
                      size_t offset) {
    if (offset >= file.size())
        return 0;
    const size_t available = std::min(count, file.size() - offset);
    std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(offset), available, buffer);
    return available;
}

}  // namespace

void keepFilesInMemory(const std::vector<std::string>& dosNames) {
    for (const std::string& name : dosNames) {
        const OpenedFile opened = openDatabaseFile(name);
        if (opened.descriptor < 0 && opened.error != ErrorCode::fileNotFound)
            raiseError(opened.error, opened.path);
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
        if (descriptor >= 0)
            ::close(descriptor);
        descriptor = std::exchange(other.descriptor, -1);
        recordLength = other.recordLength;
        memory = std::move(other.memory);
    }
    return *this;
}

RecordFile::~RecordFile() {
    if (descriptor >= 0)
        ::close(descriptor);
}

std::optional<RecordFile> openRecordFileIfPresent(std::string_view dosName, int recordLength) {
    const auto& kept = keptFiles();
    if (const auto found = kept.find(dosName); found != kept.end()) {
        if (!found->second)
            return std::nullopt;
        RecordFile file;
        file.recordLength = recordLength;
        file.memory = found->second;
        return file;
    }
    const OpenedFile opened = openDatabaseFile(dosName);
    if (opened.descriptor < 0 && opened.error == ErrorCode::fileNotFound)
        return std::nullopt;
    if (opened.descriptor < 0)
        raiseError(opened.error, opened.path);
    RecordFile file;
    file.descriptor = opened.descriptor;
    file.recordLength = recordLength;
    return file;
}

RecordFile openRecordFile(std::string_view dosName, int recordLength) {
    std::optional<RecordFile> file = openRecordFileIfPresent(dosName, recordLength);
    if (!file)
        raiseError(ErrorCode::fileNotFound, hostPath(dosName));
    return std::move(*file);
}

std::vector<uint8_t> readRecordBytes(const RecordFile& file, int32_t recordNumber) {
    if (recordNumber <= 0)
        raiseError(ErrorCode::badRecordNumber);
    if ((file.descriptor < 0 && !file.memory) || file.recordLength <= 0)
        raiseError(ErrorCode::badFileNameOrNumber);
    const size_t length = static_cast<size_t>(file.recordLength);
    std::vector<uint8_t> bytes(length, 0);
    const off_t offset = static_cast<off_t>(recordNumber - 1) * static_cast<off_t>(length);
    if (file.memory)
        copyFromMemory(*file.memory, bytes.data(), length, static_cast<size_t>(offset));
    else
        readAt(file.descriptor, bytes.data(), length, offset);
    return bytes;
}

std::vector<uint8_t> readLeadingBytes(const RecordFile& file, size_t count) {
    if (file.descriptor < 0 && !file.memory)
        raiseError(ErrorCode::badFileNameOrNumber);
    std::vector<uint8_t> bytes(count, 0);
    bytes.resize(file.memory ? copyFromMemory(*file.memory, bytes.data(), count, 0)
                             : readAt(file.descriptor, bytes.data(), count, 0));
    return bytes;
}

int64_t fileByteSize(const RecordFile& file) {
    if (file.memory)
        return static_cast<int64_t>(file.memory->size());
    struct stat info {};
    if (::fstat(file.descriptor, &info) != 0)
        return -1;
    return static_cast<int64_t>(info.st_size);
}

}  // namespace kinfolio
