#include "base/letter_folding.h"

#include <array>

namespace kinfolio {

namespace {

// Bytes 128 to 255 of code page 437; 0 where the byte is no letter.
// clang-format off
constexpr std::array<char, 128> highLetters = {
    // 0x80 Ç ü é â ä à å ç ê ë è ï î ì Ä Å
    'C', 'U', 'E', 'A', 'A', 'A', 'A', 'C', 'E', 'E', 'E', 'I', 'I', 'I', 'A', 'A',
    // 0x90 É æ Æ ô ö ò û ù ÿ Ö Ü ¢ £ ¥ ₧ ƒ
    'E', 'A', 'A', 'O', 'O', 'O', 'U', 'U', 'Y', 'O', 'U', 0,   0,   0,   0,   'F',
    // 0xA0 á í ó ú ñ Ñ ª º, then signs
    'A', 'I', 'O', 'U', 'N', 'N', 'A', 'O', 0,   0,   0,   0,   0,   0,   0,   0,
    // 0xB0 to 0xDF: shades, lines and blocks
    0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,
    0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,
    0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,
    // 0xE0 α ß, then Greek letters and mathematical signs
    0,   'S', 0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,
    0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,
};
// clang-format on

}  // namespace

char baseLetter(uint8_t byte) {
    if (byte >= 'A' && byte <= 'Z') {
        return static_cast<char>(byte);
    }
    if (byte >= 'a' && byte <= 'z') {
        return static_cast<char>(byte - 'a' + 'A');
    }
    return byte >= 128 ? highLetters[byte - 128] : '\0';
}

std::string foldedText(std::string_view bytes) {
    std::string folded(bytes);
    for (char& character : folded) {
        if (const char letter = baseLetter(static_cast<uint8_t>(character)); letter != '\0') {
            character = letter;
        }
    }
    return folded;
}

}  // namespace kinfolio
