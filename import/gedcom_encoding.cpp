#include "import/gedcom_encoding.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "base/code_page_437.h"
#include "base/text.h"
#include "base/unicode_characters.h"
#include "base/unicode_tables.h"

namespace kinfolio {

namespace {

constexpr char32_t undefined = 0xFFFD;
constexpr char32_t dropped = 0;  // a byte that stands for no character (ANSEL's sorting marks)

// ANSEL (ANSI/NISO Z39.47) with the additions GEDCOM makes to it: bytes 0xA0 to 0xDF.
// clang-format off
constexpr std::array<char32_t, 64> anselSpacing = {
    // 0xA0   Ł         Ø         Đ         Þ         Æ         Œ         ʹ
    undefined, U'\u0141', U'\u00D8', U'\u0110', U'\u00DE', U'\u00C6', U'\u0152', U'\u02B9',
    // 0xA8 ·  ♭         ®         ±         Ơ         Ư         ʼ
    U'\u00B7', U'\u266D', U'\u00AE', U'\u00B1', U'\u01A0', U'\u01AF', U'\u02BC', undefined,
    // 0xB0 ʻ  ł         ø         đ         þ         æ         œ         ʺ
    U'\u02BB', U'\u0142', U'\u00F8', U'\u0111', U'\u00FE', U'\u00E6', U'\u0153', U'\u02BA',
    // 0xB8 ı  £         ð                   ơ         ư         □ empty   ■ black box
    U'\u0131', U'\u00A3', U'\u00F0', undefined, U'\u01A1', U'\u01B0', U'\u25A1', U'\u25A0',
    // 0xC0 °  ℓ         ℗         ©         ♯         ¿         ¡         ß
    U'\u00B0', U'\u2113', U'\u2117', U'\u00A9', U'\u266F', U'\u00BF', U'\u00A1', U'\u00DF',
    // 0xC8 €                                                   midline e, midline o, es zet
    U'\u20AC', undefined, undefined, undefined, undefined, U'e',      U'o',      U'\u00DF',
    // 0xD0 to 0xDF
    undefined, undefined, undefined, undefined, undefined, undefined, undefined, undefined,
    undefined, undefined, undefined, undefined, undefined, undefined, undefined, undefined,
};

// The combining marks, bytes 0xE0 to 0xFF; each stands before the letter it belongs to.
constexpr std::array<char32_t, 32> anselMarks = {
    // hook above, grave, acute, circumflex, tilde, macron, breve, dot above
    U'\u0309', U'\u0300', U'\u0301', U'\u0302', U'\u0303', U'\u0304', U'\u0306', U'\u0307',
    // diaeresis, caron, ring above, ligature left and right half, comma above right,
    // double acute, candrabindu
    U'\u0308', U'\u030C', U'\u030A', U'\uFE20', U'\uFE21', U'\u0315', U'\u030B', U'\u0310',
    // cedilla, ogonek, dot below, diaeresis below, ring below, double low line, low line,
    // comma below
    U'\u0327', U'\u0328', U'\u0323', U'\u0324', U'\u0325', U'\u0333', U'\u0332', U'\u0326',
    // left half ring below, breve below, double tilde left and right half, -, -, comma above
    U'\u031C', U'\u032E', U'\uFE22', U'\uFE23', undefined, undefined, U'\u0313', undefined,
};
// clang-format on

char32_t anselCharacter(uint8_t byte) {
    // Bytes below 0x80 are ASCII and stand for themselves. A zero byte thus gets the same value as
    // dropped, and decodeAnsel leaves it out of the text.
    if (byte < 0x80) {
        return byte;
    }
    if (byte == 0x88 || byte == 0x89 || byte == 0x8D || byte == 0x8E) {
        return dropped;  // sorting marks and joiners: no character of their own
    }
    if (byte >= 0xA0 && byte < 0xE0) {
        return anselSpacing[byte - 0xA0];
    }
    return undefined;
}

// A byte from 0xE0 up whose entry is undefined is no mark; it goes on to anselCharacter and is
// counted there as a byte without a character.
bool isAnselMark(uint8_t byte) {
    return byte >= 0xE0 && anselMarks[byte - 0xE0] != undefined;
}

// The 256 characters of a one-byte set; U+FFFD where a byte has none.
std::array<char32_t, 256> byteTable(const std::array<char32_t, 128>& high) {
    std::array<char32_t, 256> table{};
    for (size_t byte = 0; byte < 256; ++byte) {
        table[byte] = byte < 0x80 ? static_cast<char32_t>(byte) : high[byte - 0x80];
    }
    return table;
}

const std::array<char32_t, 256>& ibmPcTable() {
    static const std::array<char32_t, 256> table = byteTable(ibmPcHighCharacters());
    return table;
}

const std::array<char32_t, 256>& ansiTable() {
    static const std::array<char32_t, 256> table = byteTable(ansiHighCharacters());
    return table;
}

struct Decoded {
    std::u32string text;
    size_t undefinedBytes = 0;
    size_t strayMarks = 0;
    int latinLetters = 0;  // characters of bytes 128 and up that are Latin letters
    int otherCharacters = 0;
};

void count(Decoded& decoded, char32_t character) {
    if (character == undefined) {
        ++decoded.undefinedBytes;
    } else if (isLatinLetter(character)) {
        ++decoded.latinLetters;
    } else {
        ++decoded.otherCharacters;
    }
}

Decoded decodeOneByteSet(std::string_view bytes, const std::array<char32_t, 256>& table) {
    Decoded decoded;
    for (char byte : bytes) {
        const char32_t character = table[static_cast<uint8_t>(byte)];
        if (static_cast<uint8_t>(byte) >= 0x80) {
            count(decoded, character);
        }
        decoded.text.push_back(character);
    }
    return decoded;
}

Decoded decodeAnsel(std::string_view bytes) {
    Decoded decoded;
    std::vector<char32_t> marks;
    for (char signedByte : bytes) {
        const auto byte = static_cast<uint8_t>(signedByte);
        if (isAnselMark(byte)) {
            marks.push_back(anselMarks[byte - 0xE0]);
            continue;
        }
        const char32_t character = anselCharacter(byte);
        if (!marks.empty()) {
            if (character == '\r' || character == '\n' || character == ' ' ||
                character == dropped || character == undefined) {
                decoded.strayMarks += marks.size();
                decoded.otherCharacters += static_cast<int>(marks.size());
            } else {
                // The letter first, then its marks: the order Unicode composes.
                decoded.text.push_back(character);
                decoded.text.append(marks.begin(), marks.end());
                if (isLatinLetter(character)) {
                    ++decoded.latinLetters;
                } else {
                    ++decoded.otherCharacters;
                }
                marks.clear();
                continue;
            }
            marks.clear();
        }
        if (byte >= 0x80 && character != dropped) {
            count(decoded, character);
        }
        if (character != dropped) {
            decoded.text.push_back(character);
        }
    }
    decoded.strayMarks += marks.size();
    decoded.text = composedCanonically(decoded.text);
    return decoded;
}

Decoded decodeSet(std::string_view bytes, GedcomCharset charset) {
    switch (charset) {
        case GedcomCharset::ansel:
            return decodeAnsel(bytes);
        case GedcomCharset::ibmPc:
            return decodeOneByteSet(bytes, ibmPcTable());
        default:
            return decodeOneByteSet(bytes, ansiTable());
    }
}

// The value of "1 CHAR ..." in the header, as written; lines may end in CR, LF or both.
std::string declaredCharset(std::string_view bytes) {
    size_t start = 0;
    bool inHeader = false;
    while (start < bytes.size()) {
        size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            end = bytes.size();
        }
        std::string_view line = bytes.substr(start, end - start);
        // Each CR or LF ends a line, so a CR LF pair yields an empty line between the two, which
        // is skipped below.
        start = end + 1;
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos) {
            continue;
        }
        line.remove_prefix(first);
        // The first line of level 0 opens the header and the next one ends the search, so a CHAR
        // tag in a later record is not taken for the declaration.
        if (line.starts_with("0")) {
            if (inHeader) {
                break;
            }
            inHeader = true;
            continue;
        }
        if (!line.starts_with("1")) {
            continue;
        }
        line.remove_prefix(1);
        const size_t tag = line.find_first_not_of(" \t");
        // Position 0 means that no blank follows the 1, as in level 10, so the line is not of
        // level 1.
        if (tag == 0 || tag == std::string_view::npos) {
            continue;
        }
        line.remove_prefix(tag);
        if (line.size() < 4 || upperCase(std::string(line.substr(0, 4))) != "CHAR") {
            continue;
        }
        line.remove_prefix(4);
        const size_t value = line.find_first_not_of(" \t");
        if (value == std::string_view::npos) {
            return "";
        }
        line.remove_prefix(value);
        return std::string(line.substr(0, line.find_last_not_of(" \t") + 1));
    }
    return "";
}

