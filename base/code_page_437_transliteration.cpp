#include "base/code_page_437_transliteration.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "base/code_page_437.h"
#include "base/unicode_characters.h"
#include "base/unicode_tables.h"

namespace kinfolio {

namespace {

// Code page 437 keeps the character: its own byte, or a control byte passed through.
int cp437ByteOf(char32_t character) {
    if (character < 32) {
        return static_cast<int>(character);
    }
    return unicodeToCp437(character);
}

const NearestLatin* entryOf(std::span<const NearestLatin> table, char32_t character) {
    const auto found = std::lower_bound(
        table.begin(), table.end(), character,
        [](const NearestLatin& entry, char32_t value) { return entry.character < value; });
    return found != table.end() && found->character == character ? &*found : nullptr;
}

const NearestLatinPair* pairOf(char32_t first, char32_t second) {
    const std::span<const NearestLatinPair> table = nearestLatinPairTable();
    const auto found =
        std::lower_bound(table.begin(), table.end(), std::make_pair(first, second),
                         [](const NearestLatinPair& entry, std::pair<char32_t, char32_t> value) {
                             return std::make_pair(entry.first, entry.second) < value;
                         });
    return found != table.end() && found->first == first && found->second == second ? &*found
                                                                                    : nullptr;
}

const NearestLatinTriple* tripleOf(std::u32string_view three) {
    const std::span<const NearestLatinTriple> table = nearestLatinTripleTable();
    const auto found =
        std::find_if(table.begin(), table.end(), [&](const NearestLatinTriple& entry) {
            return entry.first == three[0] && entry.second == three[1] && entry.third == three[2];
        });
    return found != table.end() ? &*found : nullptr;
}

// ICU writes an ideograph's syllable apart from the letters of the run beside it.
bool spacedApart(char32_t first, char32_t second) {
    const bool firstIdeograph = inCharacterRanges(spacedIdeographRanges(), first);
    const bool secondIdeograph = inCharacterRanges(spacedIdeographRanges(), second);
    return (firstIdeograph &&
            (secondIdeograph || inCharacterRanges(spacedAfterIdeographRanges(), second))) ||
           (secondIdeograph && inCharacterRanges(spacedBeforeIdeographRanges(), first));
}

// The nearest letters of one run of characters the code page lacks, as UTF-8: each character's
// own, as its neighbours change them (the triples and pairs of the tables, a mark after its letter,
// an ideograph's syllables apart). A character without an entry is its own nearest letter.
std::string nearestLetters(std::u32string_view run) {
    std::string letters;
    bool afterLetter = false;  // the character before is a letter, or a mark taken with one
    size_t i = 0;
    while (i < run.size()) {
        const char32_t character = run[i];
        const bool letter = isLatinLetter(character) || isForeignLetter(character);
        if (i + 2 < run.size()) {
            if (const NearestLatinTriple* triple = tripleOf(run.substr(i, 3))) {
                letters += triple->letters;
                afterLetter = letter;
                i += 3;
                continue;
            }
        }
        if (i + 1 < run.size()) {
            if (const NearestLatinPair* pair = pairOf(character, run[i + 1])) {
                letters += pair->letters;
                afterLetter = letter;
                i += pair->both ? 2 : 1;
                continue;
            }
        }
        const NearestLatin* mark =
            afterLetter ? entryOf(nearestLatinAfterLetterTable(), character) : nullptr;
        if (mark != nullptr) {
            letters += mark->letters;
        } else {
            const NearestLatin* nearest = entryOf(nearestLatinTable(), character);
            if (nearest != nullptr) {
                letters += nearest->letters;
            } else {
                appendUtf8(letters, character);
            }
            afterLetter = letter;
        }
        if (i + 1 < run.size() && spacedApart(character, run[i + 1])) {
            letters += ' ';
        }
        ++i;
    }
    return letters;
}

// A small letter of code page 437: the 26 of ASCII, the accented ones and the Greek ones.
bool isCp437SmallLetter(char32_t character) {
    if (character >= 'a' && character <= 'z') {
        return true;
    }
    const int byte = unicodeToCp437(character);
    return (byte >= 0x81 && byte <= 0x8D) || byte == 0x91 || (byte >= 0x93 && byte <= 0x98) ||
           (byte >= 0xA0 && byte <= 0xA4) || byte == 0xE0 || byte == 0xE1 || byte == 0xE3 ||
           (byte >= 0xE5 && byte <= 0xE7) || byte == 0xEB || byte == 0xED || byte == 0xEE;
}

// A Greek capital written as two capitals ("Χ" as "CH", "Ψ" as "PS") begins a word when a small
// letter follows it, and is then written as a capital and a small letter ("Χα" as "Chα"), as the
// word would be written had it no letters of the code page.
void writeAsWordStart(std::u32string& letters) {
    const auto capital = [](char32_t c) { return c >= 'A' && c <= 'Z'; };
    if (letters.size() >= 2 && std::all_of(letters.begin(), letters.end(), capital)) {
        std::transform(letters.begin() + 1, letters.end(), letters.begin() + 1,
                       [](char32_t c) { return c - 'A' + 'a'; });
    }
}

// The run as code page 437 bytes, and the characters that became "?". next is the character that
// follows the run in the text, 0 at its end.
void writeRun(std::u32string_view run, char32_t next, std::string& bytes,
              std::u32string& unwritten) {
    std::u32string letters = lenientCharacters(nearestLetters(run));
    const bool greek = (run.front() >= 0x370 && run.front() < 0x400) ||
                       (run.front() >= 0x1F00 && run.front() < 0x2000);
    if (run.size() == 1 && greek && isCp437SmallLetter(next)) {
        writeAsWordStart(letters);
    }
    if (letters.empty()) {
        bytes.push_back('?');  // a run never vanishes without a trace
        unwritten.push_back(run.front());
        return;
    }
    for (const char32_t letter : letters) {
        const int byte = cp437ByteOf(letter);
        if (byte < 0) {
            bytes.push_back('?');
            unwritten.push_back(letter);
        } else {
            bytes.push_back(static_cast<char>(byte));
        }
    }
}

}  // namespace

bool appendPlainCp437(std::string& bytes, std::string_view utf8) {
    // The byte of each character below U+0300, -1 for one the code page lacks.
    static const std::array<int16_t, 0x300> byteOf = [] {
        std::array<int16_t, 0x300> table{};
        for (char32_t character = 0; character < table.size(); ++character) {
            table[character] = static_cast<int16_t>(cp437ByteOf(character));
        }
        return table;
    }();
    // The text is appended as it is, and its characters are then put in place one by one: each
    // takes no more bytes than in UTF-8, and ASCII and the control bytes are their own bytes.
    const size_t start = bytes.size();
    bytes.append(utf8);
    char* const text = bytes.data() + start;
    size_t written = 0;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto lead = static_cast<uint8_t>(text[i]);
        if (lead < 0x7F) {
            text[written++] = static_cast<char>(lead);
            continue;
        }
        char32_t character = lead;
        if (lead >= 0x80) {
            // U+0080 to U+02FF: two bytes, a lead of C2 to CB.
            if (lead < 0xC2 || lead > 0xCB || i + 1 >= utf8.size() ||
                (static_cast<uint8_t>(text[i + 1]) & 0xC0) != 0x80) {
                bytes.resize(start);
                return false;
            }
            character = (char32_t{lead} & 0x1F) << 6 | (static_cast<uint8_t>(text[++i]) & 0x3F);
        }
        const int byte = byteOf[character];
        if (byte < 0) {
            bytes.resize(start);
            return false;
        }
        text[written++] = static_cast<char>(byte);
    }
    bytes.resize(start + written);
    return true;
}

