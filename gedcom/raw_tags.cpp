#include "gedcom/raw_tags.h"

#include <algorithm>

#include "db/name_store.h"
#include "db/record_coding.h"

namespace kinfolio {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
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
    if (text.size() != count * 2) {
        return std::nullopt;
    }
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < text.size(); i += 2) {
        const int high = hexDigit(text[i]);
        const int low = hexDigit(text[i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        bytes.push_back(static_cast<uint8_t>(high * 16 + low));
    }
    return bytes;
}

std::optional<std::vector<std::string>> exactTextTokens(std::string_view value, size_t count) {
    std::vector<std::string> texts;
    size_t start = 0;
    while (start <= value.size()) {
        const size_t blank = std::min(value.find(' ', start), value.size());
        const std::string_view part = value.substr(start, blank - start);
        start = blank + 1;
        if (part.empty()) {
            continue;
        }
        if (part == "-" || part == "=") {
            texts.emplace_back(part == "=" ? " " : "");
            continue;
        }
        const std::optional<std::vector<uint8_t>> bytes = hexBytes(part, part.size() / 2);
        if (!bytes || bytes->empty() || bytes->size() > static_cast<size_t>(nameTextLength) + 1 ||
            std::find(bytes->begin(), bytes->end(), uint8_t{0}) != bytes->end()) {
            return std::nullopt;
        }
        texts.emplace_back(bytes->begin(), bytes->end());
    }
    if (texts.size() != count) {
        return std::nullopt;
    }
    return texts;
}

}  // namespace kinfolio
