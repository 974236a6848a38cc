/*
 * Changes and compares code page 437 text byte by byte through upperByte, and writes numbers with
 * their sign place and closing blank; nothing depends on the locale.
 */
#include "base/text.h"

#include <array>
#include <charconv>

namespace kinfolio {

std::string upperCase(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(upperByte(static_cast<uint8_t>(c)));
    }
    return text;
}

std::string trimTrailingBlanks(std::string text) {
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return text;
}

void appendNumberText(std::string& text, long value) {
    // Negating in unsigned arithmetic keeps the smallest long defined, whose magnitude no long can
    // hold; -3 gives 3.
    const unsigned long magnitude =
        value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    // Room for the 20 digits of the largest 64-bit magnitude, so to_chars cannot run out of space.
    std::array<char, 24> digits{};
    const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), magnitude);
    text += value < 0 ? '-' : ' ';
    text.append(digits.data(), written.ptr);
    text += ' ';
}

std::string numberText(long value) {
    std::string text;
    appendNumberText(text, value);
    return text;
}

bool sameIgnoringCase(std::string_view text, std::string_view otherText) {
    if (text.size() != otherText.size()) {
        return false;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        if (upperByte(static_cast<uint8_t>(text[i])) !=
            upperByte(static_cast<uint8_t>(otherText[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace kinfolio
