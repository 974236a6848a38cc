/*
 * Reads a date text by upper-casing it, splitting it at blanks and consuming the words from left
 * to right. A leading calendar escape is dropped, the whole remaining text is tried as a status
 * word, and then qualifier, day, month and year are taken in that order. A word that does not fit
 * its place, or one left over at the end, refuses the whole text. The helpers keep no state
 * between calls.
 */
#include "import/gedcom_date.h"

#include <array>
#include <string>
#include <vector>

#include "base/text.h"
#include "db/name_store.h"

namespace kinfolio {

namespace {

constexpr std::array<std::string_view, 12> monthWords = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                         "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

std::vector<std::string> words(std::string_view text) {
    std::vector<std::string> result;
    std::string word;
    for (char c : text) {
        if (c == ' ' || c == '\t') {
            if (!word.empty())
                result.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty())
        result.push_back(word);
    return result;
}

// Takes digits only, so a sign refuses the text; the limit of four digits keeps the value at 9999
// or less.
std::optional<int> number(std::string_view text) {
    if (text.empty() || text.size() > 4)
        return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Months count from 1, which leaves 0 free to mean that the word is no month.
int monthCode(std::string_view word) {
    for (size_t i = 0; i < monthWords.size(); ++i) {
        if (word == monthWords[i])
            return static_cast<int>(i) + 1;
    }
    return 0;
}

std::optional<int> qualifierOf(std::string_view word) {
    if (word == "BEF")
        return qualifierBefore;
    if (word == "ABT" || word == "EST" || word == "CAL")
        return qualifierAbout;
    if (word == "AFT")
        return qualifierAfter;
    return std::nullopt;
}

// "1700", "1700/01" or "1700/1701": the year and the second year's offset (0 for none).
std::optional<std::pair<int, int>> yearOf(std::string_view text) {
    const size_t slash = text.find('/');
    // Without a slash, find gives npos and substr takes the whole text.
    const std::optional<int> year = number(text.substr(0, slash));
    if (!year || *year < 1 || *year > 4095)
        return std::nullopt;
    if (slash == std::string_view::npos)
        return std::pair{*year, 0};
    const std::string_view second = text.substr(slash + 1);
    const std::optional<int> digits = number(second);
    if (!digits || second.size() > text.substr(0, slash).size())
        return std::nullopt;
    // The second year's digits replace the last digits of the first: 1699/00 is 1699 and 1700.
    int scale = 1;
    for (size_t i = 0; i < second.size(); ++i)
        scale *= 10;
    // For 1699/00 the scale is 100: 1699 - 99 + 0 gives 1600, which is not after 1699, so one
    // scale is added and the offset is 1. For 1700/1600 the scale is 10000, the sum becomes 11600
    // and the offset 9900 is refused below.
    int secondYear = *year - *year % scale + *digits;
    if (secondYear <= *year)
        secondYear += scale;
    const int offset = secondYear - *year;
    if (offset < 1 || offset > 255)
        return std::nullopt;
    return std::pair{*year, offset};
}

}  // namespace

std::optional<PackedDate> parseGedcomDate(std::string_view text) {
    std::vector<std::string> parts = words(upperCase(std::string(text)));
    if (!parts.empty() && parts.front().size() > 2 && parts.front().starts_with("@#")) {
        parts.erase(parts.begin());
    }
    if (parts.empty())
        return std::nullopt;

    // Joining with single blanks lets a status of several words match however it was spaced.
    std::string joined;
    for (const std::string& part : parts)
        joined += (joined.empty() ? "" : " ") + part;
    for (int code = 13; code <= 24; ++code) {
        if (joined == statusWord(code))
            return packDate({0, code, 0, qualifierNone});
    }

    DateFields fields;
    // Erasing the qualifier may leave no words, so every later access checks the size first.
    if (const std::optional<int> qualifier = qualifierOf(parts.front())) {
        fields.qualifier = *qualifier;
        parts.erase(parts.begin());
    }
    int secondYear = 0;
    size_t next = 0;
    // A day stands first only when a month follows it.
    if (parts.size() >= 2 && monthCode(parts[1]) != 0) {
        const std::optional<int> day = number(parts[0]);
        if (!day || *day < 1 || *day > 31)
            return std::nullopt;
        fields.day = *day;
        next = 1;
    }
    if (next < parts.size() && monthCode(parts[next]) != 0) {
        fields.code = monthCode(parts[next]);
        ++next;
    }
    if (next < parts.size()) {
        const std::optional<std::pair<int, int>> year = yearOf(parts[next]);
        if (!year)
            return std::nullopt;
        fields.year = year->first;
        secondYear = year->second;
        ++next;
    }
    // A month alone ends here with year and day both 0, and so does a qualifier alone.
    if (next != parts.size() || (fields.year == 0 && fields.day == 0))
        return std::nullopt;
    return packDate(fields, secondYear);
}

}  // namespace kinfolio
