/*
 * Gives each added cross-reference the next place in order and finds that place again through one
 * of two tables: an array indexed by number, or a map keyed by text. The first one added settles
 * the letters that the array serves. Both add and find let numberOf choose the table, so a
 * cross-reference is looked up where it was stored.
 */
#include "import/xref_numbers.h"

namespace kinfolio {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The letters of a numbered cross-reference ("I" of @I12@, "" of @12@): what comes before its
// digits, when they run without a leading zero to its closing @; none for any other form.
std::optional<std::string_view> numberedPrefix(std::string_view xref) {
    if (xref.size() < 3 || xref.front() != '@' || xref.back() != '@') {
        return std::nullopt;
    }
    const std::string_view inside = xref.substr(1, xref.size() - 2);
    size_t digits = 0;
    while (digits < inside.size() && !isDigit(inside[digits])) {
        ++digits;
    }
    // "@I@" has no number. A leading zero is refused because @I007@ and @I7@ would otherwise share
    // the number 7.
    if (digits == inside.size() || inside[digits] == '0') {
        return std::nullopt;
    }
    for (size_t i = digits; i < inside.size(); ++i) {
        if (!isDigit(inside[i])) {
            return std::nullopt;
        }
    }
    return inside.substr(0, digits);
}

}  // namespace

// Leaves space for gaps in the numbering: a count of 4 gives 72, so @I71@ can go by number and
// @I72@ goes by text. The array itself is made only when the first cross-reference is numbered.
XrefIndex::XrefIndex(size_t count) : numberRoom_(2 * count + 64) {}

std::optional<size_t> XrefIndex::numberOf(std::string_view xref) const {
    if (!numberedPrefix_) {
        return std::nullopt;
    }
    const std::string_view prefix = *numberedPrefix_;
    // Two signs and at least one digit besides the letters, so digits.front() below has a
    // character to read.
    if (xref.size() < prefix.size() + 3 || xref.front() != '@' || xref.back() != '@') {
        return std::nullopt;
    }
    // The letters are one or two: compared in place, with no call made for so few.
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (xref[i + 1] != prefix[i]) {
            return std::nullopt;
        }
    }
    const std::string_view digits = xref.substr(prefix.size() + 1, xref.size() - prefix.size() - 2);
    if (digits.front() == '0') {
        return std::nullopt;
    }
    size_t number = 0;
    for (const char c : digits) {
        if (!isDigit(c)) {
            return std::nullopt;
        }
        number = number * 10 + static_cast<size_t>(c - '0');
        // Tested after each digit, so a long number stops before it can overflow: with room for
        // 72, a run of nines ends at 99.
        if (number >= numberRoom_) {
            return std::nullopt;
        }
    }
    return number;
}

bool XrefIndex::add(std::string_view xref) {
    // A refused duplicate still uses up its place, which keeps places equal to positions in the
    // file's list.
    const size_t place = count_++;
    if (place == 0) {
        numberedPrefix_ = numberedPrefix(xref);
        if (numberedPrefix_) {
            byNumber_.assign(numberRoom_, 0);
        }
    }
    if (const std::optional<size_t> number = numberOf(xref)) {
        if (byNumber_[*number] != 0) {
            return false;
        }
        // Stored one higher because 0 marks a free number: the record at place 0 is kept as 1.
        byNumber_[*number] = static_cast<uint32_t>(place + 1);
        return true;
    }
    return byText_.try_emplace(xref, place).second;
}

std::optional<size_t> XrefIndex::find(std::string_view xref) const {
    if (const std::optional<size_t> number = numberOf(xref)) {
        const uint32_t place = byNumber_[*number];
        return place == 0 ? std::nullopt : std::optional<size_t>(place - 1);
    }
    const auto found = byText_.find(xref);
    return found == byText_.end() ? std::nullopt : std::optional<size_t>(found->second);
}

}  // namespace kinfolio
