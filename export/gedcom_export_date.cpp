#include "export/gedcom_export_date.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <string_view>

#include "base/text.h"
#include "gedcom/gedcom_date.h"

namespace kinfolio {

namespace {

constexpr int lastStatusCode = 24;
constexpr int ageChildCode = 24;  // CHILD: younger than 8 years, which 7.0 cannot write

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
    const int februaryYear = doubleYear ? year + 1 : year;
    return year == 0 || isLeapYear(februaryYear, doubleYear) ? 29 : 28;
}

// The month words in capitals ("MAR"), by month code. The words of the packed dates are constant
// data, so this can be filled before main.
std::array<std::string, 13> makeMonthWords() {
    std::array<std::string, 13> words{};
    for (int code = 1; code <= 12; ++code) {
        words[static_cast<size_t>(code)] = upperCase(statusWord(code));
    }
    return words;
}

const std::array<std::string, 13> monthWords = makeMonthWords();

// The text of a date, put together in place: a date is short, and its parts are a few letters
// each, copied one by one.
struct DateText {
    std::array<char, 48> chars;
    size_t length = 0;

    void add(std::string_view part) {
        for (const char c : part) {
            chars[length++] = c;
        }
    }
    void add(char c) { chars[length++] = c; }
    // At least minimumDigits digits (up to 3): a year has three, as 5.5.1 writes it.
    void addNumber(int number, int minimumDigits) {
        for (int digits = 1, limit = 10; digits < minimumDigits; ++digits, limit *= 10) {
            if (number < limit) {
                add('0');
            }
        }
        char* const end =
            std::to_chars(chars.data() + length, chars.data() + chars.size(), number).ptr;
        length = static_cast<size_t>(end - chars.data());
    }
    std::string_view text() const { return {chars.data(), length}; }
};

// Packed dates compared as the numbers their bytes make.
bool sameDate(const PackedDate& one, const PackedDate& other) {
    return std::bit_cast<uint32_t>(one) == std::bit_cast<uint32_t>(other);
}

std::string_view qualifierWord(int qualifier) {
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

// The day and month of a date with a year, each followed by a blank, as far as it has them.
void addDayAndMonth(DateText& text, const DateFields& carried) {
    if (carried.code != 0) {
        if (carried.day != 0) {
            text.addNumber(carried.day, 1);
            text.add(' ');
        }
        text.add(monthWords[static_cast<size_t>(carried.code)]);
        text.add(' ');
    }
}

// The 7.0 form of a double year: the Julian date of the second year, the 5.5.1 form its phrase.
void doubleYearIn7(ExportedDate& result, const DateFields& fields, const DateFields& carried) {
    DateText text;
    text.add(qualifierWord(fields.qualifier));
    text.add("JULIAN ");
    addDayAndMonth(text, carried);
    text.addNumber(fields.year + 1, 3);
    result.datePhrase = std::move(result.date);
    result.date = text.text();
}

ExportedDate calendarDate(const PackedDate& date, const DateFields& fields, GedcomVersion version) {
    const bool doubleYear = fields.year != 0 && date[3] == 1;
    DateFields carried{fields.year, fields.code, fields.day, qualifierNone};
    if (fields.code == 0 || fields.day > daysInMonth(fields.code, fields.year, doubleYear)) {
        carried.day = 0;
    }
    ExportedDate result;
    DateText text;
    if (fields.year == 0) {
        // Without a year only a day and month are worth writing: as a date phrase.
        if (carried.day != 0) {
            text.add('(');
            text.addNumber(carried.day, 1);
            text.add(' ');
            text.add(monthWords[static_cast<size_t>(carried.code)]);
            text.add(')');
        } else {
            carried = DateFields{0, 0, 0, qualifierNone};
        }
    } else {
        carried.qualifier = fields.qualifier;
        text.add(qualifierWord(fields.qualifier));
        addDayAndMonth(text, carried);
        text.addNumber(fields.year, 3);
        if (doubleYear) {
            text.add('/');
            text.add(static_cast<char>('0' + (fields.year + 1) / 10 % 10));
            text.add(static_cast<char>('0' + (fields.year + 1) % 10));
        }
    }
    result.date = text.text();
    result.complete = result.date.empty() ? sameDate(date, PackedDate{})
                                          : sameDate(packDate(carried, doubleYear ? 1 : 0), date);
    if (version == GedcomVersion::v70 && fields.year == 0 && !result.date.empty()) {
        result.date.clear();  // a date phrase alone: 7.0 has no date for it
        result.complete = false;
    } else if (version == GedcomVersion::v70 && doubleYear) {
        doubleYearIn7(result, fields, carried);
    }
    return result;
}

}  // namespace

ExportedDate exportedDate(const PackedDate& date, bool ofDeath, GedcomVersion version) {
    const DateFields fields = unpackDate(date);
    if (fields.code <= 12) {
        return calendarDate(date, fields, version);
    }
    ExportedDate result;
    if (fields.code > lastStatusCode) {
        result.complete = false;  // a code without a word: nothing to write
        return result;
    }
    const std::string word = statusWord(fields.code);
    const bool isAge = ofDeath && parseAgeAtDeath(word).has_value();
    result.complete = date == packDate({0, fields.code, 0, qualifierNone});
    if (version == GedcomVersion::v551) {
        (isAge ? result.age : result.date) = isAge ? word : "(" + word + ")";
    } else if (isAge) {
        result.age = word == statusWord(ageChildCode) ? "" : "0y";
        result.agePhrase = word;
    } else {
        result.complete = false;  // a status word alone: 7.0 has no date for it
    }
    return result;
}

}  // namespace kinfolio
