#include "gedcom/gedcom_lines.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace kinfolio {

namespace {

// The place of the first c in text from from on, before to; to when there is none.
size_t placeOf(std::string_view text, char c, size_t from, size_t to) {
    const void* found = std::memchr(text.data() + from, c, to - from);
    return found == nullptr ? to
                            : static_cast<size_t>(static_cast<const char*>(found) - text.data());
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

GedcomLineReader::GedcomLineReader(std::string_view text)
    : text_(text), nextReturn_(placeOf(text, '\r', 0, text.size())) {}

size_t GedcomLineReader::lineEnd() {
    if (nextReturn_ < start_) {
        nextReturn_ = placeOf(text_, '\r', start_, text_.size());
    }
    // A line ends at its LF, or at the CR when none comes before it.
    return placeOf(text_, '\n', start_, nextReturn_);
}

std::optional<GedcomRawLine> GedcomLineReader::next() {
    while (start_ < text_.size()) {
        const size_t end = lineEnd();
        const std::string_view raw = text_.substr(start_, end - start_);
        start_ = end + 1;
        if (end + 1 < text_.size() && text_[end] == '\r' && text_[end + 1] == '\n') {
            ++start_;
        }
        ++number_;
        // Most lines begin with their level: only those that begin with a blank may be blank.
        if ((!raw.empty() && !isBlank(raw.front())) ||
            raw.find_first_not_of(" \t") != std::string_view::npos) {
            return GedcomRawLine{number_, raw};
        }
    }
    return std::nullopt;
}

bool GedcomLineReader::atLastLine() const {
    GedcomLineReader after = *this;
    return !after.next();
}

namespace {

// The tags of GedcomTag, in its order from head on.
constexpr std::array<std::string_view, 39> tagNames = {
    "HEAD", "TRLR", "INDI", "FAM",  "NOTE", "SOUR", "OBJE", "REPO", "SUBM", "SUBN",
    "NAME", "TITL", "SEX",  "RIN",  "FAMS", "FAMC", "REFN", "BIRT", "CHR",  "DEAT",
    "BURI", "MARR", "HUSB", "WIFE", "CHIL", "DATE", "PLAC", "AGE",  "CONT", "CONC",
    "GIVN", "SURN", "SPFX", "NSFX", "NICK", "NPFX", "CAUS", "FORM", "FILE"};

// A tag of three or four characters as one number.
constexpr uint32_t packedTag(std::string_view tag) {
    uint32_t packed = 0;
    for (const char c : tag) {
        packed = packed << 8U | static_cast<unsigned char>(c);
    }
    return packed;
}

// The known tags by a hash of their packed form, one a slot, so that one look finds the kind
// of a tag without a chain of comparisons.
constexpr unsigned slotBits = 9;
constexpr size_t slotOf(uint32_t packed) {
    return (packed * 2654435761U) >> (32 - slotBits);
}

struct TagSlot {
    uint32_t packed = 0;  // 0 for an empty slot: no tag packs to 0
    GedcomTag kind = GedcomTag::other;
};

constexpr auto tagSlots = [] {
    std::array<TagSlot, size_t{1} << slotBits> slots{};
    for (size_t i = 0; i < tagNames.size(); ++i) {
        const uint32_t packed = packedTag(tagNames[i]);
        slots[slotOf(packed)] = {packed, static_cast<GedcomTag>(i + 1)};
    }
    return slots;
}();

// Every tag has a slot of its own.
static_assert(static_cast<size_t>(std::count_if(tagSlots.begin(), tagSlots.end(),
                                                [](const TagSlot& slot) {
                                                    return slot.packed != 0;
                                                })) == tagNames.size());

// The kind of a tag of the size, packed.
GedcomTag kindOfPacked(size_t size, uint32_t packed) {
    if (size < 3 || size > 4) {
        return GedcomTag::other;
    }
    const TagSlot& slot = tagSlots[slotOf(packed)];
    return slot.packed == packed ? slot.kind : GedcomTag::other;
}

}  // namespace

GedcomTag gedcomTagOf(std::string_view tag) {
    return kindOfPacked(tag.size(), tag.size() > 4 ? 0 : packedTag(tag));
}

std::string_view gedcomTagName(GedcomTag kind) {
    const auto index = static_cast<size_t>(kind);
    return index == 0 ? std::string_view() : tagNames[index - 1];
}

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The characters of a tag: letters, digits and "_".
constexpr auto tagCharacters = [] {
    std::array<bool, 256> is{};
    for (int c = 0; c < 256; ++c) {
        is[static_cast<size_t>(c)] =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    }
    return is;
}();

}  // namespace

bool splitGedcomLine(const GedcomRawLine& rawLine, GedcomLine& line, std::string& error) {
    const std::string_view raw = rawLine.text;
    const size_t size = raw.size();
    line.number = rawLine.number;
    line.level = 0;
    line.xref = {};
    line.value = {};
    size_t p = 0;
    if (size > 2 && isDigit(raw[0]) && raw[1] == ' ' && raw[2] != ' ') {
        // Most lines: a level of one digit, one blank.
        line.level = raw[0] - '0';
        p = 2;
    } else {
        while (p < size && isBlank(raw[p])) {
            ++p;
        }
        const size_t levelStart = p;
        while (p < size && isDigit(raw[p])) {
            ++p;
        }
        const size_t digits = p - levelStart;
        if (digits > 2) {
            const std::string_view level = raw.substr(levelStart, std::min<size_t>(digits, 12));
            error = "the level " + std::string(level) + (digits > level.size() ? "..." : "") +
                    " has more than two digits; levels go from 0 to 99";
            return false;
        }
        if (digits == 0 || p >= size || raw[p] != ' ') {
            error = "a line must begin with a level number and a blank";
            return false;
        }
        for (size_t i = levelStart; i < p; ++i) {
            line.level = line.level * 10 + (raw[i] - '0');
        }
        while (p < size && raw[p] == ' ') {
            ++p;
        }
    }
    if (p < size && raw[p] == '@') {
        const size_t end = raw.find('@', p + 1);
        if (end == std::string_view::npos || end + 1 >= size || raw[end + 1] != ' ') {
            error = "a cross-reference must be @NAME@ followed by a blank";
            return false;
        }
        line.xref = raw.substr(p, end - p + 1);
        p = end + 1;
        while (p < size && raw[p] == ' ') {
            ++p;
        }
    }
    const size_t tagStart = p;
    bool small = false;   // the tag has small letters
    uint32_t packed = 0;  // its capitals, as packedTag packs them, while it may be a known one
    for (; p < size && raw[p] != ' '; ++p) {
        const char c = raw[p];
        if (!tagCharacters[static_cast<unsigned char>(c)]) {
            error = "a tag of letters and digits must follow the level";
            return false;
        }
        // Of the characters of a tag only the small letters come at or after 'a'.
        const bool smallLetter = c >= 'a';
        small = small || smallLetter;
        packed = packed << 8U | static_cast<unsigned char>(smallLetter ? c - 'a' + 'A' : c);
    }
    if (p == tagStart) {
        error = "a tag of letters and digits must follow the level";
        return false;
    }
    line.tag = raw.substr(tagStart, p - tagStart);
    if (small) {
        line.capitals.assign(line.tag);
        for (char& c : line.capitals) {
            if (c >= 'a' && c <= 'z') {
                c = static_cast<char>(c - 'a' + 'A');
            }
        }
        line.tag = line.capitals;
    }
    line.kind = kindOfPacked(line.tag.size(), packed);
    if (p < size) {
        line.value = raw.substr(p + 1);
    }
    return true;
}

std::string_view trimmedGedcomBlanks(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

std::string trimGedcomBlanks(std::string_view text) {
    return std::string(trimmedGedcomBlanks(text));
}

}  // namespace kinfolio
