#include "export/export_texts.h"

#include <algorithm>
#include <array>

#include "base/code_page_437.h"

namespace kinfolio {

namespace {

constexpr size_t blankSearch = 40;  // how far back a cut looks for a place between two letters

// The GEDCOM value of each byte, worked out once: its UTF-8 form, "@@" for "@".
struct ValueBytes {
    std::array<char, 4> bytes{};
    size_t length = 0;
    bool same = false;  // the byte is its own value
};

// The code page 437 table is constant data, so this can be filled before main.
std::array<ValueBytes, 256> makeValueTable(bool doubleAt) {
    std::array<ValueBytes, 256> values{};
    for (size_t byte = 0; byte < values.size(); ++byte) {
        std::string utf8;
        if (byte == '@' && doubleAt) {
            utf8 = "@@";
        } else {
            appendUtf8(utf8, cp437ToUnicode(static_cast<uint8_t>(byte)));
        }
        std::copy(utf8.begin(), utf8.end(), values[byte].bytes.begin());
        values[byte].length = utf8.size();
        values[byte].same = utf8.size() == 1 && static_cast<uint8_t>(utf8[0]) == byte;
    }
    return values;
}

const std::array<ValueBytes, 256> valueTable = makeValueTable(true);
const std::array<ValueBytes, 256> textTable = makeValueTable(false);

size_t valueLength(char byte) {
    return valueTable[static_cast<uint8_t>(byte)].length;
}

void appendThroughTable(std::string& text, std::string_view cp437,
                        const std::array<ValueBytes, 256>& table) {
    // Runs of bytes that stand for themselves go in whole.
    size_t start = 0;
    for (size_t i = 0; i < cp437.size(); ++i) {
        const ValueBytes& bytes = table[static_cast<uint8_t>(cp437[i])];
        if (!bytes.same) {
            text.append(cp437.data() + start, i - start);
            text.append(bytes.bytes.data(), bytes.length);
            start = i + 1;
        }
    }
    text.append(cp437.data() + start, cp437.size() - start);
}

}  // namespace

void appendGedcomValue(std::string& text, std::string_view cp437) {
    appendThroughTable(text, cp437, valueTable);
}

void appendGedcom7Text(std::string& text, std::string_view cp437) {
    appendThroughTable(text, cp437, textTable);
}

std::string gedcomValue(std::string_view text) {
    std::string value;
    value.reserve(text.size() * 2);
    appendGedcomValue(value, text);
    return value;
}

size_t gedcomPieceLength(std::string_view text, size_t maxBytes) {
    size_t cut = 0;
    for (size_t bytes = 0; cut < text.size(); ++cut) {
        bytes += valueLength(text[cut]);
        if (bytes > maxBytes) {
            break;
        }
    }
    if (cut >= text.size()) {
        return text.size();
    }
    for (size_t back = cut; back > 0 && cut - back < blankSearch; --back) {
        if (text[back - 1] != ' ' && text[back] != ' ') {
            return back;
        }
    }
    return cut;
}

}  // namespace kinfolio
