/*
 * Turns bytes into hex text and back, finds the place of an underscore tag, and reads the tokens
 * of a text tag. Hex is read in readHexBytes, which fills room its caller provides: a new vector
 * in hexBytes, a small array in exactTextTokens. One bad digit or a wrong length refuses the whole
 * text.
 */
#include "gedcom/raw_tags.h"

#include <algorithm>
#include <array>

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

size_t rawTagIndex(std::string_view tag) {
    // Other tags leave without a search. For an unknown underscore tag find gives end(), which
    // comes to the same allRawTags.size().
    if (!tag.starts_with('_')) {
        return allRawTags.size();
    }
    return static_cast<size_t>(std::find(allRawTags.begin(), allRawTags.end(), tag) -
                               allRawTags.begin());
}

bool readHexBytes(std::string_view text, std::span<uint8_t> bytes) {
    if (text.size() != bytes.size() * 2) {
        return false;
    }
    for (size_t i = 0; i < bytes.size(); ++i) {
        const int high = hexDigit(text[2 * i]);
        const int low = hexDigit(text[2 * i + 1]);
        if (high < 0 || low < 0) {
            return false;
        }
        bytes[i] = static_cast<uint8_t>(high * 16 + low);
    }
    return true;
}

std::optional<std::vector<uint8_t>> hexBytes(std::string_view text, size_t count) {
    if (text.size() != count * 2) {
        return std::nullopt;  // before any room is made for a count of a text too long
    }
    std::vector<uint8_t> bytes(count);
    if (!readHexBytes(text, bytes)) {
        return std::nullopt;
    }
    return bytes;
}

std::optional<std::vector<std::string>> exactTextTokens(std::string_view value, size_t count) {
    std::vector<std::string> texts;
    size_t start = 0;
    // An empty value or one that ends in a blank gives a last empty part, which is skipped, as are
    // the parts between repeated blanks.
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
        std::array<uint8_t, static_cast<size_t>(nameTextLength) + 1> room{};
        const size_t size = part.size() / 2;
        // Cut to the room before the length is judged, so that the span stays inside the array
        // even for a token about to be refused. An odd digit is caught by readHexBytes: 414 gives
        // one byte, which needs two digits, not three.
        const std::span<uint8_t> bytes(room.data(), std::min(size, room.size()));
        if (size == 0 || size > room.size() || !readHexBytes(part, bytes) ||
            std::find(bytes.begin(), bytes.end(), uint8_t{0}) != bytes.end()) {
            return std::nullopt;
        }
        texts.emplace_back(bytes.begin(), bytes.end());
    }
    if (texts.size() != count) {
        return std::nullopt;
    }
    return texts;
}

}  // namespace kinfolio
