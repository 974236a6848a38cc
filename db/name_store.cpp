#include "db/name_store.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "base/text.h"
#include "db/record_coding.h"
#include "platform/record_file.h"

namespace kinfolio {

namespace {

constexpr std::string_view missingPlaceLevel = "____________";
constexpr std::string_view missingFirstGiven = "________________ ";

// The text of a NameRef as nameText gives it, read from the name store.
std::string storedNameText(const Database& database, NameRef ref) {
    std::array<uint8_t, nameNodeLength> bytes{};
    database.readRecordInto(DatabaseFile::names, wordRecordNumber(ref), bytes);
    return trimTrailingBlanks(nodeText(bytes));
}

// The texts of the name store of a database held in memory, by NameRef: a program writing many
// worksheets reads the same nodes over and over. The held bytes never change, so the texts stay
// good while the cache is for them; a database on disk is read at every call.
struct NameTextCache {
    std::weak_ptr<const DatabaseBytes> heldBytes;   // whose texts these are
    std::vector<std::optional<std::string>> texts;  // by NameRef + 32768
};

const std::string& nameTextOf(const Database& database, NameRef ref, std::string& read) {
    const std::shared_ptr<const DatabaseBytes>& held = database.heldBytes();
    if (!held) {
        read = storedNameText(database, ref);
        return read;
    }
    thread_local NameTextCache cache;  // one for each thread, as readers may run side by side
    // The same owner, compared without touching the counts; an owner that has gone keeps its
    // place in memory for as long as the cache points at it, so no other can be taken for it.
    if (cache.heldBytes.owner_before(held) || held.owner_before(cache.heldBytes)) {
        cache.texts.assign(size_t{1} << 16, std::nullopt);
        cache.heldBytes = held;
    }
    std::optional<std::string>& text = cache.texts[static_cast<size_t>(int32_t{ref} + 32768)];
    if (!text) {
        text = storedNameText(database, ref);
    }
    return *text;
}

std::string placeText(const Database& database, const PlaceRefs& place) {
    std::string text;
    text.reserve(64);
    std::string read;
    for (size_t level = 0; level < place.size(); ++level) {
        if (level > 0) {
            text += ", ";
        }
        text += place[level] == 0 ? missingPlaceLevel
                                  : std::string_view(nameTextOf(database, place[level], read));
    }
    return text;
}

}  // namespace

NameNode decodeNameNode(std::span<const uint8_t, nameNodeLength> bytes) {
    NameNode node;
    node.leftLink = decodeWord(bytes, name_node_field::leftLink);
    std::copy_n(bytes.begin() + name_node_field::text, nameTextLength, node.text.begin());
    node.rightLink = decodeWord(bytes, name_node_field::rightLink);
    return node;
}

std::array<uint8_t, nameNodeLength> encodeNameNode(const NameNode& node) {
    std::array<uint8_t, nameNodeLength> bytes{};
    encodeWord(bytes, name_node_field::leftLink, node.leftLink);
    std::copy(node.text.begin(), node.text.end(), bytes.begin() + name_node_field::text);
    encodeWord(bytes, name_node_field::rightLink, node.rightLink);
    return bytes;
}

int compareNameTexts(std::string_view a, std::string_view b) {
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        const int left = upperByte(static_cast<uint8_t>(a[i]));
        const int right = upperByte(static_cast<uint8_t>(b[i]));
        if (left != right) {
            return left < right ? -1 : 1;
        }
    }
    if (a.size() == b.size()) {
        return 0;
    }
    return a.size() < b.size() ? -1 : 1;
}

std::string nodeText(std::span<const uint8_t, nameNodeLength> node) {
    const auto textStart = node.begin() + name_node_field::text;
    const auto zero = std::find(textStart, node.end(), uint8_t{0});
    if (zero == node.end()) {
        return "";
    }
    return std::string(textStart, zero);
}

std::string nameText(const Database& database, NameRef ref) {
    std::string read;
    return nameTextOf(database, ref, read);
}

std::string fullName(const Database& database, const IndividualRecord& record) {
    // The texts are read in the order of the stored name: surname, given 3, 2 and 1, title.
    std::string read[4];
    const std::string surname = upperCase(nameTextOf(database, record.surname, read[0]));
    const std::string_view given3 = nameTextOf(database, record.given3, read[1]);
    const std::string_view given2 = nameTextOf(database, record.given2, read[2]);
    std::string name;
    name.reserve(64);
    name = nameTextOf(database, record.given1, read[3]);
    name += name.empty() ? missingFirstGiven : " ";
    for (const std::string_view given : {given2, given3}) {
        if (!given.empty()) {
            name += given;
            name += ' ';
        }
    }
    name += surname;
    if (record.title != 0) {
        name += ' ';
        name += nameTextOf(database, record.title, read[0]);
    }
    return trimTrailingBlanks(std::move(name));
}

std::string eventPlaceText(const Database& database, const IndividualRecord& record, Event event) {
    return placeText(database, eventPlace(record, event));
}

std::string marriagePlaceText(const Database& database, const MarriageRecord& record) {
    return placeText(database, record.marriagePlace);
}

}  // namespace kinfolio
