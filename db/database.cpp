/*
 * Turns record numbers into byte offsets and reads fixed-length records, either from files opened
 * for the occasion or from byte vectors held in memory. Both sources go through fillRecord, which
 * checks the number, computes the offset and pads with zeros, so they differ only in how bytes are
 * fetched. A Database picks its source by whether memory_ is set, and the readers it hands out
 * carry that choice on. loadDatabase links the two: it reads a folder through an on-disk Database
 * and passes the bytes to Database::inMemory.
 */
#include "db/database.h"

#include <algorithm>
#include <utility>

#include "base/program_error.h"
#include "db/individual_record.h"
#include "db/marriage_record.h"
#include "db/name_store.h"
#include "db/notes.h"
#include "platform/dos_path.h"

namespace kinfolio {

DatabaseFileReader::DatabaseFileReader(RecordFile file, int recordLength)
    : file_(std::move(file)), recordLength_(recordLength) {}

DatabaseFileReader::DatabaseFileReader(std::shared_ptr<const std::vector<uint8_t>> bytes,
                                       int recordLength)
    : bytes_(std::move(bytes)), recordLength_(recordLength) {}

namespace {

// Record recordNumber into record, from the bytes that fetch(offset, bytes) copies from the file
// at an offset (it gives how many the file holds there).
template <typename Fetch>
void fillRecord(int32_t recordNumber, std::span<uint8_t> record, Fetch&& fetch) {
    if (recordNumber <= 0) {
        raiseError(ErrorCode::badRecordNumber);
    }
    // The product is taken in 64 bits because it can pass 32: record 2147483647 of 4 bytes starts
    // at 8589934584. The subtraction cannot overflow, since numbers below 1 were refused above.
    const uint64_t offset = static_cast<uint64_t>(recordNumber - 1) * record.size();
    const size_t present = std::min(fetch(offset, record), record.size());
    // With 4-byte records in a 10-byte file, record 3 starts at 8 and gets 2 bytes, so its last 2
    // are cleared here. Without this, a reused buffer would keep bytes of an earlier record.
    std::fill(record.begin() + static_cast<std::ptrdiff_t>(present), record.end(), uint8_t{0});
}

}  // namespace

void copyRecord(std::span<const uint8_t> file, int32_t recordNumber, std::span<uint8_t> record) {
    fillRecord(recordNumber, record, [&](uint64_t offset, std::span<uint8_t> bytes) -> size_t {
        // Must come before the subtraction below, which is unsigned and would wrap to a huge
        // length for an offset past the end.
        if (offset >= file.size()) {
            return 0;
        }
        const size_t present = std::min(bytes.size(), file.size() - static_cast<size_t>(offset));
        std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(offset), present, bytes.begin());
        return present;
    });
}

void DatabaseFileReader::recordInto(int32_t recordNumber, std::span<uint8_t> bytes) const {
    // Each constructor sets just one of file_ and bytes_, so an empty file_ means that the bytes
    // are in memory.
    if (file_) {
        fillRecord(recordNumber, bytes, [&](uint64_t offset, std::span<uint8_t> into) {
            return readBytesAt(*file_, offset, into);
        });
    } else {
        copyRecord(*bytes_, recordNumber, bytes);
    }
}

std::vector<uint8_t> DatabaseFileReader::record(int32_t recordNumber) const {
    if (recordNumber <= 0) {
        raiseError(ErrorCode::badRecordNumber);
    }
    std::vector<uint8_t> record(static_cast<size_t>(recordLength_), 0);
    recordInto(recordNumber, record);
    return record;
}

std::vector<uint8_t> DatabaseFileReader::leadingBytes(size_t count) const {
    if (file_) {
        return readLeadingBytes(*file_, count);
    }
    const size_t present = std::min(count, bytes_->size());
    return {bytes_->begin(), bytes_->begin() + static_cast<std::ptrdiff_t>(present)};
}

int64_t DatabaseFileReader::byteSize() const {
    return file_ ? fileByteSize(*file_) : static_cast<int64_t>(bytes_->size());
}

std::string Database::fileName(DatabaseFile file) const {
    // No separator is added: a folder "C:\DATA" without its final backslash would give
    // "C:\DATAINDIV2.DAT".
    return folder_ + std::string(databaseFileNames[static_cast<size_t>(file)]);
}

std::array<std::string, 4> Database::fileNames() const {
    return {fileName(DatabaseFile::individuals), fileName(DatabaseFile::marriages),
            fileName(DatabaseFile::names), fileName(DatabaseFile::notes)};
}

