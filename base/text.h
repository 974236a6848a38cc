#pragma once
// Small text helpers shared by every layer. Texts are code page 437 bytes; only a to z have
// capitals here, as in the DOS program, so accented letters keep their case.

#include <cstdint>
#include <string>
#include <string_view>

namespace kinfolio {

// The capital of a to z; every other byte stays.
inline uint8_t upperByte(uint8_t byte) {
    return byte >= 'a' && byte <= 'z' ? static_cast<uint8_t>(byte - 32) : byte;
}

// Only a to z become capitals; every other byte stays.
std::string upperCase(std::string text);

// True when the texts are the same but for the case of a to z.
bool sameIgnoringCase(std::string_view text, std::string_view otherText);

// The text without its trailing blanks.
std::string trimTrailingBlanks(std::string text);

// The text without the zero bytes that pad it on the right in a fixed-length field.
inline std::string_view withoutTrailingZeroBytes(std::string_view text) {
    while (!text.empty() && text.back() == '\0') {
        text.remove_suffix(1);
    }
    return text;
}

// A number as it is written into a line: its sign place (a blank, or the minus sign), its digits
// and one blank after them. 57 gives " 57 ", -3 gives "-3 ".
std::string numberText(long value);
// The same at the end of text.
void appendNumberText(std::string& text, long value);

}  // namespace kinfolio
