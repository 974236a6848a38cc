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
    ~ShortFile() { EXPECT_EQ(fileBytes(path()), bytes) << "the file was changed"; }
    std::string path() const { return directory.path + "/RECORDS.DAT"; }

    TemporaryDirectory directory;
    std::vector<uint8_t> bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
};

TEST(RecordFile, RecordsPastTheEndReadAsZeroBytes) {
    const ShortFile file;
    const RecordFile records = openRecordFile(file.path(), 4);
    EXPECT_EQ(readRecordBytes(records, 1), (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(readRecordBytes(records, 2), (std::vector<uint8_t>{5, 6, 7, 8}));
    EXPECT_EQ(readRecordBytes(records, 3), (std::vector<uint8_t>{9, 10, 0, 0}));
    EXPECT_EQ(readRecordBytes(records, 4), (std::vector<uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(readRecordBytes(records, INT32_MAX), (std::vector<uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(readLeadingBytes(records, 3), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(readLeadingBytes(records, 21).size(), 10U);
}

TEST(RecordFile, RecordNumbersOfZeroOrLessAreRefused) {
    const ShortFile file;
    const RecordFile records = openRecordFile(file.path(), 4);
    for (int32_t number : {0, -1, INT32_MIN}) {
        EXPECT_EQ(errorCodeOf([&] { readRecordBytes(records, number); }),
                  ErrorCode::badRecordNumber)
            << number;
    }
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
        EXPECT_EQ(errorCodeOf([&] { openRecordFile(name, 4); }), code) << name;
    }
    EXPECT_FALSE(openRecordFileIfPresent(dir + "/MISSING.DAT", 4).has_value());
    EXPECT_EQ(errorCodeOf([&] { openRecordFileIfPresent(dir + "/MISSING/X.DAT", 4); }),
              ErrorCode::pathNotFound);
}

// A folder that holds a name in two cases holds two files the readers could take: whichever case
// is asked for, the open is refused naming both, as it is when the files are read whole first.
TEST(RecordFile, NameInTwoCasesIsRefusedNamingBoth) {
    const ShortFile file;
    const std::string dir = file.directory.path;
    writeBytes(dir + "/records.dat", {1});
    for (const std::string name : {"RECORDS.DAT", "records.dat", "Records.Dat"}) {
        for (const bool whole : {false, true}) {
            try {
                if (whole) {
                    keepFilesInMemory({dir + "/" + name});
                } else {
                    openRecordFile(dir + "/" + name, 4);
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
    EXPECT_EQ(errorCodeAsOrdinaryUser([&] { openRecordFile(file.path(), 4); }),
              errorNumber(ErrorCode::permissionDenied));
    ::chmod(file.path().c_str(), 0644);
}

TEST(RecordFile, MovedFileKeepsItsDescriptor) {
    const ShortFile file;
    RecordFile first = openRecordFile(file.path(), 4);
    RecordFile second = std::move(first);
    EXPECT_EQ(first.descriptor, -1);
    EXPECT_EQ(readRecordBytes(second, 2), (std::vector<uint8_t>{5, 6, 7, 8}));
    EXPECT_EQ(errorCodeOf([&] { readRecordBytes(first, 1); }), ErrorCode::badFileNameOrNumber);
}

}  // namespace
}  // namespace kinfolio
