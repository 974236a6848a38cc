#pragma once
// The plain letter that each code page 437 letter counts as when names are compared by sound or
// by part: accented letters as their base letter (ä as A, ç as C, ñ as N), æ and Æ as A, the
// sharp s as S, the hooked f as F. One table serves the sound-alike codes and the partial name
// match, so a text typed without accents meets the stored text with them.

#include <cstdint>
#include <string>
#include <string_view>

namespace kinfolio {

// 'A' to 'Z' for a letter, 0 for every other byte (digits, blanks, signs, Greek letters other
// than the sharp s, box drawing).
char baseLetter(uint8_t byte);

// Each letter as its capital base letter; every other byte stays as it is.
std::string foldedText(std::string_view bytes);

}  // namespace kinfolio