std::optional<GedcomCharset> charsetNamed(const std::string& declared) {
    const std::string name = upperCase(declared);
    if (name == "UTF-8" || name == "UTF8" || name == "UNICODE") {
        return GedcomCharset::utf8;
    }
    if (name == "ANSEL") {
        return GedcomCharset::ansel;
    }
    if (name == "IBMPC" || name == "IBM PC" || name == "IBM-PC" || name == "CP437" ||
        name == "IBM437") {
        return GedcomCharset::ibmPc;
    }
    if (name == "ANSI" || name == "WINDOWS-1252" || name == "CP1252" || name == "ISO-8859-1" ||
        name == "ISO8859-1" || name == "LATIN1" || name == "IBM WINDOWS") {
        return GedcomCharset::ansi;
    }
    if (name == "ASCII" || name == "US-ASCII") {
        return GedcomCharset::ascii;
    }
    return std::nullopt;
}

// UTF-16 of either order: a surrogate without its partner, or a last odd byte, is U+FFFD.
GedcomText fromUtf16(std::string_view bytes, GedcomCharset charset) {
    GedcomText result;
    result.charset = charset;
    const bool little = charset == GedcomCharset::utf16LittleEndian;
    const auto unitAt = [&](size_t i) -> char32_t {
        const auto first = static_cast<uint8_t>(bytes[i]);
        const auto second = static_cast<uint8_t>(bytes[i + 1]);
        return little ? static_cast<char32_t>(first | (second << 8))
                      : static_cast<char32_t>((first << 8) | second);
    };
    std::u32string text;
    text.reserve(bytes.size() / 2);
    size_t i = 0;
    while (i + 1 < bytes.size()) {
        const char32_t unit = unitAt(i);
        i += 2;
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < bytes.size()) {
            const char32_t next = unitAt(i);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                text.push_back(0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
                i += 2;
                continue;
            }
        }
        text.push_back(unit >= 0xD800 && unit <= 0xDFFF ? undefined : unit);
    }
    if (i < bytes.size()) {
        text.push_back(undefined);
    }
    if (!text.empty() && text.front() == 0xFEFF) {
        text.erase(0, 1);
    }
    for (char32_t character : text) {
        if (character == undefined) {
            ++result.undefinedBytes;
        }
    }
    result.utf8 = utf8Of(text);
    result.declared = declaredCharset(result.utf8);
    return result;
}

}  // namespace

