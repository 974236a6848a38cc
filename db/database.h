#pragma once
// Database: the four files of one database, and the one place that turns a record number into a
// read.
//
// A database lives in a folder: the DOS prefix ("A:", "C:\PAF\DATA\", a typed location) that is
// joined directly in front of each file name. Every reader of db/ and search/ takes the Database
// and asks it for a file; the file is opened for that read and closed after it, so the program
// sees each change of the files at once. A database can also be held in memory (inMemory,
// loadDatabase): the same calls then read the bytes it holds, with the same results for records
// past the end, short records and bad record numbers.

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "db/database_files.h"
#include "platform/record_file.h"

namespace kinfolio {

enum class DatabaseFile { individuals, marriages, names, notes };

// The bytes of the four files, in the order of DatabaseFile; a file that is not there is empty
// (std::nullopt).
using DatabaseBytes = std::array<std::optional<std::vector<uint8_t>>, 4>;

// A database held in memory: the bytes of its files, and the texts of its name store, which the
// name store reads from them once, at the first name read of any copy of the Database, on any
// thread (db/name_store.cpp). Neither ever changes after that, so whatever points into them is
// good for as long as a Database holds them.
struct HeldDatabase {
    DatabaseBytes files;
    mutable std::once_flag nameTextsRead;
    mutable std::vector<std::string> nameTexts;  // by record number - 1
};

// Record recordNumber (from 1) of a file of records as long as `record`, from the file's bytes:
// record k holds bytes (k - 1) * length to k * length - 1, and the part of it that lies past the
// end of the file reads as zero bytes (the missing part of a short last record too), so its links
// end every chain. A record number of 0 or less raises error 63. This is the one place where a
// record number becomes bytes: the files on disk and in memory, the writer's images and the dump
// are all read through it.
void copyRecord(std::span<const uint8_t> file, int32_t recordNumber, std::span<uint8_t> record);

// One file of the database, open for reading fixed-length records.
class DatabaseFileReader {
  public:
    // Record recordNumber (from 1) whole, as copyRecord gives it; a read failure raises 57.
    std::vector<uint8_t> record(int32_t recordNumber) const;
    // The same into bytes, which is as long as a record.
    void recordInto(int32_t recordNumber, std::span<uint8_t> bytes) const;
    // The first count bytes of the file (fewer when the file is shorter).
    std::vector<uint8_t> leadingBytes(size_t count) const;
    // The size of the file in bytes; -1 when it cannot be learned.
    int64_t byteSize() const;

  private:
    friend class Database;
    DatabaseFileReader(RecordFile file, int recordLength);
    DatabaseFileReader(std::shared_ptr<const std::vector<uint8_t>> bytes, int recordLength);

    std::optional<RecordFile> file_;
    std::shared_ptr<const std::vector<uint8_t>> bytes_;
    int recordLength_;
};

class Database {
  public:
    Database() = default;
    // The database whose files are found by joining folder in front of their names. A folder
    // names its database, so a folder converts to one.
    Database(std::string folder)
        : folder_(std::move(folder)) {}  // NOLINT(google-explicit-constructor)

    // The prefix of the file names.
    const std::string& folder() const { return folder_; }
    // The DOS name of one file, the folder joined in front of its name.
    std::string fileName(DatabaseFile file) const;
    std::array<std::string, 4> fileNames() const;

    // Opens one file for reading records of recordLength bytes. A missing file raises error 53, a
    // missing directory 76, no permission 70, too many open files 67; anything but an ordinary
    // file and any other failure raise 75.
    DatabaseFileReader open(DatabaseFile file, int recordLength) const;
    // As open, but a missing file (in a directory that exists) gives no reader instead of 53.
    std::optional<DatabaseFileReader> openIfPresent(DatabaseFile file, int recordLength) const;
    // One record of one file: open, read, closed again.
    std::vector<uint8_t> readRecord(DatabaseFile file, int recordLength,
                                    int32_t recordNumber) const;
    // The same into bytes, which is as long as a record; a database held in memory copies the
    // record without opening anything.
    void readRecordInto(DatabaseFile file, int32_t recordNumber, std::span<uint8_t> bytes) const;

    // What a database held in memory holds (null for one on disk), shared by its copies.
    const HeldDatabase* held() const { return memory_.get(); }

    // A database of the bytes given; nothing is read from disk. The folder only names the files.
    static Database inMemory(DatabaseBytes files, std::string folder = {});

  private:
    std::string folder_;
    std::shared_ptr<const HeldDatabase> memory_;  // set for a database held in memory
};

// The records of a file that a number can address (db/record_coding.h): a stored RIN or NoteRef
// up to 32767 reads record 32768, a MarriageRecNo or NameRef up to 32766 record 32767. Whatever
// a file holds past them can never be read through a link.
int32_t addressableRecords(DatabaseFile file);

// The bytes of a file that a database held in memory keeps: its addressable records, however
// large the file is.
size_t heldFileBytes(DatabaseFile file, int recordLength, int64_t fileSize);

// The four files of the folder read once, one after the other, into a database held in memory,
// each as far as its addressable records reach (the rest reads as it does past the end of a file:
// zero bytes): the one place where a database is read into memory. Raises what open raises; a
// missing notes file is a database without notes.
Database loadDatabase(std::string folder);

}  // namespace kinfolio
