/*
 * Turns the stored texts of a database image into what the export writes. Names and note blocks
 * are found by record number through the bounds check in recordIn, and come back as code page 437
 * text. gedcomPieces cuts such text without converting it, and gedcomValue converts it. Both go by
 * valueTable, so the lengths counted for a cut agree with the bytes written later.
 */
#include "import/export_texts.h"

#include <algorithm>
#include <array>
#include <set>
#include <span>

#include "base/code_page_437.h"
#include "base/text.h"
#include "db/name_store.h"
#include "db/record_coding.h"

namespace kinfolio {

namespace {

constexpr size_t blankSearch = 40;  // how far back a cut looks for a place between two letters

// Records count from 1: with a length of 10, record 3 is bytes 20 to 29. On false, record stays as
// it was.
template <size_t length>
bool recordIn(const std::vector<uint8_t>& file, int32_t recordNumber,
              std::span<const uint8_t, length>& record) {
    const size_t offset = static_cast<size_t>(recordNumber - 1) * length;
    if (recordNumber <= 0 || offset + length > file.size()) {
        return false;
    }
    record = std::span<const uint8_t, length>(file.data() + offset, length);
    return true;
}

// The GEDCOM value of each byte, worked out once: its UTF-8 form, "@@" for "@".
struct ValueBytes {
    std::array<char, 4> bytes{};
    size_t length = 0;
};

// The code page 437 table is constant data, so this can be filled before main.
std::array<ValueBytes, 256> makeValueTable() {
    std::array<ValueBytes, 256> values{};
    for (size_t byte = 0; byte < values.size(); ++byte) {
        std::string utf8;
        if (byte == '@') {
            utf8 = "@@";
        } else {
            appendUtf8(utf8, cp437ToUnicode(static_cast<uint8_t>(byte)));
        }
        // UTF-8 needs at most 4 bytes for a character, so each value fits.
        std::copy(utf8.begin(), utf8.end(), values[byte].bytes.begin());
        values[byte].length = utf8.size();
    }
    return values;
}

const std::array<ValueBytes, 256> valueTable = makeValueTable();

size_t valueLength(char byte) {
    // char may be signed, and without the cast a byte from 128 up could become a negative index.
    return valueTable[static_cast<uint8_t>(byte)].length;
}

}  // namespace

std::string storedNameText(const DatabaseImage& image, NameRef ref, std::string& problem) {
    if (ref == 0) {
        return "";
    }
    std::span<const uint8_t, nameNodeLength> node(image.names.data(), nameNodeLength);
    if (!recordIn(image.names, wordRecordNumber(ref), node)) {
        problem = "name " + std::to_string(ref) + " is not in NAME2.DAT";
        return "";
    }
    return trimTrailingBlanks(nodeText(node));
}

std::vector<std::string> storedNoteLines(const DatabaseImage& image, NoteRef first,
                                         std::string& problem) {
    std::vector<std::string> lines;
    std::string line;
    bool open = false;  // the current line holds text not yet ended
    uint8_t previous = 0;
    std::set<int32_t> visited;
    for (NoteRef link = first; link != 0;) {
        const int32_t recordNumber = noteRecordNumber(link);
        std::span<const uint8_t, noteBlockLength> block(image.notes.data(), noteBlockLength);
        if (!recordIn(image.notes, recordNumber, block)) {
            problem = "note block " + std::to_string(link) + " is not in NOTES2.DAT";
            break;
        }
        if (!visited.insert(recordNumber).second) {
            problem = "the note comes back to block " + std::to_string(link);
            break;
        }
        link = decodeWord(block, 0);
        // The first two bytes are the link to the next block; the text follows them.
        for (size_t i = 2; i < block.size(); ++i) {
            const uint8_t c = block[i];
            // The bytes A B 1 C 0 0 give the lines AB and C, as the second 0 is only filler.
            // previous carries over from block to block, so filler going on in the next block adds
            // no line either.
            if (c == 1 || (c == 0 && previous != 0)) {
                lines.push_back(std::move(line));
                line.clear();
                open = false;
            } else if (c != 0) {
                line += static_cast<char>(c);
                open = true;
            }
            previous = c;
        }
    }
    if (open) {
        lines.push_back(std::move(line));
    }
    return lines;
}

std::string gedcomValue(std::string_view text) {
    const std::array<ValueBytes, 256>& table = valueTable;
    std::string value;
    value.reserve(text.size() * 2);
    for (char byte : text) {
        const ValueBytes& bytes = table[static_cast<uint8_t>(byte)];
        value.append(bytes.bytes.data(), bytes.length);
    }
    return value;
}

std::vector<std::string> gedcomPieces(std::string_view text, size_t maxBytes) {
    std::vector<std::string> pieces;
    while (true) {
        size_t cut = 0;
        // Counts the converted bytes but stops between stored ones, so a cut splits neither a
        // UTF-8 character nor a doubled "@".
        for (size_t bytes = 0; cut < text.size(); ++cut) {
            bytes += valueLength(text[cut]);
            if (bytes > maxBytes) {
                break;
            }
        }
        if (cut >= text.size()) {
            pieces.emplace_back(text);
            return pieces;
        }
        // With maxBytes 5, "abcd ef" would first be cut after the blank; the search steps back to
        // 3 and gives "abc" and "d ef". If none of the places tried will do, the first cut stands.
        for (size_t back = cut; back > 0 && cut - back < blankSearch; --back) {
            if (text[back - 1] != ' ' && text[back] != ' ') {
                cut = back;
                break;
            }
        }
        pieces.emplace_back(text.substr(0, cut));
        text.remove_prefix(cut);
    }
}

}  // namespace kinfolio
