#include "db/packed_date.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/golden_file.h"

namespace kinfolio {
namespace {

struct DateRow {
    std::vector<uint8_t> bytes;
    DateFields fields;
    int secondYear;
    std::string text;
};

// Every date of the table of display texts; the fields are those the bytes pack.
const std::vector<DateRow> dateRows = {
    {{0x73, 0xA0, 0x96, 0x00}, {1850, 1, 5, 2}, 0, " 5 Jan 1850"},
    {{0x7C, 0xF6, 0x33, 0x00}, {1999, 12, 12, 3}, 0, " AFT  12 Dec 1999"},
    {{0x76, 0xC1, 0x81, 0x00}, {1900, 3, 0, 1}, 0, " ABT  ___ Mar 1900"},
    {{0x73, 0xA0, 0x00, 0x00}, {1850, 0, 0, 0}, 0, " BEF  ___ ____ 1850"},
    {{0x73, 0xA0, 0x02, 0x00}, {1850, 0, 0, 2}, 0, " ___ ____ 1850"},
    {{0x6A, 0x41, 0x0E, 0x01}, {1700, 2, 3, 2}, 1, " 3 Feb 1700/ 1701"},
    {{0x6A, 0x41, 0x0E}, {1700, 2, 3, 2}, 0, " 3 Feb 1700"},
    {{0x00, 0x00, 0x1C, 0x00}, {0, 0, 7, 0}, 0, " 7 ____ _____"},
    {{0x00, 0x02, 0x82, 0x00}, {0, 5, 0, 2}, 0, " ___ May _____"},
    {{0x00, 0x00, 0x00, 0x00}, {0, 0, 0, 0}, 0, " ___ ____ _____"},
    {{0x00, 0x07, 0x00, 0x00}, {0, 14, 0, 0}, 0, " SUBMITTED"},
    {{0x73, 0xA6, 0x96, 0x00}, {1850, 13, 5, 2}, 0, " SEE NOTES"},
    {{0x00, 0x0C, 0x80, 0x00}, {0, 25, 0, 0}, 0, " ___ ____ _____"},
    {{0x00, 0x00, 0x02, 0x05}, {0, 0, 0, 2}, 5, " ___ ____ _____/ 5"},
};

TEST(PackedDate, DisplayTextsOfTheDateTable) {
    for (const DateRow& row : dateRows) {
        EXPECT_EQ(formatDate(row.bytes), row.text) << "bytes " << int{row.bytes[0]} << " "
                                                   << int{row.bytes[1]} << " " << int{row.bytes[2]};
        // Added to a line, the text goes after what the line holds.
        std::string line = "Birth:";
        appendDate(line, row.bytes);
        EXPECT_EQ(line, "Birth:" + row.text);
    }
}

TEST(PackedDate, FieldsUnpackAndPackBackToTheSameBytes) {
    for (const DateRow& row : dateRows) {
        const DateFields fields = unpackDate(row.bytes);
        EXPECT_EQ(fields.year, row.fields.year) << row.text;
        EXPECT_EQ(fields.code, row.fields.code) << row.text;
        EXPECT_EQ(fields.day, row.fields.day) << row.text;
        EXPECT_EQ(fields.qualifier, row.fields.qualifier) << row.text;
        const PackedDate packed = packDate(row.fields, row.secondYear);
        EXPECT_TRUE(std::equal(row.bytes.begin(), row.bytes.end(), packed.begin())) << row.text;
    }
}

TEST(PackedDate, TypedDatesPackAsTheEncoderWritesThem) {
    // 12 JAN 1900 without, with ABT, and 1 DEC 1799 with AFT.
    EXPECT_EQ(packDate({1900, 1, 12, qualifierNone}), (PackedDate{0x76, 0xC0, 0xB2, 0x00}));
    EXPECT_EQ(packDate({1900, 1, 12, qualifierAbout}), (PackedDate{0x76, 0xC0, 0xB1, 0x00}));
    EXPECT_EQ(packDate({1850, 3, 3, qualifierBefore}), (PackedDate{0x73, 0xA1, 0x8C, 0x00}));
    EXPECT_EQ(packDate({1799, 12, 1, qualifierAfter}), (PackedDate{0x70, 0x76, 0x07, 0x00}));
}

// The word of every code a date's five bits can hold, and of one below, one per line.
TEST(PackedDate, StatusWordsOfEveryCode) {
    std::string words;
    for (int code = -1; code < 32; ++code) {
        words += std::to_string(code) + " [" + statusWord(code) + "]\n";
    }
    expectGolden("date_status_words.txt", words);
}

TEST(PackedDate, StatusWordsHideDayYearQualifierAndSecondYear) {
    for (int code = 13; code <= 24; ++code) {
        const PackedDate date = packDate({1850, code, 5, qualifierBefore}, 3);
        EXPECT_EQ(formatDate(date), " " + statusWord(code));
    }
    // Codes without a word show as a date with nothing to show, even with a year stored.
    EXPECT_EQ(formatDate(packDate({1850, 30, 5, qualifierBefore})), " ___ ____ _____");
}

TEST(PackedDate, LargestFieldsStayInTheirBits) {
    const PackedDate date = packDate({4095, 12, 31, qualifierAfter}, 255);
    EXPECT_EQ(formatDate(date), " AFT  31 Dec 4095/ 4350");
}

}  // namespace
}  // namespace kinfolio
