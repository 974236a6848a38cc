/*
 * Answers questions about single characters by binary search in sorted tables, composes text in
 * the manner of NFC, and converts between UTF-8 and code points. Composition runs in three passes:
 * decompose every character, sort each run of marks by combining class, then merge characters back
 * into the last starter. The two UTF-8 readers share sequenceAt but part ways at a malformed byte:
 * one keeps it as a character, the other gives up.
 */
#include "base/unicode_characters.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>

#include "base/code_page_437.h"
#include "base/unicode_tables.h"

namespace kinfolio {

namespace {

// Class 0, also given for a character without an entry, marks a starter: a character that marks
// attach to and are never sorted across.
uint8_t combiningClass(char32_t character) {
    const std::span<const CombiningClass> table = combiningClassTable();
    const auto found = std::lower_bound(
        table.begin(), table.end(), character,
        [](const CombiningClass& entry, char32_t value) { return entry.character < value; });
    return found != table.end() && found->character == character ? found->value : 0;
}

constexpr char32_t hangulFirst = 0xAC00;
constexpr char32_t hangulLeadFirst = 0x1100;
constexpr char32_t hangulVowelFirst = 0x1161;
// One below the first real trailing consonant, so an offset of 0 stands for a syllable without
// one.
constexpr char32_t hangulTrailFirst = 0x11A7;
constexpr char32_t hangulLeads = 19;
constexpr char32_t hangulVowels = 21;
constexpr char32_t hangulTrails = 28;
constexpr char32_t hangulSyllables = hangulLeads * hangulVowels * hangulTrails;

// Gives what two characters merge into, or nothing when they do not. Hangul is computed, not
// looked up: U+1100 and U+1161 give U+AC00, and U+11A8 added to that gives U+AC01.
std::optional<char32_t> composition(char32_t first, char32_t second) {
    if (first >= hangulLeadFirst && first < hangulLeadFirst + hangulLeads &&
        second >= hangulVowelFirst && second < hangulVowelFirst + hangulVowels) {
        return hangulFirst +
               ((first - hangulLeadFirst) * hangulVowels + (second - hangulVowelFirst)) *
                   hangulTrails;
    }
    // Only a syllable without a trailing consonant, which lies a multiple of 28 from the first,
    // can take one.
    if (first >= hangulFirst && first < hangulFirst + hangulSyllables &&
        (first - hangulFirst) % hangulTrails == 0 && second > hangulTrailFirst &&
        second < hangulTrailFirst + hangulTrails) {
        return first + (second - hangulTrailFirst);
    }
    const std::span<const Composition> table = compositionTable();
    const auto found =
        std::lower_bound(table.begin(), table.end(), std::make_pair(first, second),
                         [](const Composition& entry, std::pair<char32_t, char32_t> value) {
                             return std::make_pair(entry.first, entry.second) < value;
                         });
    if (found != table.end() && found->first == first && found->second == second) {
        return found->composed;
    }
    return std::nullopt;
}

// The full canonical decomposition of the character, appended; Hangul syllables stay whole
// (composition makes them again).
void appendDecomposed(std::u32string& out, char32_t character) {
    const std::span<const Decomposition> table = decompositionTable();
    const auto found = std::lower_bound(
        table.begin(), table.end(), character,
        [](const Decomposition& entry, char32_t value) { return entry.character < value; });
    if (found == table.end() || found->character != character) {
        out.push_back(character);
        return;
    }
    // Entries hold one step, so each part is taken apart again: U+212B becomes U+00C5, then A and
    // U+030A.
    appendDecomposed(out, found->first);
    if (found->second != 0) {
        appendDecomposed(out, found->second);
    }
}

// The length of the well-formed UTF-8 sequence at the start of the bytes, 0 when there is none,
// with its character.
size_t sequenceAt(std::string_view text, char32_t& character) {
    // Reads the first byte without a check, so callers must pass at least one byte.
    const auto lead = static_cast<uint8_t>(text[0]);
    const size_t length = lead < 0x80           ? 1
                          : (lead >> 5) == 0x6  ? 2
                          : (lead >> 4) == 0xE  ? 3
                          : (lead >> 3) == 0x1E ? 4
                                                : 0;
    if (length == 0 || length > text.size()) {
        return 0;
    }
    // The mask leaves the payload bits of the lead: for C3 A9 it gives 3, and the loop makes 3 *
    // 64 + 0x29 = U+00E9.
    character = length == 1 ? lead : lead & (0x7FU >> length);
    for (size_t k = 1; k < length; ++k) {
        const auto next = static_cast<uint8_t>(text[k]);
        if ((next & 0xC0) != 0x80) {
            return 0;
        }
        character = (character << 6) | (next & 0x3FU);
    }
    // The smallest value that needs this length; anything below is an overlong form, as C0 80
    // would be for 0.
    const char32_t least = length == 1 ? 0 : length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (character < least || character > 0x10FFFF || (character >= 0xD800 && character <= 0xDFFF)) {
        return 0;
    }
    return length;
}

}  // namespace

bool inCharacterRanges(std::span<const CharacterRange> ranges, char32_t character) {
    // Only the last range that starts at or before the character can hold it, provided the ranges
    // are sorted and do not overlap.
    const auto after = std::upper_bound(
        ranges.begin(), ranges.end(), character,
        [](char32_t value, const CharacterRange& range) { return value < range.first; });
    return after != ranges.begin() && character <= std::prev(after)->last;
}

std::string utf8Of(std::u32string_view characters) {
    std::string utf8;
    utf8.reserve(characters.size());
    for (char32_t character : characters) {
        appendUtf8(utf8, character);
    }
    return utf8;
}

std::string codePointName(char32_t character) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(character));
    return name;
}

