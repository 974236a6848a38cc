/*
 * Writes bytes as hex text and puts the values of underscore tags back into the fields of a person
 * or family. The two public restore functions match the tag and pass the field it stands for to a
 * helper for that kind of value: group, date, byte or texts. Each helper decodes the whole value
 * before it touches the field, so a bad value changes nothing but error. The helpers return true
 * even then, because the tag was known; false comes only when no tag matches.
 */
#include "import/raw_tags.h"

#include <algorithm>

#include "db/record_coding.h"
#include "import/exact_texts.h"

namespace kinfolio {

namespace {

// Three single bytes and a two-byte word.
constexpr size_t unreadGroupLength = 5;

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

// The length test comes first, so text[i + 1] below is always in range and an odd number of digits
// is refused. With count 1, "4a" gives 4 * 16 + 10 = 74. One bad digit refuses the whole text,
// never returning part of it.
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

// The word follows the three bytes at offset 3, where restoreGroup reads it back. Bytes 1, 2, 3
// and the little-endian word 0x0102 give "0102030201".
std::string unreadGroupHex(const UnreadGroup& group) {
    std::array<uint8_t, unreadGroupLength> bytes{group.bytes[0], group.bytes[1], group.bytes[2]};
    encodeWord(bytes, 3, group.word);
    return hexText(bytes.data(), bytes.size());
}

namespace {

// The bytes of the value, count of them, or the error that says what the tag holds.
std::optional<std::vector<uint8_t>> tagBytes(std::string_view tag, std::string_view value,
                                             size_t count, std::string& error) {
    // On success error is not cleared, so an earlier message stays in it.
    std::optional<std::vector<uint8_t>> bytes = hexBytes(value, count);
    if (!bytes) {
        error = std::string(tag) + " holds " + std::to_string(count) + " bytes in hex, not \"" +
                std::string(value) + "\"; it is passed over";
    }
    return bytes;
}

bool restoreGroup(UnreadGroup& group, std::string_view tag, std::string_view value,
                  std::string& error) {
    if (const auto bytes = tagBytes(tag, value, unreadGroupLength, error)) {
        group = UnreadGroup{{(*bytes)[0], (*bytes)[1], (*bytes)[2]}, decodeWord(*bytes, 3)};
    }
    return true;
}

bool restoreDate(PackedDate& date, std::string_view tag, std::string_view value,
                 std::string& error) {
    // The wanted length is the size of the date itself, so the copy fills it exactly.
    if (const auto bytes = tagBytes(tag, value, date.size(), error)) {
        std::copy(bytes->begin(), bytes->end(), date.begin());
    }
    return true;
}

bool restoreByte(uint8_t& byte, std::string_view tag, std::string_view value, std::string& error) {
    if (const auto bytes = tagBytes(tag, value, 1, error)) {
        byte = bytes->front();
    }
    return true;
}

// The texts of a text tag, or the error that says what it holds.
bool restoreTexts(const std::vector<std::string*>& texts, std::string_view tag,
                  std::string_view value, std::string& error) {
    // The tokens are matched to the texts by position, so callers must list the pointers in the
    // order the tag holds them.
    if (const auto tokens = exactTextTokens(value, texts.size())) {
        for (size_t i = 0; i < texts.size(); ++i) {
            *texts[i] = (*tokens)[i];
        }
    } else {
        error = std::string(tag) + " holds " + std::to_string(texts.size()) +
                " texts in hex, \"-\" or \"=\", not \"" + std::string(value) +
                "\"; it is passed over";
    }
    return true;
}

bool restorePlace(std::array<std::string, 4>& place, std::string_view tag, std::string_view value,
                  std::string& error) {
    return restoreTexts({&place[0], &place[1], &place[2], &place[3]}, tag, value, error);
}

}  // namespace

bool restorePersonTag(PersonEntry& person, std::string_view tag, std::string_view value,
                      std::string& error) {
    for (size_t i = 0; i < unreadGroupTags.size(); ++i) {
        if (tag == unreadGroupTags[i]) {
            return restoreGroup(person.unread[i], tag, value, error);
        }
    }
    // The order must be that of rawEventDateTags and rawEventPlaceTags, since the index of the
    // matching tag picks the event: "_DEATDATE" is at index 2 and so sets the date of
    // person.death.
    PersonEvent* events[] = {&person.birth, &person.christening, &person.death, &person.burial};
    for (size_t i = 0; i < rawEventDateTags.size(); ++i) {
        if (tag == rawEventDateTags[i]) {
            return restoreDate(events[i]->date, tag, value, error);
        }
    }
    for (size_t i = 0; i < rawEventPlaceTags.size(); ++i) {
        if (tag == rawEventPlaceTags[i]) {
            return restorePlace(events[i]->place, tag, value, error);
        }
    }
    if (tag == nameTextsTag) {
        return restoreTexts(
            {&person.surname, &person.given1, &person.given2, &person.given3, &person.title}, tag,
            value, error);
    }
    if (tag == idBytesTag) {
        // The length comes from the record's own ID field. All its bytes are taken over, zero
        // bytes included, so the string always gets the full field length.
        if (const auto bytes = tagBytes(tag, value, IndividualRecord{}.idText.size(), error)) {
            person.idText.assign(bytes->begin(), bytes->end());
        }
        return true;
    }
    if (tag == unreadSexTag) {
        // The sex is a char and restoreByte needs a uint8_t, so it goes through a copy. The copy
        // starts with the present sex, so that writing it back after a bad value changes nothing.
        uint8_t sex = static_cast<uint8_t>(person.sex);
        restoreByte(sex, tag, value, error);
        person.sex = static_cast<char>(sex);
        return true;
    }
    // Tags with a constant in raw_tags.h but no branch here, such as "_NOTEBYTES" or "_DELETED",
    // also end in false, with error untouched.
    return false;
}

bool restoreFamilyTag(FamilyEntry& family, std::string_view tag, std::string_view value,
                      std::string& error) {
    // The whole tag is compared, so "_AUX" does not catch "_AUXC", nor the "_AUX1" of an
    // individual.
    if (tag == marriageUnreadTag) {
        return restoreGroup(family.unread, tag, value, error);
    }
    if (tag == marriageUnreadCharTag) {
        return restoreByte(family.unreadChar, tag, value, error);
    }
    if (tag == rawMarriagePlaceTag) {
        return restorePlace(family.place, tag, value, error);
    }
    if (tag == rawMarriageDateTag) {
        return restoreDate(family.date, tag, value, error);
    }
    return false;
}

}  // namespace kinfolio