std::optional<DatabaseFileReader> Database::openIfPresent(DatabaseFile file,
                                                          int recordLength) const {
    if (memory_) {
        const std::optional<std::vector<uint8_t>>& bytes =
            memory_->files[static_cast<size_t>(file)];
        if (!bytes) {
            return std::nullopt;
        }
        // Shares the ownership of the whole database, pointing at the one file.
        return DatabaseFileReader(std::shared_ptr<const std::vector<uint8_t>>(memory_, &*bytes),
                                  recordLength);
    }
    std::optional<RecordFile> opened = openRecordFileIfPresent(fileName(file));
    if (!opened) {
        return std::nullopt;
    }
    return DatabaseFileReader(std::move(*opened), recordLength);
}

DatabaseFileReader Database::open(DatabaseFile file, int recordLength) const {
    if (!memory_) {
        return DatabaseFileReader(openRecordFile(fileName(file)), recordLength);
    }
    std::optional<DatabaseFileReader> reader = openIfPresent(file, recordLength);
    if (!reader) {
        raiseError(ErrorCode::fileNotFound, hostPath(fileName(file)));
    }
    return std::move(*reader);
}

std::vector<uint8_t> Database::readRecord(DatabaseFile file, int recordLength,
                                          int32_t recordNumber) const {
    return open(file, recordLength).record(recordNumber);
}

void Database::readRecordInto(DatabaseFile file, int32_t recordNumber,
                              std::span<uint8_t> bytes) const {
    // The length of the buffer also sets where the record starts, so a buffer of another size
    // would read from the wrong offset.
    const auto recordLength = static_cast<int>(bytes.size());
    if (!memory_) {
        open(file, recordLength).recordInto(recordNumber, bytes);
        return;
    }
    const std::optional<std::vector<uint8_t>>& held = memory_->files[static_cast<size_t>(file)];
    if (!held) {
        // Never returns here, as openIfPresent finds the same empty entry; so held has a value
        // when it is dereferenced below.
        open(file, recordLength);  // raises as for a file that is not there
    }
    copyRecord(*held, recordNumber, bytes);
}

Database Database::inMemory(DatabaseBytes files, std::string folder) {
    Database database(std::move(folder));
    // HeldDatabase contains a once_flag, which can be neither copied nor moved, so it is built in
    // place and only the files are moved in.
    auto held = std::make_shared<HeldDatabase>();
    held->files = std::move(files);
    database.memory_ = std::move(held);
    return database;
}

int32_t addressableRecords(DatabaseFile file) {
    switch (file) {
        case DatabaseFile::individuals:
        case DatabaseFile::notes:
            return 32768;
        case DatabaseFile::marriages:
        case DatabaseFile::names:
            break;
    }
    return 32767;
}

size_t heldFileBytes(DatabaseFile file, int recordLength, int64_t fileSize) {
    const auto addressable =
        static_cast<int64_t>(addressableRecords(file)) * static_cast<int64_t>(recordLength);
    // With 4-byte individual records the limit is 32768 * 4 = 131072 bytes: a 10-byte file keeps
    // 10, a 16 MiB one 131072.
    return static_cast<size_t>(std::clamp<int64_t>(fileSize, 0, addressable));
}

Database loadDatabase(std::string folder) {
    // In the order of DatabaseFile, because one index below picks the file, its length and its
    // place in files.
    constexpr std::array<int, 4> recordLengths = {individualRecordLength, marriageRecordLength,
                                                  nameNodeLength, noteBlockLength};
    const Database onDisk(folder);
    DatabaseBytes files;
    for (size_t index = 0; index < files.size(); ++index) {
        const auto file = static_cast<DatabaseFile>(index);
        // The record length of 1 plays no part, since only byteSize and leadingBytes are called. A
        // missing file leaves its entry empty, unlike a file of no bytes, so a later open raises
        // fileNotFound.
        const std::optional<DatabaseFileReader> reader = onDisk.openIfPresent(file, 1);
        if (reader) {
            const int64_t size = reader->byteSize();
            // Checked before heldFileBytes, which would clamp -1 to 0 and make an unreadable size
            // look like an empty file.
            if (size < 0) {
                raiseError(ErrorCode::deviceIo);
            }
            files[index] = reader->leadingBytes(heldFileBytes(file, recordLengths[index], size));
        }
    }
    return Database::inMemory(std::move(files), std::move(folder));
}

}  // namespace kinfolio