std::string_view gedcomCharsetName(GedcomCharset charset) {
    switch (charset) {
        case GedcomCharset::utf8:
            return "UTF-8";
        case GedcomCharset::utf16LittleEndian:
            return "UTF-16LE";
        case GedcomCharset::utf16BigEndian:
            return "UTF-16BE";
        case GedcomCharset::ansel:
            return "ANSEL";
        case GedcomCharset::ibmPc:
            return "IBMPC";
        case GedcomCharset::ansi:
            return "ANSI";
        case GedcomCharset::ascii:
            return "ASCII";
    }
    // Reached only by a value that is none of the enumerators above.
    return "";
}

namespace {

// Why the bytes cannot be read as a family file of any set above; empty when they can.
std::string unreadableForm(std::string_view bytes) {
    const auto starts = [&](std::string_view prefix) { return bytes.starts_with(prefix); };
    using namespace std::string_view_literals;
    if (starts("\xFF\xFE\0\0"sv) || starts("0\0\0\0"sv)) {
        return "the file is UTF-32 little-endian, which is not read; save it as UTF-8 or UTF-16";
    }
    if (starts("\0\0\xFE\xFF"sv) || starts("\0\0\0"
                                           "0"sv)) {
        return "the file is UTF-32 big-endian, which is not read; save it as UTF-8 or UTF-16";
    }
    // After a UTF-16 mark, text of 8-bit bytes has no zero byte in its first two: "0 HEAD"
    // in UTF-16 holds one beside each letter.
    const bool utf16Mark = starts("\xFF\xFE") || starts("\xFE\xFF");
    if (utf16Mark && bytes.size() >= 4 && bytes[2] != 0 && bytes[3] != 0 &&
        static_cast<uint8_t>(bytes[2]) < 0x80 && static_cast<uint8_t>(bytes[3]) < 0x80) {
        return std::string("the file begins with the UTF-16 byte order mark ") +
               (bytes[0] == '\xFF' ? "FF FE" : "FE FF") +
               ", but its text is 8-bit bytes, not UTF-16; remove the mark or save the file as "
               "UTF-16 again";
    }
    if (starts("\xF0\x40\xC8\xC5\xC1\xC4")) {  // "0 HEAD" in EBCDIC
        return "the file is EBCDIC, which is not read; save it as UTF-8, ANSEL or ASCII";
    }
    return "";
}

}  // namespace

