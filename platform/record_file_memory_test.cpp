// Database files kept in memory: read once, then served from the copy with the same answers as
// the file gave.

#include <gtest/gtest.h>

#include <filesystem>

#include "base/program_error.h"
#include "platform/record_file.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/test_database.h"

namespace kinfolio {
namespace {

TEST(RecordFileInMemory, KeptFileIsReadOnceAndAnswersAsTheFileDid) {
    const TemporaryDirectory directory;
    const std::string kept = directory.file("KEPT.DAT");
    const std::string missing = directory.file("MISSING.DAT");
    writeBytes(kept, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    keepFilesInMemory({kept, missing});

    // Changed and then removed after it was kept: the program goes on reading what it read.
    writeBytes(kept, {0, 0, 0, 0});
    std::filesystem::remove(kept);
    const RecordFile records = openRecordFile(kept, 4);
    EXPECT_EQ(readRecordBytes(records, 2), (std::vector<uint8_t>{5, 6, 7, 8}));
    EXPECT_EQ(readRecordBytes(records, 3), (std::vector<uint8_t>{9, 10, 0, 0}));
    EXPECT_EQ(readRecordBytes(records, 9), (std::vector<uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(readLeadingBytes(records, 3), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(fileByteSize(records), 10);
    EXPECT_EQ(errorCodeOf([&] { readRecordBytes(records, 0); }), ErrorCode::badRecordNumber);

    // A file that was missing stays missing, also once it exists.
    writeBytes(missing, {1, 2, 3, 4});
    EXPECT_FALSE(openRecordFileIfPresent(missing, 4).has_value());
}

TEST(RecordFileInMemory, AFileThatCannotBeReadIsReportedWhenKept) {
    const TemporaryDirectory directory;
    std::filesystem::create_directory(directory.file("FOLDER.DAT"));
    EXPECT_EQ(errorCodeOf([&] { keepFilesInMemory({directory.file("FOLDER.DAT")}); }),
              ErrorCode::pathFileAccess);
}

}  // namespace
}  // namespace kinfolio
