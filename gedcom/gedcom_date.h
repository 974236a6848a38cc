#pragma once
// Dates of an imported family file, as packed dates.
//
// Read forms (letters in any case):
//   [qualifier] [day] [month] year   "12 MAR 1850", "MAR 1850", "1850", "ABT 1850"
//   [qualifier] day month            "12 MAR" (no year; a month alone is not read)
//   a double year                    "3 FEB 1700/01" or "1700/1701": year 1700, second year + 1
//   a status word alone              "STILLBORN", "SUBMITTED", "SEE NOTES", ... (codes 13 to 24)
//   any of these as a date phrase    "(12 MAR)", "(SUBMITTED)", as the export writes them
// Qualifiers: BEF, ABT (also EST and CAL), AFT. A calendar escape such as "@#DGREGORIAN@" in
// front is skipped. Ranges (BET ... AND ..., FROM ... TO ...) and anything else are not read.

#include <optional>
#include <string>
#include <string_view>

#include "db/packed_date.h"

namespace kinfolio {

// The packed date of a date text; nothing when the text is not one of the forms above or a field
// lies outside what a packed date holds (day 1 to 31, year 1 to 4095, second year 1 to 255 on).
std::optional<PackedDate> parseGedcomDate(std::string_view text);

// What had to change for a date of the file to fit a packed date.
enum class DateChange {
    none,           // stored as written (also in another spelling: "Tuesday, 9th November 1841")
    range,          // BET ... AND ..., FROM ... TO ...: the middle, as "ABT"
    calendar,       // a Julian date moved to the Gregorian calendar; other calendars are not read
    impossibleDay,  // 31 FEB 1850: the day is left out
    unreadable,     // nothing of it could be stored
};

struct GedcomDateReading {
    std::optional<PackedDate> date;  // nothing when the date is left empty
    DateChange change = DateChange::none;
};

// The closest packed date of any date text of a file. Besides the forms above it reads:
//   other spellings   a weekday in front ("Tuesday,"), ordinal days ("9th"), whole month names
//                     ("November", "Sept"), INT date (phrase)
//   ranges            BET a AND b, FROM a TO b: "ABT" and the middle year (the common month and
//                     day when both ends share them); BET a, FROM a: a; TO b: b
//   Julian dates      @#DJULIAN@ with day, month and year: the same day in the Gregorian calendar;
//                     with less, the same numbers
//   impossible days   a day past the end of its month: the month and year alone
GedcomDateReading readGedcomDate(std::string_view text);

// A packed date as a short text for messages: "ABT 1855", "12 MAR 1850".
std::string gedcomDateText(const PackedDate& date);

// The death date of an AGE of a death that is a status word: STILLBORN, INFANT or CHILD (the
// export writes them so); nothing for any other age.
std::optional<PackedDate> parseAgeAtDeath(std::string_view age);

}  // namespace kinfolio
