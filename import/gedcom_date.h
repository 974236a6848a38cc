#pragma once
// Dates of an imported family file, as packed dates.
//
// Read forms (letters in any case):
//   [qualifier] [day] [month] year   "12 MAR 1850", "MAR 1850", "1850", "ABT 1850"
//   [qualifier] day month            "12 MAR" (no year; a month alone is not read)
//   a double year                    "3 FEB 1700/01" or "1700/1701": year 1700, second year + 1
//   a status word alone              "STILLBORN", "SUBMITTED", "SEE NOTES", ... (codes 13 to 24)
// Qualifiers: BEF, ABT (also EST and CAL), AFT. A calendar escape such as "@#DGREGORIAN@" in
// front is skipped. Ranges (BET ... AND ..., FROM ... TO ...) and anything else are not read.

#include <optional>
#include <string_view>

#include "db/packed_date.h"

namespace kinfolio {

// The packed date of a date text; nothing when the text is not one of the forms above or a field
// lies outside what a packed date holds (day 1 to 31, year 1 to 4095, second year 1 to 255 on).
std::optional<PackedDate> parseGedcomDate(std::string_view text);

}  // namespace kinfolio
