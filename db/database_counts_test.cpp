/*
 * Checks the record counts at two levels: headerCount on literal header texts, then
 * readDatabaseCounts on files written to a test folder. The file tests start from one small
 * database and damage it step by step, comparing the error raised. Since the individuals file is
 * read before the marriages file, the order of the damage decides which error shows.
 */
#include "db/database_counts.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/test_database.h"

namespace kinfolio {
namespace {

// Person 1 is the husband in both families, which makes the two counts differ (3 and 2); a mix-up
// of the two files would therefore show.
FamilyDatabase threePeopleTwoFamilies() {
    FamilyDatabase database;
    database.people = {testPerson("Adam", "Kerr"), testPerson("Bea", "Lund", 'F'),
                       testPerson("Cora", "Mott", 'F')};
    database.families = {{1, 2, {}, {}, {}}, {1, 3, {}, {}, {}}};
    return database;
}

TEST(DatabaseCounts, HeaderCountReadsBytesTwoToEleven) {
    struct Row {
        std::string header;
        int32_t count;
    };
    using namespace std::string_literals;
    // The row with zero bytes needs the s suffix: without it the string would end at the first
    // zero byte and the rest of the header would be lost.
    const std::vector<Row> rows = {
        {"x      1234xxxxxxxxxx", 1234},
        {"x0000001234xxxxxxxxxx", 1234},
        {"x  12 34   xxxxxxxxxx", 1234},
        {"x1234\0\0\0\0\0\0xxxxxxxxxx"s, 1234},
        {"x          xxxxxxxxxx", 0},
        {"xNONE      xxxxxxxxxx", 0},
        {"x\t12\n34   xxxxxxxxxx", 1234},
        {"912345678909999999999", 1234567890},  // byte 1 and bytes 12 on are not read
        {"x    12.5  xxxxxxxxxx", 12},          // a halfway fraction goes to the even number
        {"x    13.5  xxxxxxxxxx", 14},
        {"x    -7    xxxxxxxxxx", -7},
        {"x     2E3  xxxxxxxxxx", 2000},
        {"x12A34     xxxxxxxxxx", 12},  // the number ends at the first other character
    };
    for (const Row& row : rows) {
        EXPECT_EQ(headerCount(row.header), row.count) << row.header;
    }
}

TEST(DatabaseCounts, CountBeyond32BitsIsAnOverflow) {
    // Ten nines fill all of bytes 2 to 11 and give 9999999999, above the limit of 2147483647.
    EXPECT_EQ(errorCodeOf([] { headerCount("x9999999999"); }), ErrorCode::overflow);
}

TEST(DatabaseCounts, ReadsBothCountsOfAWrittenDatabase) {
    const TestDatabase database(threePeopleTwoFamilies());
    // The folder string converts to a Database by its one-argument constructor.
    const DatabaseCounts counts = readDatabaseCounts(database.databaseDir);
    EXPECT_EQ(counts.individualCount, 3);
    EXPECT_EQ(counts.marriageCount, 2);
}

TEST(DatabaseCounts, DriveLetterNamesTheCurrentDirectory) {
    const TestDatabase database(threePeopleTwoFamilies());
    // The names become B:MARR2.DAT and A:INDIV2.DAT, with no directory in them, so they can be
    // found only through the current directory.
    const CurrentDirectory inDatabase(database.directory.path);
    EXPECT_EQ(readDatabaseCounts(Database("B:")).marriageCount, 2);
    EXPECT_EQ(readDatabaseCounts(Database("A:")).individualCount, 3);
}

TEST(DatabaseCounts, FileFailuresGiveTheirErrorNumbers) {
    TestDatabase database(threePeopleTwoFamilies());
    // The missing directory has to give 76 and not 53, which is kept for a missing file in a
    // directory that exists.
    EXPECT_EQ(errorCodeOf([&] { readDatabaseCounts(database.databaseDir + "NOWHERE\\"); }),
              ErrorCode::pathNotFound);

    std::vector<uint8_t> shortHeader = database.image.marriages;
    // One byte less than the 21 of a header. INDIV2.DAT is still whole here, so the reading gets
    // as far as MARR2.DAT and fails there.
    shortHeader.resize(20);
    writeBytes(database.databaseDir + "MARR2.DAT", shortHeader);
    database.written["MARR2.DAT"] = shortHeader;
    EXPECT_EQ(errorCodeOf([&] { readDatabaseCounts(database.databaseDir); }),
              ErrorCode::inputPastEnd);

    // MARR2.DAT is still short, but INDIV2.DAT is opened first, so its absence is the error
    // reported.
    database.removeFile("INDIV2.DAT");
    EXPECT_EQ(errorCodeOf([&] { readDatabaseCounts(database.databaseDir); }),
              ErrorCode::fileNotFound);
}

TEST(DatabaseCounts, UnreadableFileIsPermissionDenied) {
    const TestDatabase database(threePeopleTwoFamilies());
    const std::string path = database.databaseDir + "INDIV2.DAT";
    // Other users may pass through the directory, so the refusal comes from the mode 0 of the file
    // and not from the way to it.
    std::filesystem::permissions(database.directory.path, std::filesystem::perms::owner_all |
                                                              std::filesystem::perms::others_exec);
    ::chmod(path.c_str(), 0);
    // The root user is not held back by file modes, so the read has to be done as an ordinary user
    // for the error to appear.
    EXPECT_EQ(errorCodeAsOrdinaryUser([&] { readDatabaseCounts(database.databaseDir); }),
              errorNumber(ErrorCode::permissionDenied));
    ::chmod(path.c_str(), 0644);
}

}  // namespace
}  // namespace kinfolio