GedcomText decodeGedcomBytes(std::string_view bytes) {
    if (std::string refusal = unreadableForm(bytes); !refusal.empty()) {
        GedcomText result;
        result.refusal = std::move(refusal);
        return result;
    }
    if (bytes.starts_with("\xFF\xFE") || (bytes.size() >= 2 && bytes[0] == '0' && bytes[1] == 0)) {
        return fromUtf16(bytes, GedcomCharset::utf16LittleEndian);
    }
    if (bytes.starts_with("\xFE\xFF") || (bytes.size() >= 2 && bytes[0] == 0 && bytes[1] == '0')) {
        return fromUtf16(bytes, GedcomCharset::utf16BigEndian);
    }

    GedcomText result;
    const bool marked = bytes.starts_with("\xEF\xBB\xBF");
    if (marked) {
        bytes.remove_prefix(3);
    }
    result.declared = declaredCharset(bytes);
    const std::optional<GedcomCharset> named = charsetNamed(result.declared);
    const bool high = std::any_of(bytes.begin(), bytes.end(),
                                  [](char byte) { return static_cast<uint8_t>(byte) >= 0x80; });
    result.unknownDeclared = !named && !result.declared.empty();
    if (!high) {
        result.charset = named.value_or(GedcomCharset::ascii);
        result.asGiven = true;
        result.textStart = marked ? 3 : 0;
        return result;
    }
    if (marked || isWellFormedUtf8(bytes)) {
        result.charset = GedcomCharset::utf8;
        result.overruled = named && *named != GedcomCharset::utf8;
        result.asGiven = true;
        result.textStart = marked ? 3 : 0;
        return result;
    }

    // Bytes of a one-byte set: the one CHAR names unless another makes more letters of them
    // where the named one leaves bytes without a character.
    const std::array<GedcomCharset, 3> candidates = {GedcomCharset::ansi, GedcomCharset::ansel,
                                                     GedcomCharset::ibmPc};
    std::optional<GedcomCharset> chosen;
    Decoded best;
    if (named && *named != GedcomCharset::utf8 && *named != GedcomCharset::ascii) {
        chosen = *named;
        best = decodeSet(bytes, *named);
    }
    const auto faults = [](const Decoded& d) {
        return static_cast<int>(d.undefinedBytes + d.strayMarks);
    };
    const auto score = [&](const Decoded& d) {
        return d.latinLetters - d.otherCharacters - 4 * faults(d);
    };
    // A named set gives way only to a set without faults, and only when one in twenty of its
    // own readings is a fault: a file in the named set with a stray mark or two stays in it.
    const bool namedHolds = chosen && faults(best) * 20 <= best.latinLetters;
    if (!namedHolds) {
        const bool wasNamed = chosen.has_value();
        for (GedcomCharset candidate : candidates) {
            if (chosen && candidate == *chosen) {
                continue;
            }
            Decoded decoded = decodeSet(bytes, candidate);
            if (!chosen || (score(decoded) > score(best) && (!wasNamed || faults(decoded) == 0))) {
                chosen = candidate;
                best = std::move(decoded);
            }
        }
    }
    result.charset = *chosen;
    result.overruled = named.has_value() && *named != *chosen;
    result.undefinedBytes = best.undefinedBytes;
    result.strayMarks = best.strayMarks;
    result.utf8 = utf8Of(best.text);
    return result;
}

std::string_view decodedText(const GedcomText& decoded, std::string_view bytes) {
    return decoded.asGiven ? bytes.substr(decoded.textStart) : std::string_view(decoded.utf8);
}

}  // namespace kinfolio
