#include "search/date_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace kinfolio {
namespace {

std::string hexBytes(const PackedDate& date) {
    char text[16];
    std::snprintf(text, sizeof text, "%02X %02X %02X %02X", date[0], date[1], date[2], date[3]);
    return text;
}

struct DateCase {
    const char* text;
    const char* bytes;
};

// Dates written with a day, a blank after it, and what follows.
const std::vector<DateCase> writtenDates = {
    {"12 JAN 1900", "76 C0 B2 00"},
    {"12 jan 1900", "76 C0 B2 00"},
    {"ABT 12 JAN 1900", "76 C0 B1 00"},
    {"BEF 3 MAR 1850", "73 A1 8C 00"},
    {"AFT 1 DECEMBER 1799", "70 76 07 00"},
    {"JAN 12, 1900", "76 C0 B2 00"},
    {"12 JAN 1900/01", "76 C0 B2 01"},
    // Double years set byte 4, in the forms the worksheet shows and GEDCOM writes.
    {"12 Feb 1780/ 1781", "6F 41 32 01"},
    {"12 FEB 1780/81", "6F 41 32 01"},
    {"12 FEB 1780 / 1781", "6F 41 32 01"},
    {"12 FEB 1799/00", "70 71 32 01"},
    {"12 FEB 1780/1790", "6F 41 32 0A"},
    {"12 FEB 1780/1779", "6F 41 32 00"},  // a second year before the first is none
    {"12 FEB 1780/2100", "6F 41 32 00"},  // more years apart than byte 4 holds
    // Short second years after a first year written with many leading zeros.
    {"12 FEB 000000000000000000000001780/81", "6F 41 32 01"},
    {"12 FEB 000000000000000000000001780/0000000000000000000081", "6F 41 32 00"},
    {"12 JAN", "00 00 B2 00"},
    {"40 JAN 1900", "76 C0 82 00"},
    {"12 JAN 5000", "00 00 B2 00"},
    {"0 SEENOTE", "00 06 82 00"},
    {"0 see note", "00 06 82 00"},
    {"12 September 1900", "76 C4 B2 00"},  // a month word inside a longer word
    {"3 MAR JAN 1900", "76 C0 8E 00"},     // the earlier word of the list wins
    {"aft abt bef 1 jan 1900", "76 C0 84 00"},
    {"abt aft 1 jan 1900", "76 C0 85 00"},
    {"12TH JAN 1900", "76 C0 B2 00"},
    {"12.6 JAN 1900", "76 C0 B6 00"},  // a fraction is rounded
    {"BEF 0 X", "00 00 00 00"},        // gives the date that is not set
    {"1900 ABT", "00 00 01 00"},       // the first number is the day, however large
};

TEST(DateText, WrittenDatesEncodeByTheirDayMonthYearAndQualifier) {
    for (const DateCase& c : writtenDates) {
        const DateTextReading reading = readDateText(c.text);
        EXPECT_EQ(hexBytes(reading.date), c.bytes) << c.text;
        EXPECT_TRUE(reading.understood) << c.text;
        EXPECT_EQ(encodeDateText(c.text), reading.date) << c.text;
    }
}

// Texts without a digit, or with no blank after the first digit.
const std::vector<DateCase> openDates = {
    {"1900", "76 C0 02 00"},      {"abt 1850", "73 A0 01 00"},     {"AFT 1799", "70 70 03 00"},
    {"JAN 1900", "76 C0 82 00"},  {"12-JAN-1900", "76 C0 B2 00"},  {"JAN 1900/01", "76 C0 82 01"},
    {"JAN 12", "00 00 B2 00"},    {"1900/01", "76 C0 02 01"},      {"3/1850", "73 A1 82 00"},
    {"12-1-1900", "76 C0 B2 00"}, {"12/1/1900", "76 C0 B2 00"},    {"ABT 12.1.1900", "76 C0 B1 00"},
    {"1/13/1900", "76 C0 B6 00"}, {"SEE NOTE", "00 06 82 00"},     {"JAN", "00 00 82 00"},
    {"1780/1781", "6F 40 02 01"}, {"12/2/1780/81", "6F 41 32 01"},
};

TEST(DateText, YearsMonthsAndNumericDatesReadAsUsersWriteThem) {
    for (const DateCase& c : openDates) {
        const DateTextReading reading = readDateText(c.text);
        EXPECT_EQ(hexBytes(reading.date), c.bytes) << c.text;
        EXPECT_TRUE(reading.understood) << c.text;
    }
}

TEST(DateText, TextsWithoutAUsableDateAreNotUnderstood) {
    for (const char* text : {"ABT", "XYZ", "?", "0", "5000", "JAN 5000", "40/40/1900", "40/1/1900",
                             "1900-13-01", "12/31", "13/1900", "99999999999999999999"}) {
        EXPECT_FALSE(readDateText(text).understood) << text;
    }
}

TEST(BitText, OnesAndZerosRightAlignedInSixteenPositions) {
    const std::vector<std::pair<const char*, uint16_t>> cases = {
        {"", 0},
        {"1", 1},
        {"10", 2},
        {"0000000011000000", 192},
        {"1000000000000000", 32768},
        {"1111111111111111", 65535},
        {"1x1", 5},                    // anything but "1" counts as 0
        {"11000000000000000", 32768},  // the seventeenth position from the right falls off
    };
    for (const auto& [bits, value] : cases) {
        EXPECT_EQ(bitTextValue(bits), value) << bits;
    }
}

}  // namespace
}  // namespace kinfolio
