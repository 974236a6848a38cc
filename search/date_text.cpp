#include "search/date_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "base/text.h"
#include "db/name_store.h"

namespace kinfolio {

namespace {

constexpr int highestDay = 31;
constexpr int highestYear = 4095;
constexpr int highestMonth = 12;

// Tested in this order: the first word found anywhere in the text gives the code.
constexpr std::array<std::pair<std::string_view, int>, 14> monthWords = {{
    {"JAN", 1},
    {"FEB", 2},
    {"MAR", 3},
    {"APR", 4},
    {"MAY", 5},
    {"JUN", 6},
    {"JUL", 7},
    {"AUG", 8},
    {"SEP", 9},
    {"OCT", 10},
    {"NOV", 11},
    {"DEC", 12},
    {"SEENOTE", 13},
    {"SEE NOTE", 13},
}};

constexpr std::array<std::pair<std::string_view, int>, 3> qualifierWords = {{
    {"BEF", qualifierBefore},
    {"ABT", qualifierAbout},
    {"AFT", qualifierAfter},
}};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

template <size_t count>
int firstWordFound(const std::string& text,
                   const std::array<std::pair<std::string_view, int>, count>& words, int none) {
    for (const auto& [word, value] : words) {
        if (text.find(word) != std::string::npos) {
            return value;
        }
    }
    return none;
}

// A number as a day or year is read: digits, then a decimal point with fraction digits, ending
// at the first character that cannot continue it; rounded to the nearest whole number (halves
// to the even one).
double numberValue(std::string_view text) {
    double value = 0;
    size_t i = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        value = value * 10 + (text[i] - '0');
    }
    if (i < text.size() && text[i] == '.') {
        double scale = 0.1;
        for (++i; i < text.size() && isDigit(text[i]); ++i) {
            value += (text[i] - '0') * scale;
            scale /= 10;
        }
    }
    return std::nearbyint(value);
}

// A number that does not fit its field is stored as 0.
int fieldValue(double number, int highest) {
    return number > highest ? 0 : static_cast<int>(number);
}

// The written rule: the text has a digit, and a blank follows the first one.
DateFields readWrittenDate(const std::string& text, size_t dayStart, size_t dayEnd,
                           DateFields parts) {
    parts.day = fieldValue(numberValue(std::string_view(text).substr(dayStart, dayEnd - dayStart)),
                           highestDay);
    const size_t yearStart = text.find_first_of("0123456789", dayEnd + 1);
    if (yearStart != std::string::npos) {
        size_t yearEnd = text.find(' ', yearStart);
        if (yearEnd == std::string::npos) {
            yearEnd = text.find('/', yearStart);
        }
        if (yearEnd == std::string::npos) {
            yearEnd = text.size();
        }
        parts.year =
            fieldValue(numberValue(std::string_view(text).substr(yearStart, yearEnd - yearStart)),
                       highestYear);
    }
    return parts;
}

// The runs of digits of a text, in order; a very long run counts as a large number.
std::vector<long> digitRuns(const std::string& text) {
    std::vector<long> numbers;
    bool inRun = false;
    for (char c : text) {
        if (!isDigit(c)) {
            inRun = false;
            continue;
        }
        if (!inRun) {
            numbers.push_back(0);
            inRun = true;
        }
        numbers.back() = std::min(numbers.back() * 10 + (c - '0'), 1000000L);
    }
    return numbers;
}

bool fits(long number, long lowest, long highest) {
    return number >= lowest && number <= highest;
}

// Texts the written rule leaves open: no digit, or no blank after the first digit. Gives false
// when the text holds no usable date.
bool readOpenDate(const std::string& text, DateFields& parts) {
    const std::vector<long> numbers = digitRuns(text);
    long day = 0;
    long month = parts.code;
    long year = 0;
    if (numbers.empty()) {
        // A month word or the note marker alone.
    } else if (parts.code != 0) {
        if (numbers.size() == 1) {
            (numbers[0] <= highestDay ? day : year) = numbers[0];
        } else if (numbers[0] > highestDay) {
            year = numbers[0];  // a double year after the month: the first year
        } else {
            day = numbers[0];
            year = numbers[1];
        }
    } else if (numbers.size() == 1) {
        year = numbers[0];
    } else if (numbers.size() == 2) {
        if (numbers[0] > highestDay) {
            year = numbers[0];  // a double year: the first year
        } else if (fits(numbers[0], 1, highestMonth) && numbers[1] > highestDay) {
            month = numbers[0];
            year = numbers[1];
        } else {
            return false;
        }
    } else if (numbers[0] > highestDay) {
        if (!fits(numbers[1], 1, highestMonth)) {
            return false;
        }
        year = numbers[0];  // year, month and day
        month = numbers[1];
        day = numbers[2];
    } else if (fits(numbers[1], 1, highestMonth)) {
        day = numbers[0];
        month = numbers[1];
        year = numbers[2];
    } else if (fits(numbers[0], 1, highestMonth) && fits(numbers[1], 1, highestDay)) {
        month = numbers[0];  // the second number cannot be a month: month, day and year
        day = numbers[1];
        year = numbers[2];
    } else {
        return false;
    }
    if (!fits(day, 0, highestDay) || !fits(year, 0, highestYear)) {
        return false;
    }
    parts.day = static_cast<int>(day);
    parts.code = static_cast<int>(month);
    parts.year = static_cast<int>(year);
    return parts.day != 0 || parts.code != 0 || parts.year != 0;
}

// The digit run that ends just before position end (blanks between skipped); empty when none.
std::string_view digitsBefore(std::string_view text, size_t end) {
    while (end > 0 && text[end - 1] == ' ') {
        --end;
    }
    size_t start = end;
    while (start > 0 && isDigit(text[start - 1])) {
        --start;
    }
    return text.substr(start, end - start);
}

// The digit run that starts at position start (blanks before it skipped); empty when none.
std::string_view digitsAfter(std::string_view text, size_t start) {
    while (start < text.size() && text[start] == ' ') {
        ++start;
    }
    size_t end = start;
    while (end < text.size() && isDigit(text[end])) {
        ++end;
    }
    return text.substr(start, end - start);
}

long digitValue(std::string_view digits) {
    long value = 0;
    for (const char c : digits) {
        value = std::min(value * 10 + (c - '0'), 1000000L);
    }
    return value;
}

// The second year of a double year, as byte 4 holds it: the years after the first. The year
// is followed by "/" and the second year, in full ("1780/1781", "1780/ 1781", the way the
// worksheet shows it) or by its last digits ("1780/81", "1799/00"), which continue the first
// year's century. 0 when the text has none, or one that byte 4 cannot hold.
int secondYearOffset(std::string_view text, int year) {
    if (year == 0) {
        return 0;
    }
    for (size_t slash = text.find('/'); slash != std::string_view::npos;
         slash = text.find('/', slash + 1)) {
        const std::string_view first = digitsBefore(text, slash);
        const std::string_view second = digitsAfter(text, slash + 1);
        if (first.empty() || second.empty() || digitValue(first) != year) {
            continue;
        }
        long secondYear = digitValue(second);
        if (second.size() < first.size() && secondYear < year) {
            // Digits beyond the year's own count (leading zeros of a long first year) do not
            // make the century larger.
            long unit = 1;
            for (size_t i = 0; i < second.size() && unit <= year; ++i) {
                unit *= 10;
            }
            secondYear += year - year % unit;
            if (secondYear <= year) {
                secondYear += unit;
            }
        }
        const long offset = secondYear - year;
        return offset >= 1 && offset <= 255 ? static_cast<int>(offset) : 0;
    }
    return 0;
}

}  // namespace

DateTextReading readDateText(std::string_view text) {
    const std::string upper = upperCase(std::string(text));
    DateFields parts;
    parts.code = firstWordFound(upper, monthWords, 0);
    parts.qualifier = firstWordFound(upper, qualifierWords, qualifierNone);

    DateTextReading reading;
    const size_t dayStart = upper.find_first_of("0123456789");
    const size_t dayEnd = dayStart == std::string::npos ? dayStart : upper.find(' ', dayStart);
    if (dayEnd != std::string::npos) {
        parts = readWrittenDate(upper, dayStart, dayEnd, parts);
        reading.understood = true;
    } else {
        reading.understood = readOpenDate(upper, parts);
    }
    reading.date = packDate(parts, secondYearOffset(upper, parts.year));
    return reading;
}

PackedDate encodeDateText(std::string_view text) {
    return readDateText(text).date;
}

uint16_t bitTextValue(std::string_view bits) {
    if (bits.size() > 16) {
        bits.remove_prefix(bits.size() - 16);
    }
    unsigned value = 0;
    for (char bit : bits) {
        value = (value << 1) | (bit == '1' ? 1U : 0U);
    }
    return static_cast<uint16_t>(value);
}

}  // namespace kinfolio
