#include "search/individual_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/search_test_fixture.h"

namespace kinfolio {
namespace {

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

}  // namespace
}  // namespace kinfolio
