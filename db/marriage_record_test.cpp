/*
 * Checks the marriage layout on bytes in memory, then readMarriage on databases written to disk.
 * The first test decodes a patterned record and encodes it again; the others cover the step from
 * marriage number to record number, including the header record, numbers past the end of the file
 * and numbers that have no record.
 */
#include "db/marriage_record.h"

#include <gtest/gtest.h>

#include <numeric>

#include "tests/support/test_database.h"

namespace kinfolio {
namespace {

using MarriageBytes = std::array<uint8_t, marriageRecordLength>;

TEST(MarriageRecord, FieldsAtTheirOffsets) {
    MarriageBytes bytes{};
    // The last byte is 200 + 27 = 227, so the pattern does not wrap.
    std::iota(bytes.begin(), bytes.end(), uint8_t{200});  // byte k holds 200 + k
    // The two spouses and the first child get small positive values in place of the pattern; their
    // high bytes are zero.
    bytes[0] = 12, bytes[1] = 0, bytes[2] = 13, bytes[3] = 0, bytes[4] = 14, bytes[5] = 0;
    // 0 + 128 * 256 = 32768, which as a signed word is -32768, the lowest value a link can hold.
    bytes[23] = 0, bytes[24] = 128;
    const MarriageRecord record = decodeMarriage(bytes);
    EXPECT_EQ(record.husband, 12);
    EXPECT_EQ(record.wife, 13);
    EXPECT_EQ(record.firstChild, 14);
    EXPECT_EQ(record.marriageDate, (PackedDate{206, 207, 208, 209}));
    // Level 1 is 210 + 211 * 256 = 54226, stored as -11310; the casts bring the expected values
    // into the same signed range.
    EXPECT_EQ(
        record.marriagePlace,
        (PlaceRefs{static_cast<int16_t>(210 | 211 << 8), static_cast<int16_t>(212 | 213 << 8),
                   static_cast<int16_t>(214 | 215 << 8), static_cast<int16_t>(216 | 217 << 8)}));
    EXPECT_EQ(record.auxBytes, (std::array<uint8_t, 3>{218, 219, 220}));
    EXPECT_EQ(record.auxWord, static_cast<int16_t>(221 | 222 << 8));
    EXPECT_EQ(record.husbandNextMarriage, -32768);
    EXPECT_EQ(record.wifeNextMarriage, static_cast<int16_t>(225 | 226 << 8));
    EXPECT_EQ(record.auxChar, 227);
    EXPECT_EQ(encodeMarriage(record), bytes);
}

TEST(MarriageRecord, ReadsRecordNumberPlusOne) {
    FamilyDatabase family;
    family.people = {testPerson("Ole", "Berg"), testPerson("Kari", "Dahl", 'F'),
                     testPerson("Per", "Berg")};
    // Husband RIN 1, wife RIN 2, one child RIN 3; being the first in the list, this is marriage 1.
    family.families = {{1, 2, {3}, packDate({1880, 6, 2, qualifierNone}), {}}};
    const TestDatabase database(family);

    MarriageRecord record = readMarriage(database.databaseDir, 1);
    EXPECT_EQ(record.husband, 1);
    EXPECT_EQ(record.wife, 2);
    EXPECT_EQ(record.firstChild, 3);
    EXPECT_EQ(formatDate(record.marriageDate), " 2 Jun 1880");

    // Marriage 0 is the header record: its bytes are no marriage.
    record = readMarriage(database.databaseDir, 0);
    EXPECT_EQ(record.husband, 0x2020);  // the leading blanks of the count

    // Record 901 would start at byte 900 * 28 = 25200, far past the end, so it reads as zero
    // bytes.
    record = readMarriage(database.databaseDir, 900);
    EXPECT_EQ(record, MarriageRecord{});
}

TEST(MarriageRecord, NumbersWithoutARecordAreRefused) {
    FamilyDatabase family;
    family.people = {testPerson("Ole", "Berg")};
    family.families = {{1, 0, {}, {}, {}}};
    TestDatabase database(family);
    MarriageRecord chained = imageMarriage(database.image, 1);
    // The bad number is planted as a stored link, so the test follows the path a damaged chain
    // would take.
    chained.husbandNextMarriage = -32768;
    storeMarriage(database.image, 1, chained);
    database.rewrite();

    MarriageRecord record = readMarriage(database.databaseDir, 1);
    // An assertion that stops the test, since the loop below takes this value as its first case.
    ASSERT_EQ(record.husbandNextMarriage, -32768);
    // 32767 + 1 in 16 bits is -32768: no record either.
    for (MarriageRecNo number :
         {record.husbandNextMarriage, MarriageRecNo{-1}, MarriageRecNo{32767}}) {
        EXPECT_EQ(errorCodeOf([&] { record = readMarriage(database.databaseDir, number); }),
                  ErrorCode::badRecordNumber)
            << "marriage " << number;
    }
    // 32766 is the last number with a record (here past the end of the file).
    record = readMarriage(database.databaseDir, 32766);
    EXPECT_EQ(record, MarriageRecord{});
}

}  // namespace
}  // namespace kinfolio
