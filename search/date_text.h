#pragma once
// Dates typed into the search form, turned into the PackedDate the records hold.
//
// A date written as the program shows it ("12 JAN 1900", "ABT 12 JAN 1900", "AFT 1 DECEMBER
// 1799", "12 Feb 1780/ 1781") encodes back to the stored bytes. A double year ("1780/1781",
// "1780/ 1781", or "1780/81" with only the last digits of the second year) sets byte 4, the
// years after the first, as the records store it; a date without one has byte 4 0 and so finds
// only stored dates without a second year. The first
// number is the day, the next number after the blank that ends it is the year; a month word and
// one of BEF, ABT, AFT may stand anywhere. Case does not matter.
//
// Texts where no blank follows the first digit, or without any digit, are read as users write
// them:
//   "1900", "ABT 1850"           a year alone
//   "JAN 1900", "12-JAN-1900"    a month word with a year; with a day first (at most 31)
//   "JAN 12"                     a month word with one number of at most 31: a day
//   "1900/01"                    a double year: 1900 and 1901
//   "3/1850"                     a month number and a year
//   "12-1-1900", "12/1/1900"     day, month and year, the order the program shows; when the
//   "1/13/1900"                  second number cannot be a month, month, day and year
//   "1900-01-12"                 a first number above 31: year, month and day
//   "SEE NOTE", "JAN"            the month word (or note marker) alone
// Such a text is not understood when it holds no day, month or year ("ABT", "XYZ") or when a
// number does not fit where it stands ("JAN 5000", "40/40/1900"): the search then keeps the user
// in the field instead of searching for something else.

#include <cstdint>
#include <string_view>

#include "db/packed_date.h"

namespace kinfolio {

struct DateTextReading {
    PackedDate date{};
    bool understood = false;
};

// The date of a non-empty text, and whether the text gave a usable date.
DateTextReading readDateText(std::string_view text);

// The date of a non-empty text; a text that is not understood gives what could be read of it.
PackedDate encodeDateText(std::string_view text);

// A text of "0" and "1", most significant first, right-aligned in 16 positions: "1" in the first
// position is 32768. Characters other than "1" count as 0; characters left of the 16 positions
// fall off.
uint16_t bitTextValue(std::string_view bits);

}  // namespace kinfolio
