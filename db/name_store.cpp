#include "db/name_store.h"

#include <algorithm>

#include "base/text.h"
#include "db/record_coding.h"
#include "platform/record_file.h"

namespace kinfolio {

namespace {

constexpr std::string_view missingPlaceLevel = "____________";
constexpr std::string_view missingFirstGiven = "________________ ";

std::string placeText(const Database& database, const PlaceRefs& place) {
    std::string text;
    for (size_t level = 0; level < place.size(); ++level) {
        if (level > 0)
            text += ", ";
        text +=
            place[level] == 0 ? std::string(missingPlaceLevel) : nameText(database, place[level]);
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
        if (left != right)
            return left < right ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

std::string nodeText(std::span<const uint8_t, nameNodeLength> node) {
    const auto textStart = node.begin() + name_node_field::text;
    const auto zero = std::find(textStart, node.end(), uint8_t{0});
    if (zero == node.end())
        return "";
    return std::string(textStart, zero);
}

std::string nameText(const Database& database, NameRef ref) {
    const std::vector<uint8_t> bytes =
        database.readRecord(DatabaseFile::names, nameNodeLength, wordRecordNumber(ref));
    return trimTrailingBlanks(
        nodeText(std::span<const uint8_t, nameNodeLength>(bytes.data(), bytes.size())));
}

std::string fullName(const Database& database, const IndividualRecord& record) {
    std::string name = upperCase(nameText(database, record.surname));
    for (NameRef given : {record.given3, record.given2}) {
        const std::string text = nameText(database, given);
        if (!text.empty())
            name = text + " " + name;
    }
    const std::string first = nameText(database, record.given1);
    name = first.empty() ? std::string(missingFirstGiven) + name : first + " " + name;
    if (record.title != 0)
        name += " " + nameText(database, record.title);
    return trimTrailingBlanks(std::move(name));
}

std::string eventPlaceText(const Database& database, const IndividualRecord& record, int event) {
    return placeText(database, eventPlace(record, event));
}

std::string marriagePlaceText(const Database& database, const MarriageRecord& record) {
    return placeText(database, record.marriagePlace);
}

}  // namespace kinfolio
