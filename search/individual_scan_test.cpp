#include "search/individual_scan.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "search/search_test_fixture.h"
#include "ui/key_codes.h"

namespace kinfolio {
namespace {

// Stores a count into the header of INDIV2.DAT the way the writer stores it.
void storeIndividualCount(DatabaseImage& image, long count) {
    char digits[16];
    std::snprintf(digits, sizeof digits, " %10ld", count);
    std::copy_n(digits, 11, image.individuals.begin());
}

FamilyDatabase manyPeople(int count) {
    FamilyDatabase database;
    for (int i = 1; i <= count; ++i) {
        database.people.push_back(testPerson("Given" + std::to_string(i % 37),
                                             "Surname" + std::to_string(i % 11),
                                             i % 2 ? 'M' : 'F'));
        database.people.back().birth.date = testDate(1 + i % 28, 1 + i % 12, 1700 + i);
    }
    return database;
}

// The scan reads through its own handle a block at a time: every record, across the block
// boundaries and past the end of the file, must come out as readIndividual reads it.
TEST(IndividualScan, ReadsEveryRecordAsReadIndividualDoes) {
    const TestDatabase db(manyPeople(2 * scanBlockRecords + 90));
    IndividualScan scan = openIndividualScan(db.databaseDir);
    EXPECT_EQ(scan.count, 2 * scanBlockRecords + 90);
    IndividualRecord scanned;
    IndividualRecord direct;
    for (int32_t rin : {1, 255, 256, 257, 2, 511, 512, 513, 601, 602, 700, 1, 300}) {
        scanned = readScannedIndividual(scan, rin);
        direct = readIndividual(db.databaseDir, rin);
        EXPECT_EQ(scanned, direct) << rin;
        EXPECT_EQ(isPastStoredIndividuals(scan, rin), rin > 602) << rin;
    }
    EXPECT_EQ(errorCodeOf([&] { scanned = readScannedIndividual(scan, 0); }),
              ErrorCode::badRecordNumber);
}

struct CountCase {
    const char* name;
    long count;
    std::vector<int> keys;
    int32_t result;
    std::vector<int> offered;
};

// The scan takes the count from the header, whatever the file holds.
TEST(IndividualScan, TheHeaderCountBoundsTheScan) {
    const std::vector<CountCase> cases = {
        {"a count below the records stored", 3, keyScript({"smith", keyF1, 'n', 'y'}), 0, {2}},
        {"records past the end read as empty individuals",
         10,
         keyScript({keyF1, 'n', 'y', 'n', 'y', 'n', 'y', 'n', 'y', 'n',
                    'y',   'n', 'y', 'n', 'y', 'n', 'y', 'n', 'y', 'y'}),
         10,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"a huge count past the end of the file",
         2147483647L,
         keyScript({"smith", keyF1, 'n', 'y', 'n', 'y', 'n', 'y'}),
         0,
         {2, 4, 7}},
    };
    for (const CountCase& c : cases) {
        DatabaseImage image = buildDatabaseImage(searchPeople());
        storeIndividualCount(image, c.count);
        const TestDatabase db(image);
        RecordingConsole console;
        console.addKeys(c.keys);
        IndividualRecord record;
        EXPECT_EQ(runSearch(console, db.databaseDir, record), c.result) << c.name;
        EXPECT_EQ(offeredRins(console), c.offered) << c.name;
        if (c.result > 0) {
            EXPECT_EQ(record, imageIndividual(db.image, c.result)) << c.name;
        }
    }
}

}  // namespace
}  // namespace kinfolio
