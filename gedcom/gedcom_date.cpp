/*
 * Turns the date texts of a family file into packed dates, and packed dates back into short texts.
 * A reading first tries a fast path for capitals with single blanks; a text it refuses is tried as
 * a bracketed phrase, then split into normalized words, stripped of a calendar escape and read as
 * a range or a single date. The strict parser underneath checks neither month lengths nor ranges,
 * so the layers above it do that and convert Julian dates. Fast and full path must agree, so a
 * change to one needs its match in the other.
 */
#include "gedcom/gedcom_date.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "base/text.h"
#include "db/name_store.h"
#include "gedcom/gedcom_lines.h"

namespace kinfolio {

namespace {

constexpr std::array<int, 3> ageAtDeathCodes = {19, 20, 24};  // STILLBORN, INFANT, CHILD

std::vector<std::string> words(std::string_view text) {
    std::vector<std::string> result;
    std::string word;
    for (char c : text) {
        if (c == ' ' || c == '\t') {
            if (!word.empty()) {
                result.push_back(word);
            }
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) {
        result.push_back(word);
    }
    return result;
}

// At most four digits are taken, which keeps the value at 9999 or below. Signs are refused;
// leading zeros count as digits, so "005" is 5 but "00005" is nothing.
inline std::optional<int> number(std::string_view text) {
    if (text.empty() || text.size() > 4) {
        return std::nullopt;
    }
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

// The month of "JAN" to "DEC", 0 for any other word.
int monthCode(std::string_view word) {
    if (word.size() != 3) {
        return 0;
    }
    switch (word[0]) {
        case 'J':
            return word == "JAN" ? 1 : word == "JUN" ? 6 : word == "JUL" ? 7 : 0;
        case 'F':
            return word == "FEB" ? 2 : 0;
        case 'M':
            return word == "MAR" ? 3 : word == "MAY" ? 5 : 0;
        case 'A':
            return word == "APR" ? 4 : word == "AUG" ? 8 : 0;
        case 'S':
            return word == "SEP" ? 9 : 0;
        case 'O':
            return word == "OCT" ? 10 : 0;
        case 'N':
            return word == "NOV" ? 11 : 0;
        case 'D':
            return word == "DEC" ? 12 : 0;
        default:
            return 0;
    }
}

// The code of a status word as the packed dates spell it ("SEE NOTES", "SUBMITTED", ... codes 13
// to 24), 0 for any other text.
int statusCode(std::string_view text) {
    // Built once, on the first call, from the spellings of statusWord: entry 0 is code 13 and
    // entry 11 is code 24, which is why 13 is added to the position found.
    static const std::array<std::string, 12> words = [] {
        std::array<std::string, 12> spelled;
        for (size_t i = 0; i < spelled.size(); ++i) {
            spelled[i] = statusWord(static_cast<int>(i) + 13);
        }
        return spelled;
    }();
    const auto found = std::find(words.begin(), words.end(), text);
    return found == words.end() ? 0 : static_cast<int>(found - words.begin()) + 13;
}

// EST and CAL share the qualifier of ABT, so the stored date no longer tells them apart. Nothing
// means that the word still belongs to the date.
std::optional<int> qualifierOf(std::string_view word) {
    if (word == "BEF") {
        return qualifierBefore;
    }
    if (word == "ABT" || word == "EST" || word == "CAL") {
        return qualifierAbout;
    }
    if (word == "AFT") {
        return qualifierAfter;
    }
    return std::nullopt;
}

// "1700", "1700/01" or "1700/1701": the year and the second year's offset (0 for none).
std::optional<std::pair<int, int>> yearOf(std::string_view text) {
    const auto slash = static_cast<size_t>(std::find(text.begin(), text.end(), '/') - text.begin());
    const std::optional<int> year = number(text.substr(0, slash));
    if (!year || *year < 1 || *year > 4095) {
        return std::nullopt;
    }
    if (slash == text.size()) {
        return std::pair{*year, 0};
    }
    const std::string_view second = text.substr(slash + 1);
    const std::optional<int> digits = number(second);
    if (!digits || second.size() > text.substr(0, slash).size()) {
        return std::nullopt;
    }
    // The second year's digits replace the last digits of the first: 1699/00 is 1699 and 1700.
    int scale = 1;
    for (size_t i = 0; i < second.size(); ++i) {
        scale *= 10;
    }
    // 1699/00 has scale 100: 1699 - 99 + 0 is 1600, not after 1699, so 100 is added and the offset
    // is 1. 1700/1701 has scale 10000 and gives 1701 at once. 1700/1600 becomes 11600, whose
    // offset of 9900 is refused below.
    int secondYear = *year - *year % scale + *digits;
    if (secondYear <= *year) {
        secondYear += scale;
    }
    const int offset = secondYear - *year;
    if (offset < 1 || offset > 255) {
        return std::nullopt;
    }
    return std::pair{*year, offset};
}

}  // namespace

std::optional<PackedDate> parseGedcomDate(std::string_view text) {
    const std::string trimmed = trimGedcomBlanks(text);
    if (trimmed.size() > 2 && trimmed.front() == '(' && trimmed.back() == ')') {
        // From here text points into trimmed, which has to stay alive and unchanged until the
        // words are copied out.
        text = std::string_view(trimmed).substr(1, trimmed.size() - 2);
    }
    std::vector<std::string> parts = words(upperCase(std::string(text)));
    if (!parts.empty() && parts.front().size() > 2 && parts.front().starts_with("@#")) {
        parts.erase(parts.begin());
    }
    if (parts.empty()) {
        return std::nullopt;
    }

    // Rejoining with single blanks lets "see   notes" match the table. The test comes before a
    // qualifier is taken off, so "ABT CHILD" is no status word and fails later as a year.
    std::string joined;
    for (const std::string& part : parts) {
        joined += (joined.empty() ? "" : " ") + part;
    }
    if (const int code = statusCode(joined); code != 0) {
        return packDate({0, code, 0, qualifierNone});
    }

    DateFields fields;
    if (const std::optional<int> qualifier = qualifierOf(parts.front())) {
        fields.qualifier = *qualifier;
        parts.erase(parts.begin());
    }
    int secondYear = 0;
    size_t next = 0;
    // A day stands first only when a month follows it.
    if (parts.size() >= 2 && monthCode(parts[1]) != 0) {
        const std::optional<int> day = number(parts[0]);
        // The day is held only to 31 here; the length of its month is left to readPlainDate, so
        // "31 FEB 1850" passes.
        if (!day || *day < 1 || *day > 31) {
            return std::nullopt;
        }
        fields.day = *day;
        next = 1;
    }
    if (next < parts.size() && monthCode(parts[next]) != 0) {
        fields.code = monthCode(parts[next]);
        ++next;
    }
    if (next < parts.size()) {
        const std::optional<std::pair<int, int>> year = yearOf(parts[next]);
        if (!year) {
            return std::nullopt;
        }
        fields.year = year->first;
        secondYear = year->second;
        ++next;
    }
    // Words left over make the text unreadable: in "12 13 1850" the 12 is taken as the year and
    // two words remain. A month alone is refused, but a day with its month passes.
    if (next != parts.size() || (fields.year == 0 && fields.day == 0)) {
        return std::nullopt;
    }
    return packDate(fields, secondYear);
}

namespace {

// Other spellings of the same date: weekday, ordinal day, whole month name, INT and its phrase.
std::vector<std::string> plainWords(std::string_view text) {
    std::vector<std::string> parts = words(upperCase(std::string(text)));
    static const std::vector<std::string> weekdays = {"MONDAY", "TUESDAY",  "WEDNESDAY", "THURSDAY",
                                                      "FRIDAY", "SATURDAY", "SUNDAY"};
    static const std::vector<std::string> months = {
        "JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
        "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
    std::vector<std::string> plain;
    for (std::string word : parts) {
        if (word.starts_with("(")) {
            break;  // the phrase of INT date (phrase)
        }
        // INT and weekdays are skipped only while no word has been kept, so they may stand in
        // front but not inside the date.
        if (plain.empty() && word == "INT") {
            continue;
        }
        // The comma has to go first, or the tests below would recognize neither "TUESDAY," nor
        // "9TH,".
        if (word.size() > 1 && word.back() == ',') {
            word.pop_back();
        }
        if (plain.empty() && std::any_of(weekdays.begin(), weekdays.end(), [&](const auto& day) {
                return word == day || (word.size() == 3 && day.starts_with(word));
            })) {
            continue;
        }
        for (const char* suffix : {"ST", "ND", "RD", "TH"}) {
            // The leading digit tells "21ST" from "AUGUST", which also ends in ST and has to stay
            // whole for the month names below.
            if (word.size() > 2 && word.ends_with(suffix) && number(word.substr(0, 1))) {
                word.resize(word.size() - 2);
            }
        }
        if (word == "SEPT") {
            word = "SEP";
        }
        for (const std::string& month : months) {
            if (word.size() > 3 && month.starts_with(word)) {
                word = month.substr(0, 3);
            }
        }
        plain.push_back(word);
    }
    return plain;
}

std::string joined(const std::vector<std::string>& parts, size_t from, size_t to) {
    std::string text;
    for (size_t i = from; i < to && i < parts.size(); ++i) {
        text += (text.empty() ? "" : " ") + parts[i];
    }
    return text;
}

// The Julian calendar has a leap day every fourth year, so 1700 has one there but none in the
// Gregorian calendar.
bool isLeapYear(int year, bool julian) {
    return year % 4 == 0 && (julian || year % 100 != 0 || year % 400 == 0);
}

// The month indexes the table, so it must be 1 to 12; callers rule out 0 and the status codes
// first.
int daysInMonth(int month, int year, bool julian) {
    constexpr std::array<int, 12> days = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year, julian) ? 29 : days[static_cast<size_t>(month) - 1];
}

// The day number of a date, counted the same way in both calendars.
long dayNumber(int year, int month, int day, bool julian) {
    // The year is counted from March, so January and February belong to the year before and the
    // leap day comes last. For 1 JAN 1700 Julian, a is 1, y 6499 and m 10, which makes days
    // 2374066 and the result 2341983; 11 JAN 1700 Gregorian gives the same number.
    const long a = (14 - month) / 12;
    const long y = year + 4800 - a;
    const long m = month + 12 * a - 3;
    const long days = day + (153 * m + 2) / 5 + 365 * y + y / 4;
    return julian ? days - 32083 : days - y / 100 + y / 400 - 32045;
}

// Undoes dayNumber for the Gregorian calendar: b counts centuries, d the years within one and m
// the months from March. 2341983 gives b 64, d 99 and m 10, hence day 11, month 1 and year 6400 +
// 99 - 4800 + 1 = 1700. The other fields come through unchanged.
DateFields gregorianOf(long number, DateFields fields) {
    const long a = number + 32044;
    const long b = (4 * a + 3) / 146097;
    const long c = a - 146097 * b / 4;
    const long d = (4 * c + 3) / 1461;
    const long e = c - 1461 * d / 4;
    const long m = (5 * e + 2) / 153;
    fields.day = static_cast<int>(e - (153 * m + 2) / 5 + 1);
    fields.code = static_cast<int>(m + 3 - 12 * (m / 10));
    fields.year = static_cast<int>(100 * b + d - 4800 + m / 10);
    return fields;
}

// The packed date of a date without calendar escape, its impossible day left out.
GedcomDateReading readPlainDate(const std::string& text, bool julian) {
    GedcomDateReading reading;
    reading.date = parseGedcomDate(text);
    if (!reading.date) {
        return reading;
    }
    DateFields fields = unpackDate(*reading.date);
    // The second year's offset is read from the last byte and handed back to packDate by itself,
    // or repacking would lose it.
    const int secondYear = (*reading.date)[3];
    // Without a year the length of February is open, so such a date keeps its day. Of a double
    // year the first decides: 29 FEB 1700/01 loses its day.
    if (fields.code >= 1 && fields.code <= 12 && fields.day != 0 && fields.year != 0 &&
        fields.day > daysInMonth(fields.code, fields.year, julian)) {
        fields.day = 0;
        reading.date = packDate(fields, secondYear);
        reading.change = DateChange::impossibleDay;
    }
    return reading;
}

// The reading of a date in the forms most files give nearly all of theirs, read without the work
// the other forms need: "[ABT|BEF|AFT] [[day] MON] year" in capitals with single blanks, the year
// perhaps a double one ("1700/01"), and the date phrases the export writes, of a status word or
// of such a date, also without its year ("(SUBMITTED)", "(12 MAR)"). False, with the reading left
// as it was, for any other text, which is then read in full; it gives what the full reading gives
// for the same text.
bool readPlainForm(std::string_view text, GedcomDateReading& reading) {
    const bool phrase = text.size() > 2 && text.front() == '(' && text.back() == ')';
    if (phrase) {
        text = text.substr(1, text.size() - 2);
        // Only a bracketed status word is caught here; a bare "STILLBORN" fails as a year below
        // and goes to the full reading.
        if (const int code = statusCode(text); code != 0) {
            reading.date = packDate({0, code, 0, qualifierNone});
            return true;
        }
    }
    std::array<std::string_view, 4> parts;
    size_t count = 0;
    size_t start = 0;
    // The loop runs one step past the end to close the last word, testing the size before it
    // touches text[i]. An empty text returns false at once, so parts[0] is filled from here on.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == ' ') {
            if (i == start || count == parts.size()) {
                return false;  // a blank at an end, two together, or more than four words
            }
            parts[count++] = text.substr(start, i - start);
            start = i + 1;
        }
    }
    DateFields fields;
    size_t next = 0;
    if (parts[0].size() == 3 && (parts[0] == "ABT" || parts[0] == "BEF" || parts[0] == "AFT")) {
        fields.qualifier = *qualifierOf(parts[0]);
        next = 1;
    }
    // A day stands first only when a month follows it; a phrase may end there.
    const size_t left = count - next;
    if (left == 3 || (phrase && left == 2 && monthCode(parts[next + 1]) != 0)) {
        const std::optional<int> day = number(parts[next]);
        if (!day || *day < 1 || *day > 31 || parts[next].size() > 2) {
            return false;
        }
        fields.day = *day;
        ++next;
    }
    if (count - next >= 2 || (fields.day != 0 && next < count)) {
        fields.code = monthCode(parts[next]);
        if (fields.code == 0) {
            return false;
        }
        ++next;
    }
    int secondYear = 0;
    if (next < count) {
        const std::optional<std::pair<int, int>> year =
            next + 1 == count ? yearOf(parts[next]) : std::nullopt;
        if (!year) {
            return false;
        }
        fields.year = year->first;
        secondYear = year->second;
    } else if (!phrase || fields.day == 0) {
        return false;
    }
    // A phrase holds its date as written (the export's "(12 MAR)" has no year to check against).
    if (!phrase && fields.day != 0 && fields.day > daysInMonth(fields.code, fields.year, false)) {
        // A day gets here only with a month, and a text outside a phrase only with a year, so
        // daysInMonth had valid arguments. "ABT 31 APR 1850" keeps its qualifier and becomes ABT
        // APR 1850.
        fields.day = 0;
        reading.change = DateChange::impossibleDay;
    }
    reading.date = packDate(fields, secondYear);
    return true;
}

// parts[0] is BET or FROM, and split is the position of AND or TO. When an end can't be read, the
// empty reading goes back and readGedcomDate marks it unreadable.
GedcomDateReading readRange(const std::vector<std::string>& parts, size_t split) {
    GedcomDateReading reading;
    const GedcomDateReading first = readPlainDate(joined(parts, 1, split), false);
    const GedcomDateReading second = readPlainDate(joined(parts, split + 1, parts.size()), false);
    if (!first.date || !second.date) {
        return reading;
    }
    reading.change = DateChange::range;
    // Equal ends leave nothing to average, so the date keeps its own qualifier instead of getting
    // ABT.
    if (*first.date == *second.date) {
        reading.date = first.date;
        return reading;
    }
    const DateFields a = unpackDate(*first.date);
    const DateFields b = unpackDate(*second.date);
    DateFields middle;
    middle.qualifier = qualifierAbout;
    if (a.year != 0 && b.year != 0) {
        middle.year = (a.year + b.year) / 2;
        if (a.year == b.year && a.code == b.code && a.code <= 12) {
            middle.code = a.code;
            middle.day = a.day == b.day ? a.day : 0;
        }
        reading.date = packDate(middle);
    }
    return reading;
}

}  // namespace

GedcomDateReading readGedcomDate(std::string_view text) {
    if (GedcomDateReading plain; readPlainForm(text, plain)) {
        return plain;
    }
    // A date phrase alone holds a date when it is one of the forms above: the export writes a day
    // and month without a year, and the status words, so.
    if (trimGedcomBlanks(text).starts_with("(")) {
        if (const std::optional<PackedDate> phrase = parseGedcomDate(text)) {
            return {phrase, DateChange::none};
        }
    }
    // A phrase that was not read arrives here too; plainWords stops at its opening bracket, so no
    // words are left and it ends as unreadable.
    std::vector<std::string> parts = plainWords(text);
    GedcomDateReading reading;
    bool julian = false;
    if (!parts.empty() && parts.front().starts_with("@#")) {
        std::string escape = parts.front();
        parts.erase(parts.begin());
        while (!escape.ends_with("@") && !parts.empty()) {  // "@#DFRENCH R@" holds a blank
            escape += " " + parts.front();
            parts.erase(parts.begin());
        }
        julian = escape == "@#DJULIAN@";
        // Other calendars return here with an empty date, ahead of the final test that would turn
        // calendar into unreadable.
        if (!julian && escape != "@#DGREGORIAN@") {
            reading.change = DateChange::calendar;
            return reading;
        }
    }
    if (parts.empty()) {
        reading.change = DateChange::unreadable;
        return reading;
    }
    const auto andAt = std::find(parts.begin(), parts.end(), "AND");
    const auto toAt = std::find(parts.begin(), parts.end(), "TO");
    // A Julian range is not split; it reaches the last branch, where BET or FROM fits no date form
    // and the text becomes unreadable.
    if (!julian && parts.front() == "BET" && andAt != parts.end()) {
        reading = readRange(parts, static_cast<size_t>(andAt - parts.begin()));
    } else if (!julian && parts.front() == "FROM" && toAt != parts.end()) {
        reading = readRange(parts, static_cast<size_t>(toAt - parts.begin()));
    } else if (!julian &&
               (parts.front() == "BET" || parts.front() == "FROM" || parts.front() == "TO")) {
        reading = readPlainDate(joined(parts, 1, parts.size()), false);
        if (reading.date && parts.front() == "BET") {
            DateFields fields = unpackDate(*reading.date);
            // BET without AND has only its lower end, so the qualifier becomes AFT even if the
            // text had another; FROM and TO keep theirs.
            fields.qualifier = qualifierAfter;
            reading.date = packDate(fields, (*reading.date)[3]);
        }
        if (reading.date) {
            reading.change = DateChange::range;
        }
    } else {
        reading = readPlainDate(joined(parts, 0, parts.size()), julian);
        if (julian && reading.date) {
            DateFields fields = unpackDate(*reading.date);
            // Moving a date needs day, month and year: "@#DJULIAN@ 1700" keeps its number but is
            // still marked calendar.
            if (fields.day != 0 && fields.code >= 1 && fields.code <= 12 && fields.year != 0) {
                const DateFields gregorian =
                    gregorianOf(dayNumber(fields.year, fields.code, fields.day, true), fields);
                if (gregorian.year <= 4095) {  // the last days of 4095 would leave the packed years
                    fields = gregorian;
                }
            }
            reading.date = packDate(fields, (*reading.date)[3]);
            reading.change = DateChange::calendar;
        }
    }
    if (!reading.date) {
        reading.change = DateChange::unreadable;
    }
    return reading;
}

std::string gedcomDateText(const PackedDate& date) {
    const DateFields fields = unpackDate(date);
    if (fields.code > 12) {
        return std::string(statusWord(fields.code));
    }
    std::string text;
    // A qualifier is written only in front of a year, so ABT 12 MAR shows as 12 MAR. The second
    // year is not written at all, so different packed dates can share a text.
    if (fields.year != 0) {
        if (fields.qualifier == qualifierBefore) {
            text = "BEF ";
        }
        if (fields.qualifier == qualifierAbout) {
            text = "ABT ";
        }
        if (fields.qualifier == qualifierAfter) {
            text = "AFT ";
        }
    }
    if (fields.day != 0) {
        text += std::to_string(fields.day) + " ";
    }
    if (fields.code != 0) {
        text += upperCase(std::string(statusWord(fields.code))) + " ";
    }
    if (fields.year != 0) {
        text += std::to_string(fields.year);
    }
    return trimTrailingBlanks(text);
}

std::optional<PackedDate> parseAgeAtDeath(std::string_view age) {
    const std::string word = upperCase(trimGedcomBlanks(age));
    for (int code : ageAtDeathCodes) {
        if (word == statusWord(code)) {
            return packDate({0, code, 0, qualifierNone});
        }
    }
    return std::nullopt;
}

}  // namespace kinfolio
