#pragma once
// American Soundex by the rules of the U.S. National Archives: the first letter of the name, then
// the digits of the following consonants, three in all, padded with zeros.
//
//   1 B F P V   2 C G J K Q S X Z   3 D T   4 L   5 M N   6 R
//
// Letters with the same digit side by side count once, and so do they when only H or W stands
// between them; a vowel (A E I O U Y) between them makes them count twice. The first letter's
// own digit counts for this rule too (Pfister is P236). Accented code page 437 letters count as
// their base letter (base/letter_folding.h), so Schäfer and Schaefer share S216. Blanks, hyphens,
// apostrophes and every other byte that is no letter are passed over as if they were not there.

#include <string>
#include <string_view>

namespace kinfolio {

// The four-character code of a code page 437 text; empty when the text holds no letter.
std::string soundexCode(std::string_view text);

}  // namespace kinfolio
