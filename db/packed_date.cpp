/*
 * Converts between the packed bytes of a date and its separate fields, and turns packed bytes into
 * display text. Display starts in unpackDate; appendDate then writes either a status word or the
 * parts of a date, and formatDate is appendDate on an empty string. One word table serves months
 * and status words, so a code is its direct index. Nothing is kept between calls.
 */
#include "db/packed_date.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>

namespace kinfolio {

namespace {

constexpr std::array<std::string_view, 25> codeWords = {
    "",          "Jan",     "Feb",       "Mar",       "Apr",       "May",       "Jun",
    "Jul",       "Aug",     "Sep",       "Oct",       "Nov",       "Dec",       "SEE NOTES",
    "SUBMITTED", "CLEARED", "UNCLEARED", "COMPLETED", "CANCELLED", "STILLBORN", "INFANT",
    "DNS/CAN",   "DNS",     "BIC",       "CHILD",
};

// What a date of a year starts with, by its qualifier (before, about, none, after).
constexpr std::array<std::string_view, 4> qualifierLeads = {" BEF ", " ABT ", "", " AFT "};

// A missing byte reads as zero, so an empty span gives qualifier 0 (before), not the default of
// DateFields.
uint8_t byteAt(std::span<const uint8_t> bytes, size_t index) {
    return index < bytes.size() ? bytes[index] : uint8_t{0};
}

}  // namespace

DateFields unpackDate(std::span<const uint8_t> bytes) {
    const int b1 = byteAt(bytes, 0);
    const int b2 = byteAt(bytes, 1);
    const int b3 = byteAt(bytes, 2);
    DateFields fields;
    // The code straddles b2 and b3: 73 A0 96 gives year 115 * 16 + 10 = 1850, code 0 * 2 + 1 = 1,
    // day 37 & 31 = 5 and qualifier 2.
    fields.year = b1 * 16 + (b2 >> 4);
    fields.code = (b2 & 0x0F) * 2 + (b3 >> 7);
    fields.day = (b3 >> 2) & 0x1F;
    fields.qualifier = b3 & 0x03;
    return fields;
}

PackedDate packDate(const DateFields& fields, int secondYearOffset) {
    // Each field is cut to its width, so a large value wraps instead of spilling into its
    // neighbour: year 4096 is stored as 0, none.
    const unsigned number = (static_cast<unsigned>(fields.year) & 0xFFFU) << 12 |
                            (static_cast<unsigned>(fields.code) & 0x1FU) << 7 |
                            (static_cast<unsigned>(fields.day) & 0x1FU) << 2 |
                            (static_cast<unsigned>(fields.qualifier) & 0x3U);
    return PackedDate{static_cast<uint8_t>(number >> 16),
                      static_cast<uint8_t>((number >> 8) & 0xFF),
                      static_cast<uint8_t>(number & 0xFF),
                      static_cast<uint8_t>(static_cast<unsigned>(secondYearOffset) & 0xFF)};
}

std::string statusWord(int code) {
    if (code < 0 || code >= static_cast<int>(codeWords.size())) {
        return "";
    }
    return std::string(codeWords[static_cast<size_t>(code)]);
}

void appendDate(std::string& text, std::span<const uint8_t> bytes) {
    const DateFields fields = unpackDate(bytes);
    if (fields.code > 12) {
        if (static_cast<size_t>(fields.code) >= codeWords.size()) {
            text += " ___ ____ _____";
            return;
        }
        text += ' ';
        text += codeWords[static_cast<size_t>(fields.code)];
        return;
    }
    // The qualifier, day, month, year and the second year of a double date, gathered first and
    // added to the text at once: " BEF  31 Dec 4095/ 4350" is the longest.
    std::array<char, 32> line{};
    char* end = line.data();
    // There is no check for room here: the masks in unpackDate bound the fields, and the longest
    // text takes 23 of the 32 characters.
    const auto put = [&end](std::string_view piece) {
        end = std::copy(piece.begin(), piece.end(), end);
    };
    const auto putNumber = [&end, &line](int value) {
        *end++ = ' ';
        end = std::to_chars(end, line.data() + line.size(), value).ptr;
    };
    // Four zero bytes carry qualifier 0, so without this test an empty date would show BEF.
    if (fields.year != 0) {
        put(qualifierLeads[static_cast<size_t>(fields.qualifier)]);
    }
    if (fields.day != 0) {
        putNumber(fields.day);
        *end++ = ' ';
    } else {
        put(" ___ ");
    }
    put(fields.code != 0 ? codeWords[static_cast<size_t>(fields.code)] : "____");
    if (fields.year != 0) {
        putNumber(fields.year);
    } else {
        put(" _____");
    }
    // Independent of the year: year 0 with offset 5 ends in "/ 5".
    const int secondYearOffset = bytes.size() >= 4 ? bytes[3] : 0;
    if (secondYearOffset != 0) {
        *end++ = '/';
        putNumber(fields.year + secondYearOffset);
    }
    text.append(line.data(), end);
}

std::string formatDate(std::span<const uint8_t> bytes) {
    std::string text;  // short enough to need no room of its own in most cases
    appendDate(text, bytes);
    return text;
}

}  // namespace kinfolio
