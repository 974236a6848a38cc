/*
 * Turns a packed date into the text an exported file carries and reports whether that text keeps
 * everything. Codes up to 12 go through calendarDate as months; higher ones are status words,
 * written as an age or as a phrase in parentheses. Both paths pack again what the text expresses
 * and compare it with the given bytes to set complete.
 */
#include "import/gedcom_export_date.h"

#include <array>

#include "base/text.h"
#include "import/gedcom_date.h"

namespace kinfolio {

namespace {

constexpr int lastStatusCode = 24;

bool isLeapYear(int year, bool julian) {
    return year % 4 == 0 && (julian || year % 100 != 0 || year % 400 == 0);
}

// The days of a month; a year of 0 (none) allows 29 February. A double year's dates are Julian,
// as the readers of such dates take them.
int daysInMonth(int month, int year, bool doubleYear) {
    constexpr std::array<int, 12> days = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month != 2) {
        return days[static_cast<size_t>(month) - 1];
    }
    // February belongs to the second year of a pair: for 1699/00 the year tested is 1700, a leap
    // year in the Julian calendar, so 29 days pass.
    const int februaryYear = doubleYear ? year + 1 : year;
    return year == 0 || isLeapYear(februaryYear, doubleYear) ? 29 : 28;
}

std::string monthWord(int code) {
    return upperCase(statusWord(code));
}

// Three digits at least, as 5.5.1 writes a year.
std::string yearText(int year) {
    std::string digits = std::to_string(year);
    return std::string(digits.size() < 3 ? 3 - digits.size() : 0, '0') + digits;
}

std::string twoDigits(int number) {
    // Only the last two digits are kept, so 1699 + 1 = 1700 gives "00" and the date ends in
    // 1699/00.
    return std::string(1, static_cast<char>('0' + number / 10 % 10)) +
           static_cast<char>('0' + number % 10);
}

std::string qualifierWord(int qualifier) {
    switch (qualifier) {
        case qualifierBefore:
            return "BEF ";
        case qualifierAbout:
            return "ABT ";
        case qualifierAfter:
            return "AFT ";
        default:
            return "";
    }
}

ExportedDate calendarDate(const PackedDate& date) {
    const DateFields fields = unpackDate(date);
    const bool doubleYear = fields.year != 0 && date[3] == 1;
    DateFields carried{fields.year, fields.code, fields.day, qualifierNone};
    // The test for code 0 must come first, since daysInMonth would index before its array. A day
    // without a month, or one like 31 April, is dropped while month and year stay.
    if (fields.code == 0 || fields.day > daysInMonth(fields.code, fields.year, doubleYear)) {
        carried.day = 0;
    }
    ExportedDate result;
    std::string dayMonth;
    if (carried.code != 0) {
        dayMonth = monthWord(carried.code);
        if (carried.day != 0) {
            dayMonth = std::to_string(carried.day) + " " + dayMonth;
        }
    }
    if (fields.year == 0) {
        // Without a year only a day and month are worth writing: as a date phrase.
        if (carried.day != 0) {
            result.date = "(" + dayMonth + ")";
        } else {
            carried = DateFields{0, 0, 0, qualifierNone};
        }
    } else {
        // Copied only here because the phrase without a year has no qualifier; one that was set
        // there makes complete false.
        carried.qualifier = fields.qualifier;
        result.date = qualifierWord(fields.qualifier) + (dayMonth.empty() ? "" : dayMonth + " ") +
                      yearText(fields.year) + (doubleYear ? "/" + twoDigits(fields.year + 1) : "");
    }
    const PackedDate given = packDate(carried, doubleYear ? 1 : 0);
    // 31 April 1850 is written APR 1850 and packs with day 0, so it differs. An empty text is
    // complete only for an all-zero date.
    result.complete = result.date.empty() ? date == PackedDate{} : given == date;
    return result;
}

}  // namespace

ExportedDate exportedDate(const PackedDate& date, bool ofDeath) {
    const DateFields fields = unpackDate(date);
    if (fields.code <= 12) {
        return calendarDate(date);
    }
    ExportedDate result;
    if (fields.code > lastStatusCode) {
        result.complete = false;  // a code without a word: nothing to write
        return result;
    }
    const std::string word = statusWord(fields.code);
    const bool isAge = ofDeath && parseAgeAtDeath(word).has_value();
    (isAge ? result.age : result.date) = isAge ? word : "(" + word + ")";
    // The word alone carries no year, day or qualifier, so any of these in the date makes it
    // incomplete.
    result.complete = date == packDate({0, fields.code, 0, qualifierNone});
    return result;
}

}  // namespace kinfolio