Cp437Text transliterateToCp437(std::string_view utf8) {
    Cp437Text result;
    if (appendPlainCp437(result.bytes, utf8)) {
        return result;
    }
    const std::u32string text = composedCanonically(lenientCharacters(utf8));
    result.bytes.reserve(text.size());
    size_t runStart = 0;
    size_t runLength = 0;
    const auto endRun = [&] {
        if (runLength == 0) {
            return;
        }
        const std::u32string_view run = std::u32string_view(text).substr(runStart, runLength);
        const size_t end = runStart + runLength;
        Cp437Replacement replacement;
        const size_t from = result.bytes.size();
        writeRun(run, end < text.size() ? text[end] : 0, result.bytes, replacement.unwritten);
        replacement.original = utf8Of(run);
        replacement.replacement = cp437ToUtf8(std::string_view(result.bytes).substr(from));
        replacement.characters = runLength;
        result.replacements.push_back(std::move(replacement));
        runLength = 0;
    };
    // Only the characters the code page lacks go to their nearest letters, a run of them at a
    // time; every other character keeps its byte.
    for (size_t i = 0; i < text.size(); ++i) {
        const int byte = cp437ByteOf(text[i]);
        if (byte >= 0) {
            endRun();
            result.bytes += static_cast<char>(byte);
        } else {
            if (runLength == 0) {
                runStart = i;
            }
            ++runLength;
        }
    }
    endRun();
    return result;
}

}  // namespace kinfolio
