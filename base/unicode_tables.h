#pragma once
// The Unicode data the importer needs, made once from ICU by scripts/unicode_tables_generator.cpp
// and kept in base/unicode_tables.cpp, so that every build (also the Windows one, which has no
// ICU) gives the same bytes:
//   - the nearest Latin letters ("Any-Latin; Latin-ASCII") of each character that code page 437
//     lacks, and the pairs of such characters that are written differently side by side;
//   - the canonical decompositions, compositions and combining classes, to compose text as NFC
//     does;
//   - which characters are letters of the Latin script or of another script;
//   - the characters of the one-byte sets IBMPC (code page 437) and ANSI (Windows-1252).
// Every table is sorted by its first field.

#include <array>
#include <cstdint>
#include <span>

namespace kinfolio {

// The letters are UTF-8, as ICU gives them: mostly ASCII, but some have no byte in the code page
// (the ʿ of the Arabic ain), which the importer names when it writes "?" for them. A character
// that ICU leaves as it is has no entry.
struct NearestLatin {
    char32_t character;
    const char* letters;  // may be empty
};

// Two characters of one run that ICU writes otherwise than one after the other: the letters of
// the first in front of the second (both false), or of the two together (both true).
struct NearestLatinPair {
    char32_t first;
    char32_t second;
    const char* letters;
    bool both;
};

// Three characters that composition leaves of one (a Hebrew presentation form), as ICU writes
// that one.
struct NearestLatinTriple {
    char32_t first;
    char32_t second;
    char32_t third;
    const char* letters;
};

struct Composition {
    char32_t first;
    char32_t second;
    char32_t composed;
};

struct CombiningClass {
    char32_t character;
    uint8_t value;
};

// The canonical decomposition of a character, one step: into one character (U+212B ANGSTROM
// SIGN into U+00C5) or two (U+00C5 into A and U+030A); second is 0 for one.
struct Decomposition {
    char32_t character;
    char32_t first;
    char32_t second;
};

struct CharacterRange {
    char32_t first;
    char32_t last;
};

std::span<const NearestLatin> nearestLatinTable();
std::span<const NearestLatinPair> nearestLatinPairTable();
std::span<const NearestLatinTriple> nearestLatinTripleTable();
// Marks and signs written otherwise after a letter of the run (a combining tilde after ả: none).
std::span<const NearestLatin> nearestLatinAfterLetterTable();
std::span<const Composition> compositionTable();
std::span<const CombiningClass> combiningClassTable();
std::span<const Decomposition> decompositionTable();
// Letters of the Latin script; letters of another script than Latin (neither Common nor
// Inherited); ideographs whose Latin syllables ICU writes apart ("jia pu"), and the other
// characters of a run that it writes apart from an ideograph after or before them.
std::span<const CharacterRange> latinLetterRanges();
std::span<const CharacterRange> foreignLetterRanges();
std::span<const CharacterRange> spacedIdeographRanges();
std::span<const CharacterRange> spacedBeforeIdeographRanges();
std::span<const CharacterRange> spacedAfterIdeographRanges();
// The characters of bytes 128 to 255; U+FFFD where a byte has none.
const std::array<char32_t, 128>& ibmPcHighCharacters();
const std::array<char32_t, 128>& ansiHighCharacters();

}  // namespace kinfolio
