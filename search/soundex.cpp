#include "search/soundex.h"

#include <array>
#include <cstdint>

#include "base/letter_folding.h"

namespace kinfolio {

namespace {

constexpr size_t codeLength = 4;

// The digit of each letter A to Z: '0' for a vowel, which parts equal digits, and '-' for H and
// W, which do not.
constexpr std::array<char, 26> letterDigits = {
    '0', '1', '2', '3', '0', '1', '2', '-', '0', '2', '2', '4', '5',  // A to M
    '5', '0', '1', '2', '6', '2', '3', '0', '1', '-', '2', '0', '2',  // N to Z
};

char digitOf(char letter) {
    return letterDigits[static_cast<size_t>(letter - 'A')];
}

}  // namespace

std::string soundexCode(std::string_view text) {
    std::string code;
    char previous = '0';
    for (const char byte : text) {
        const char letter = baseLetter(static_cast<uint8_t>(byte));
        if (letter == '\0') {
            continue;
        }
        const char digit = digitOf(letter);
        if (code.empty()) {
            code.push_back(letter);
            previous = digit == '-' ? '0' : digit;
            continue;
        }
        if (digit == '-') {
            continue;
        }
        if (digit != '0' && digit != previous) {
            code.push_back(digit);
            if (code.size() == codeLength) {
                break;
            }
        }
        previous = digit;
    }
    if (!code.empty()) {
        code.resize(codeLength, '0');
    }
    return code;
}

}  // namespace kinfolio
