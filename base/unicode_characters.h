#pragma once
// What the importer asks of Unicode, answered from the tables of base/unicode_tables.h: the
// classes of letters, and composition as NFC gives it.

#include <span>
#include <string>
#include <string_view>

#include "base/unicode_tables.h"

namespace kinfolio {

// A letter of the Latin script (é, ł, ß); a letter of another script (α, ж, 家).
bool isLatinLetter(char32_t character);
bool isForeignLetter(char32_t character);

// The text decomposed, its combining marks put in canonical order and composed with the letter
// before them where a precomposed letter exists (e and U+0301 become é), as NFC does for the text
// the importer meets; Hangul syllables are composed too.
std::u32string composedCanonically(std::u32string_view text);

// UTF-8 as characters: well-formed sequences as their characters, every other byte as the
// Latin-1 letter of its value.
std::u32string lenientCharacters(std::string_view utf8);

// Characters as UTF-8.
std::string utf8Of(std::u32string_view characters);

// A character as Unicode names its value: "U+02BF", "U+1F600".
std::string codePointName(char32_t character);

// Whether the character lies in one of the ranges (sorted, as the tables give them).
bool inCharacterRanges(std::span<const CharacterRange> ranges, char32_t character);

// Whether the bytes are UTF-8 with no overlong form, surrogate or value past U+10FFFF.
bool isWellFormedUtf8(std::string_view bytes);

}  // namespace kinfolio
