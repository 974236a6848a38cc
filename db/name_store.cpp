#include "db/name_store.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <optional>
#include <vector>

#include "base/text.h"
#include "db/record_coding.h"
#include "platform/record_file.h"

namespace kinfolio {

namespace {

constexpr std::string_view missingPlaceLevel = "____________";
constexpr std::string_view missingFirstGiven = "________________ ";

// The text of one record of the name store as nameText gives it, read from its bytes.
std::string storedNameText(const Database& database, int32_t number) {
    std::array<uint8_t, nameNodeLength> bytes{};
    database.readRecordInto(DatabaseFile::names, number, bytes);
    return trimTrailingBlanks(nodeText(bytes));
}

// The texts of every record of the name store of a database held in memory, by record number - 1:
// a program writing many worksheets reads the same nodes over and over. They are read at the
// first name read of the database and kept with its bytes, so they are shared by its copies and
// its threads and never change or move after that. None for a database on disk or one without a
// name store: each read then goes to the file, or fails as it does.
const std::vector<std::string>* heldNameTexts(const Database& database) {
    const HeldDatabase* held = database.held();
    if (held == nullptr) {
        return nullptr;
    }
    const std::optional<std::vector<uint8_t>>& names =
        held->files[static_cast<size_t>(DatabaseFile::names)];
    if (!names) {
        return nullptr;
    }
    std::call_once(held->nameTextsRead, [&] {
        // A short last record reads as the file reads it; no NameRef reaches past record 32767.
        const size_t records =
            std::min<size_t>((names->size() + nameNodeLength - 1) / nameNodeLength,
                             std::numeric_limits<int16_t>::max());
        std::vector<std::string> texts;
        texts.reserve(records);
        for (size_t number = 1; number <= records; ++number) {
            texts.push_back(storedNameText(database, static_cast<int32_t>(number)));
        }
        held->nameTexts = std::move(texts);
    });
    return &held->nameTexts;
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

std::string_view nameTextView(const Database& database, NameRef ref, std::string& read) {
    const int32_t number = wordRecordNumber(ref);
    const std::vector<std::string>* texts = heldNameTexts(database);
    if (texts != nullptr && number >= 1 && static_cast<size_t>(number) <= texts->size()) {
        return (*texts)[static_cast<size_t>(number) - 1];
    }
    read = storedNameText(database, number);  // on disk, past the end of the file, or refused
    return read;
}

std::string nameText(const Database& database, NameRef ref) {
    std::string read;
    return std::string(nameTextView(database, ref, read));
}

void appendFullName(std::string& text, const Database& database, const IndividualRecord& record) {
    // The texts are read in the order of the stored name: surname, given 3, 2 and 1, title.
    std::string read[5];
    const std::string_view surname = nameTextView(database, record.surname, read[0]);
    const std::string_view given3 = nameTextView(database, record.given3, read[1]);
    const std::string_view given2 = nameTextView(database, record.given2, read[2]);
    const std::string_view given1 = nameTextView(database, record.given1, read[3]);
    const size_t start = text.size();
    text += given1;
    text += given1.empty() ? missingFirstGiven : " ";
    for (const std::string_view given : {given2, given3}) {
        if (!given.empty()) {
            text += given;
            text += ' ';
        }
    }
    const size_t surnameStart = text.size();
    text += surname;
    for (size_t i = surnameStart; i < text.size(); ++i) {
        text[i] = static_cast<char>(upperByte(static_cast<uint8_t>(text[i])));
    }
    if (record.title != 0) {
        text += ' ';
        text += nameTextView(database, record.title, read[4]);
    }
    while (text.size() > start && text.back() == ' ') {
        text.pop_back();
    }
}

std::string fullName(const Database& database, const IndividualRecord& record) {
    std::string name;
    name.reserve(64);
    appendFullName(name, database, record);
    return name;
}

void appendPlaceText(std::string& text, const Database& database, const PlaceRefs& place) {
    std::string read;
    for (size_t level = 0; level < place.size(); ++level) {
        if (level > 0) {
            text += ", ";
        }
        text += place[level] == 0 ? missingPlaceLevel : nameTextView(database, place[level], read);
    }
}

std::string eventPlaceText(const Database& database, const IndividualRecord& record, Event event) {
    std::string text;
    text.reserve(64);
    appendPlaceText(text, database, eventPlace(record, event));
    return text;
}

std::string marriagePlaceText(const Database& database, const MarriageRecord& record) {
    std::string text;
    text.reserve(64);
    appendPlaceText(text, database, record.marriagePlace);
    return text;
}

}  // namespace kinfolio
