#pragma once
// PackedDate: the 4-byte date of the database records.
//
// Bytes b1 b2 b3 form a 24-bit number N = b1 * 65536 + b2 * 256 + b3:
//   bits 23..12 year (0 = none), bits 11..7 code (0 none, 1..12 month, 13.. status word),
//   bits 6..2 day (0 = none), bits 1..0 qualifier (0 before, 1 about, 2 none, 3 after).
// b4 is the second-year offset of a double year (1700/1701 stores 1700 and 1); 0 = none.

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace kinfolio {

using PackedDate = std::array<uint8_t, 4>;

enum DateQualifier : int {
    qualifierBefore = 0,
    qualifierAbout = 1,
    qualifierNone = 2,
    qualifierAfter = 3
};

struct DateFields {
    int year = 0;
    int code = 0;
    int day = 0;
    int qualifier = qualifierNone;
};

DateFields unpackDate(std::span<const uint8_t> bytes);  // three or four bytes
PackedDate packDate(const DateFields& fields, int secondYearOffset = 0);

// The word of a month or status code: "Jan".."Dec" for 1..12, "SEE NOTES".."CHILD" for 13..24,
// empty for every other code.
std::string statusWord(int code);

// The display text of a date: never empty, always begins with a blank. A three-byte value has no
// second year.
std::string formatDate(std::span<const uint8_t> bytes);
// The same at the end of text, for a caller that builds many into one.
void appendDate(std::string& text, std::span<const uint8_t> bytes);

}  // namespace kinfolio