bool isLatinLetter(char32_t character) {
    return inCharacterRanges(latinLetterRanges(), character);
}

bool isForeignLetter(char32_t character) {
    return inCharacterRanges(foreignLetterRanges(), character);
}

std::u32string composedCanonically(std::u32string_view text) {
    std::u32string ordered;
    ordered.reserve(text.size());
    for (char32_t character : text) {
        appendDecomposed(ordered, character);
    }
    // Each run of marks in order of their classes, the order of marks of one class kept.
    for (size_t start = 0; start < ordered.size();) {
        if (combiningClass(ordered[start]) == 0) {
            ++start;
            continue;
        }
        size_t end = start;
        while (end < ordered.size() && combiningClass(ordered[end]) != 0) {
            ++end;
        }
        std::stable_sort(
            ordered.begin() + static_cast<std::ptrdiff_t>(start),
            ordered.begin() + static_cast<std::ptrdiff_t>(end),
            [](char32_t a, char32_t b) { return combiningClass(a) < combiningClass(b); });
        start = end;
    }
    std::u32string composed;
    composed.reserve(ordered.size());
    // Index in composed of the last character of class 0; unset while only marks have come, which
    // then have nothing to merge into.
    std::optional<size_t> starter;
    for (char32_t character : ordered) {
        const uint8_t value = combiningClass(character);
        if (starter) {
            const bool adjacent = *starter + 1 == composed.size();
            const uint8_t lastValue = combiningClass(composed.back());
            // A kept mark of equal or higher class stands in the way. After a kept mark of class
            // 220, one of class 230 still reaches the starter, but another of 220 does not, nor
            // does a character of class 0.
            const bool blocked = !adjacent && (lastValue == 0 || lastValue >= value);
            if (!blocked) {
                if (const std::optional<char32_t> made =
                        composition(composed[*starter], character)) {
                    composed[*starter] = *made;
                    continue;
                }
            }
        }
        if (value == 0) {
            starter = composed.size();
        }
        composed.push_back(character);
    }
    return composed;
}

std::u32string lenientCharacters(std::string_view utf8) {
    std::u32string characters;
    characters.reserve(utf8.size());
    while (!utf8.empty()) {
        char32_t character = 0;
        size_t length = sequenceAt(utf8, character);
        // A bad byte is consumed alone, and reading resumes at the next: C3 41 gives U+00C3 and A.
        if (length == 0) {
            character = static_cast<uint8_t>(utf8[0]);
            length = 1;
        }
        characters.push_back(character);
        utf8.remove_prefix(length);
    }
    return characters;
}

bool isWellFormedUtf8(std::string_view bytes) {
    while (!bytes.empty()) {
        // A run of ASCII, eight bytes at a time: most of a family file.
        uint64_t eight = 0;
        // A set high bit means a byte is not ASCII. The mask is the same for each byte, so byte
        // order does not matter, and memcpy allows any alignment.
        while (bytes.size() >= sizeof eight && (std::memcpy(&eight, bytes.data(), sizeof eight),
                                                eight & 0x8080808080808080U) == 0) {
            bytes.remove_prefix(sizeof eight);
        }
        // The run may have used up everything, and sequenceAt needs a byte.
        if (bytes.empty()) {
            break;
        }
        char32_t character = 0;
        const size_t length = sequenceAt(bytes, character);
        if (length == 0) {
            return false;
        }
        bytes.remove_prefix(length);
    }
    return true;
}

}  // namespace kinfolio
