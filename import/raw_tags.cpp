#include "import/raw_tags.h"

#include "db/record_coding.h"

namespace kinfolio {

namespace {

constexpr size_t unreadGroupLength = 5;

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

}  // namespace

std::string hexText(const uint8_t* bytes, size_t count) {
    constexpr std::string_view digits = "0123456789ABCDEF";
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0x0F];
    }
    return text;
}

std::optional<std::vector<uint8_t>> hexBytes(std::string_view text, size_t count) {
    if (text.size() != count * 2)
        return std::nullopt;
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < text.size(); i += 2) {
        const int high = hexDigit(text[i]);
        const int low = hexDigit(text[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes.push_back(static_cast<uint8_t>(high * 16 + low));
    }
    return bytes;
}

std::string unreadGroupHex(const UnreadGroup& group) {
    std::array<uint8_t, unreadGroupLength> bytes{group.bytes[0], group.bytes[1], group.bytes[2]};
    encodeWord(bytes, 3, group.word);
    return hexText(bytes.data(), bytes.size());
}

std::optional<UnreadGroup> unreadGroupOfHex(std::string_view text) {
    const std::optional<std::vector<uint8_t>> bytes = hexBytes(text, unreadGroupLength);
    if (!bytes)
        return std::nullopt;
    return UnreadGroup{{(*bytes)[0], (*bytes)[1], (*bytes)[2]}, decodeWord(*bytes, 3)};
}

}  // namespace kinfolio
