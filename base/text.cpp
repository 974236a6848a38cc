#include "base/text.h"

namespace kinfolio {

uint8_t upperByte(uint8_t byte) {
    return byte >= 'a' && byte <= 'z' ? static_cast<uint8_t>(byte - 32) : byte;
}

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

std::string numberText(long value) {
    const unsigned long magnitude =
        value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    return (value < 0 ? "-" : " ") + std::to_string(magnitude) + " ";
}

}  // namespace kinfolio
