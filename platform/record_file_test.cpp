#include "platform/record_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/test_database.h"

namespace kinfolio {
namespace {

// A file of two whole 4-byte records and a last record cut short: 1 2 3 4 | 5 6 7 8 | 9 10.
struct ShortFile {
    ShortFile() {
        writeBytes(path(), bytes);
        ::mkfifo((directory.path + "/PIPE.DAT").c_str(), 0600);
    }
    // Runs before the members are destroyed, so directory and the file in it are still there to be
    // compared.
    ~ShortFile() { EXPECT_EQ(fileBytes(path()), bytes) << "the file was changed"; }
    std::string path() const { return directory.path + "/RECORDS.DAT"; }

    TemporaryDirectory directory;
    std::vector<uint8_t> bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
};

TEST(RecordFile, ReadsWhatTheFileHoldsAtAnOffset) {
    const ShortFile file;
    const RecordFile records = openRecordFile(file.path());
    struct Row {
        uint64_t offset;
        size_t held;
        std::vector<uint8_t> bytes;  // four bytes, 0xEE where the file holds none
    };
    const std::vector<Row> rows = {
        {0, 4, {1, 2, 3, 4}},
        {4, 4, {5, 6, 7, 8}},
        {8, 2, {9, 10, 0xEE, 0xEE}},
        {12, 0, {0xEE, 0xEE, 0xEE, 0xEE}},
        {UINT64_MAX - 2, 0, {0xEE, 0xEE, 0xEE, 0xEE}},
    };
    for (const Row& row : rows) {
        std::vector<uint8_t> bytes(4, 0xEE);
        EXPECT_EQ(readBytesAt(records, row.offset, bytes), row.held) << row.offset;
        EXPECT_EQ(bytes, row.bytes) << row.offset;
    }
    EXPECT_EQ(readLeadingBytes(records, 3), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(readLeadingBytes(records, 21).size(), 10U);
    EXPECT_EQ(fileByteSize(records), 10);
}

TEST(RecordFile, OpenFailuresGiveTheirErrorNumbers) {
    const ShortFile file;
    const std::string dir = file.directory.path;
    const std::vector<std::pair<std::string, ErrorCode>> rows = {
        {dir + "/MISSING.DAT", ErrorCode::fileNotFound},
        {dir + "/MISSING/RECORDS.DAT", ErrorCode::pathNotFound},
        {dir + "/RECORDS.DAT/X.DAT",
         ErrorCode::pathNotFound},                       // a file where a directory should be
        {dir, ErrorCode::pathFileAccess},                // a directory is no record file
        {dir + "/PIPE.DAT", ErrorCode::pathFileAccess},  // and a pipe is refused, not waited on
    };
    for (const auto& [name, code] : rows) {
        EXPECT_EQ(errorCodeOf([&] { openRecordFile(name); }), code) << name;
    }
    EXPECT_FALSE(openRecordFileIfPresent(dir + "/MISSING.DAT").has_value());
    EXPECT_EQ(errorCodeOf([&] { openRecordFileIfPresent(dir + "/MISSING/X.DAT"); }),
              ErrorCode::pathNotFound);
}

// A folder that holds a name in two cases holds two files the readers could take: whichever case
// is asked for, the open is refused naming both, also by the open that lets a file be missing (as
// a whole database is read into memory).
TEST(RecordFile, NameInTwoCasesIsRefusedNamingBoth) {
    const ShortFile file;
    const std::string dir = file.directory.path;
    writeBytes(dir + "/records.dat", {1});
    for (const std::string name : {"RECORDS.DAT", "records.dat", "Records.Dat"}) {
        for (const bool mayBeMissing : {false, true}) {
            try {
                if (mayBeMissing) {
                    openRecordFileIfPresent(dir + "/" + name);
                } else {
                    openRecordFile(dir + "/" + name);
                }
                ADD_FAILURE() << name << " was opened";
            } catch (const ProgramError& error) {
                EXPECT_EQ(error.code, ErrorCode::pathFileAccess);
                EXPECT_EQ(error.path, dir + "/RECORDS.DAT");
                EXPECT_EQ(error.otherPath, dir + "/records.dat");
            }
        }
    }
    std::filesystem::remove(dir + "/records.dat");
}

TEST(RecordFile, UnreadableFileIsPermissionDenied) {
    const ShortFile file;
    std::filesystem::permissions(file.directory.path, std::filesystem::perms::owner_all |
                                                          std::filesystem::perms::others_exec);
    ::chmod(file.path().c_str(), 0);
    EXPECT_EQ(errorCodeAsOrdinaryUser([&] { openRecordFile(file.path()); }),
              errorNumber(ErrorCode::permissionDenied));
    ::chmod(file.path().c_str(), 0644);
}

TEST(RecordFile, MovedFileKeepsItsDescriptor) {
    const ShortFile file;
    RecordFile first = openRecordFile(file.path());
    RecordFile second = std::move(first);
    EXPECT_EQ(first.descriptor, -1);
    std::vector<uint8_t> bytes(4, 0);
    EXPECT_EQ(readBytesAt(second, 4, bytes), 4U);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{5, 6, 7, 8}));
    EXPECT_EQ(errorCodeOf([&] { readBytesAt(first, 0, bytes); }), ErrorCode::badFileNameOrNumber);
}

}  // namespace
}  // namespace kinfolio
