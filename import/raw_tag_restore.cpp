/*
 * Each public function compares the tag with the names it knows, picks the field that belongs to
 * it and hands that field to a helper, which decodes the value and writes the field only once the
 * whole value has been read. The helpers return true even for a bad value, so their result can be
 * passed on as "this tag was mine"; failure shows only in error. Nothing here clears error, so a
 * caller must pass an empty one for each tag to tell the two apart.
 */
#include "import/raw_tag_restore.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "db/individual_record.h"
#include "db/marriage_record.h"
#include "db/name_store.h"
#include "db/record_coding.h"
#include "gedcom/raw_tags.h"

namespace kinfolio {

namespace {

constexpr auto individualLength = static_cast<size_t>(individualRecordLength);

// Takes plain digits only, so a sign or a blank gives nothing. "00012" is 12; "0" and "40000" are
// out of range and give nothing.
std::optional<int32_t> rinOf(std::string_view digits) {
    // The limit of five digits keeps the number at 99999 or less, so that stoi below cannot
    // overflow and throw.
    if (digits.empty() || digits.size() > 5 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    const int32_t rin = std::stoi(std::string(digits));
    return rin >= 1 && rin <= 32767 ? std::optional<int32_t>(rin) : std::nullopt;
}

// The header is replaced as a whole or left alone; a second tag of the same kind replaces what the
// first one put there.
bool restoreHeader(std::vector<uint8_t>& header, size_t length, std::string_view tag,
                   std::string_view value, std::string& error) {
    if (const auto bytes = hexBytes(value, length)) {
        header = *bytes;
    } else {
        error = std::string(tag) + " holds " + std::to_string(length) + " bytes in hex, not \"" +
                std::string(value) + "\"; it is passed over";
    }
    return true;
}

// The bytes of the value, count of them, or the error that says what the tag holds.
template <size_t count>
std::optional<std::array<uint8_t, count>> tagBytes(std::string_view tag, std::string_view value,
                                                   std::string& error) {
    // Decoding goes into a local array, so a value that turns out bad halfway never reaches the
    // entry.
    std::array<uint8_t, count> bytes{};
    if (!readHexBytes(value, bytes)) {
        error = std::string(tag) + " holds " + std::to_string(count) + " bytes in hex, not \"" +
                std::string(value) + "\"; it is passed over";
        return std::nullopt;
    }
    return bytes;
}

// The first three bytes are taken as they are; the word after them starts at byte 3 and is decoded
// as a number.
bool restoreGroup(UnreadGroup& group, std::string_view tag, std::string_view value,
                  std::string& error) {
    if (const auto bytes = tagBytes<unreadGroupLength>(tag, value, error)) {
        group = UnreadGroup{{(*bytes)[0], (*bytes)[1], (*bytes)[2]}, decodeWord(*bytes, 3)};
    }
    return true;
}

// The length comes from PackedDate itself, and the bytes are copied without a check that they form
// a real date.
bool restoreDate(PackedDate& date, std::string_view tag, std::string_view value,
                 std::string& error) {
    if (const auto bytes = tagBytes<std::tuple_size_v<PackedDate>>(tag, value, error)) {
        date = *bytes;
    }
    return true;
}

// The byte keeps its old value when the hex is bad; the sex tag below relies on this.
bool restoreByte(uint8_t& byte, std::string_view tag, std::string_view value, std::string& error) {
    if (const auto bytes = tagBytes<1>(tag, value, error)) {
        byte = bytes->front();
    }
    return true;
}

// The texts of a text tag, or the error that says what it holds.
bool restoreTexts(const std::vector<std::string*>& texts, std::string_view tag,
                  std::string_view value, std::string& error) {
    // All tokens are read before the first text is assigned, so a bad third token does not leave
    // two texts changed. Token i goes to texts[i]: the order of the pointers is the order of the
    // texts in the tag's value.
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
    // The position of a tag in the table is the position of its group in person.unread, so the two
    // must be kept in the same order.
    for (size_t i = 0; i < unreadGroupTags.size(); ++i) {
        if (tag == unreadGroupTags[i]) {
            return restoreGroup(person.unread[i], tag, value, error);
        }
    }
    // The order here must match both rawEventDateTags and rawEventPlaceTags, which are searched by
    // index below. Swapping two events would put dates and places on the wrong event without any
    // error.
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
    // The length is that of the record's idText field, and every byte is assigned, zero bytes
    // included, so the string has the field's full width.
    if (tag == idBytesTag) {
        if (const auto bytes = tagBytes<std::tuple_size_v<decltype(IndividualRecord::idText)>>(
                tag, value, error)) {
            person.idText.assign(bytes->begin(), bytes->end());
        }
        return true;
    }
    // restoreByte needs a uint8_t, so the sex goes through a copy. After a bad value the copy
    // still holds the old sex, and writing it back changes nothing.
    if (tag == unreadSexTag) {
        uint8_t sex = static_cast<uint8_t>(person.sex);
        restoreByte(sex, tag, value, error);
        person.sex = static_cast<char>(sex);
        return true;
    }
    return false;
}

bool restoreFamilyTag(FamilyEntry& family, std::string_view tag, std::string_view value,
                      std::string& error) {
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

bool restoreKeptRecord(KeptRecords& kept, std::string_view tag, std::string_view value,
                       std::string& error) {
    if (tag == individualHeaderTag) {
        return restoreHeader(kept.individualHeader, individualLength, tag, value, error);
    }
    if (tag == marriageHeaderTag) {
        return restoreHeader(kept.marriageHeader, static_cast<size_t>(marriageRecordLength), tag,
                             value, error);
    }
    if (tag == nameHeaderTag) {
        return restoreHeader(kept.nameHeader, static_cast<size_t>(nameNodeLength), tag, value,
                             error);
    }
    if (tag != deletedRecordTag) {
        return false;
    }
    // The value is a RIN, one blank and the hex. Without a blank, the whole value is tried as the
    // RIN.
    const size_t blank = std::min(value.find(' '), value.size());
    const std::optional<int32_t> rin = rinOf(value.substr(0, blank));
    // The start is held to the end of the value because substr throws beyond it: for "12", blank
    // is 2 and blank + 1 would be 3. The hex is then empty and the value is refused below.
    const std::optional<std::vector<uint8_t>> bytes =
        hexBytes(value.substr(std::min(blank + 1, value.size())), individualLength);
    // bytes must be tested before it is read. The sex byte 'D' marks a deleted record, so the
    // bytes of a living person's record are refused here.
    if (!rin || !bytes || (*bytes)[individual_field::sex] != 'D') {
        error = std::string(tag) + " holds a RIN and the " + std::to_string(individualLength) +
                " bytes of a deleted record in hex, not \"" + std::string(value) +
                "\"; it is passed over";
        return true;
    }
    // The references into the old name store and notes lead nowhere in the rebuilt database.
    IndividualRecord record = decodeIndividual(
        std::span<const uint8_t, individualRecordLength>(bytes->data(), individualLength));
    // Reference 0 stands for the empty text, so the names, and the place levels cleared next, read
    // as empty instead of pointing at unrelated nodes.
    record.surname = record.given1 = record.given2 = record.given3 = record.title = 0;
    record.birthPlace = record.christeningPlace = record.deathPlace = record.burialPlace = {};
    record.notesRef = 0;
    const auto stored = encodeIndividual(record);
    // The record is kept under its RIN; a later tag with the same RIN replaces it.
    kept.deletedIndividuals[*rin] = std::vector<uint8_t>(stored.begin(), stored.end());
    return true;
}

}  // namespace kinfolio
