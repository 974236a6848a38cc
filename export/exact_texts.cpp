#include "export/exact_texts.h"

#include <algorithm>
#include <array>

#include "db/name_store.h"
#include "export/export_texts.h"
#include "gedcom/raw_tags.h"

namespace kinfolio {

namespace {

constexpr size_t noteBytesPerLine = 100;  // 200 hex digits, well within a GEDCOM line

bool hasControlByte(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<uint8_t>(c) < 0x20; });
}

// A text the import reads back from a trimmed GEDCOM value, cut to a name node's 17 bytes.
bool plainValue(std::string_view text) {
    return text.size() <= static_cast<size_t>(nameTextLength) && !hasControlByte(text) &&
           (text.empty() || text.front() != ' ');
}

std::string token(const ExportNameTexts::Text& text, NameRef ref) {
    if (ref == 0 || !text.found) {
        return "-";
    }
    if (text.stored.empty()) {
        return "=";
    }
    return hexText(reinterpret_cast<const uint8_t*>(text.stored.data()), text.stored.size());
}

std::string tagLine(std::string_view tag, const std::vector<std::string>& tokens) {
    std::string line = "1 " + std::string(tag);
    for (const std::string& part : tokens) {
        line += " " + part;
    }
    return line + "\n";
}

// The place tag, when a level is not what PLAC gives back: a level the import would not read
// as it is, or a reference to an empty text (PLAC leaves that level unset).
std::string placeLine(const ExportNameTexts& names, std::string_view tag, const PlaceRefs& place) {
    const bool plain = std::all_of(place.begin(), place.end(), [&](NameRef ref) {
        const ExportNameTexts::Text& text = names.text(ref);
        return ref == 0 || !text.found || (!text.stored.empty() && text.plainPlace);
    });
    if (plain) {
        return "";
    }
    std::vector<std::string> tokens;
    for (NameRef ref : place) {
        tokens.push_back(token(names.text(ref), ref));
    }
    return tagLine(tag, tokens);
}

std::string nameLine(const ExportNameTexts& names, const IndividualRecord& record) {
    const std::array<NameRef, 5> refs = {record.surname, record.given1, record.given2,
                                         record.given3, record.title};
    std::array<const ExportNameTexts::Text*, 5> texts{};
    for (size_t i = 0; i < refs.size(); ++i) {
        texts[i] = &names.text(refs[i]);
    }
    const auto empty = [&](size_t i) { return texts[i]->stored.empty(); };
    // NAME gives the given names back in order, so an empty one before a later one is lost.
    bool plain = !(empty(1) && (!empty(2) || !empty(3))) && !(empty(2) && !empty(3));
    plain = plain && texts[0]->plainWord && texts[4]->plainWord &&
            std::string_view(texts[0]->stored).find('/') == std::string_view::npos;
    for (size_t i = 1; i <= 3; ++i) {
        plain = plain && texts[i]->plainGiven;
    }
    if (plain) {
        return "";
    }
    std::vector<std::string> tokens;
    for (size_t i = 0; i < refs.size(); ++i) {
        tokens.push_back(token(*texts[i], refs[i]));
    }
    return tagLine(nameTextsTag, tokens);
}

// REFN writes the ID without its trailing zero bytes and the import trims its blanks.
std::string idLine(const IndividualRecord& record) {
    const std::string_view id = idTextOf(record);
    if (!hasControlByte(id) && (id.empty() || (id.front() != ' ' && id.back() != ' '))) {
        return "";
    }
    return tagLine(idBytesTag, {hexText(record.idText.data(), record.idText.size())});
}

}  // namespace

ExportNameTexts exportNameTexts(const Database& database, GedcomVersion version) {
    // A reference of 32767 and below 0 addresses no node (its record number wraps in 16 bits).
    const int64_t size = database.open(DatabaseFile::names, nameNodeLength).byteSize();
    const size_t nodes = size > 0 ? static_cast<size_t>(size) / nameNodeLength : 0;
    ExportNameTexts names;
    names.texts.resize(std::clamp<size_t>(nodes, 1, 32767));
    std::string read;
    for (size_t ref = 1; ref < names.texts.size(); ++ref) {
        ExportNameTexts::Text& text = names.texts[ref];
        text.stored = nameTextView(database, static_cast<NameRef>(ref), read);
        text.found = true;
        if (version == GedcomVersion::v551) {
            text.value = gedcomValue(text.stored);
        } else {
            appendGedcom7Text(text.value, text.stored);
        }
        text.plainWord = plainValue(text.stored);
        const std::string_view stored = text.stored;
        text.plainGiven = text.plainWord && stored.find_first_of(" /") == std::string_view::npos;
        text.plainPlace = text.plainWord && stored.find(',') == std::string_view::npos;
    }
    return names;
}

std::string exactIndividualLines(const ExportNameTexts& names, const IndividualRecord& record) {
    std::string lines = nameLine(names, record);
    for (const Event event : allEvents) {
        lines += placeLine(names, rawEventPlaceTags[eventIndex(event)], eventPlace(record, event));
    }
    return lines + idLine(record);
}

std::string exactMarriageLines(const ExportNameTexts& names, const MarriageRecord& record) {
    return placeLine(names, rawMarriagePlaceTag, record.marriagePlace);
}

std::string exactNoteLines(std::string_view text, GedcomVersion version) {
    // Bytes 0 and 1 end lines, so every other byte below a blank is a control glyph of a line.
    const bool control = std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<uint8_t>(c);
        return byte > 1 && byte < 0x20;
    });
    const bool blankFirst = version == GedcomVersion::v70 &&
                            (text.starts_with(' ') || text.find("\x01 ") != std::string_view::npos);
    if (!control && !blankFirst) {
        return "";
    }
    // The zero byte after the text ends its last line, as it does in the database.
    std::string tagLines;
    for (size_t start = 0; start < text.size(); start += noteBytesPerLine) {
        const size_t length = std::min(noteBytesPerLine, text.size() - start);
        tagLines += "1 " + std::string(noteBytesTag) + " " +
                    hexText(reinterpret_cast<const uint8_t*>(text.data()) + start, length) + "\n";
    }
    return tagLines;
}

}  // namespace kinfolio
