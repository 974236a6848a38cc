#pragma once
// Code page 437, the character set of the database texts and of the DOS screen.
//
// Every byte has a glyph: the control bytes 1 to 31 and 127 show their PC glyphs (smiley, arrows,
// note signs), byte 0 shows as a blank. No byte is ever passed to a terminal as it is.

#include <cstdint>
#include <string>
#include <string_view>

namespace kinfolio {

// The Unicode character that shows the byte.
char32_t cp437ToUnicode(uint8_t byte);

// The byte for a typed or imported Unicode character, -1 when code page 437 has none. Only the
// codes 32 to 255 are given back: control glyphs are never typed as characters.
int unicodeToCp437(char32_t character);

// Whole texts: code page 437 bytes to UTF-8, and UTF-8 to code page 437 bytes (characters without
// a byte become '?'; malformed UTF-8 bytes are taken as Latin-1).
std::string cp437ToUtf8(std::string_view bytes);
std::string utf8ToCp437(std::string_view text);

// Appends the UTF-8 form of one Unicode character.
void appendUtf8(std::string& out, char32_t character);

}  // namespace kinfolio
