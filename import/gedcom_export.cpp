#include "import/gedcom_export.h"

#include <array>
#include <deque>

#include "import/exact_texts.h"
#include "import/export_links.h"
#include "import/export_texts.h"
#include "import/gedcom_export_date.h"
#include "import/raw_tags.h"

#ifndef KINFOLIO_VERSION
#define KINFOLIO_VERSION "unknown"
#endif

namespace kinfolio {

namespace {

// A GEDCOM line holds at most 255 characters; a CONT or CONC value is kept well within that.
constexpr size_t noteValueBytes = 240;

// By eventIndex, like rawEventDateTags.
constexpr std::array<std::string_view, 4> personEventTags = {"BIRT", "CHR", "DEAT", "BURI"};

// The writing of one file: its text and the problems met on the way.
struct Writer {
    const DatabaseImage& image;
    std::string text;
    std::vector<std::string> problems;
    std::string subject;  // "RIN 12" or "marriage 3", the front of a problem line

    void line(int level, std::string_view tag, std::string_view value = {}) {
        text += static_cast<char>('0' + level);  // levels 0 to 2
        text += ' ';
        text += tag;
        if (!value.empty()) {
            text += ' ';
            text += value;
        }
        text += '\n';
    }
    void unreadLine(std::string_view tag, const UnreadGroup& group) {
        if (group != UnreadGroup{}) {
            line(1, tag, unreadGroupHex(group));
        }
    }
    // The GEDCOM value of a name store text, each reference looked up once.
    const std::string& name(NameRef ref, const char* what) {
        int32_t& slot = nameSlots[static_cast<uint16_t>(ref)];
        if (slot < 0) {
            slot = static_cast<int32_t>(names.size());
            std::string problem;
            const std::string stored = storedNameText(image, ref, problem);
            names.push_back({gedcomValue(stored), problem});
        }
        const CachedName& cached = names[static_cast<size_t>(slot)];
        if (!cached.problem.empty()) {
            problems.push_back(subject + ": the " + what + " is left out, " + cached.problem);
        }
        return cached.value;
    }

    struct CachedName {
        std::string value;
        std::string problem;
    };
    std::vector<int32_t> nameSlots;  // by reference (as unsigned): the index in names, -1 for none
    std::deque<CachedName> names;    // a deque: what name() gave stays where it is
    ExactTextCache exact{image};     // the texts the lines above cannot give back whole
};

std::string xref(char kind, int32_t number) {
    return "@" + std::string(1, kind) + std::to_string(number) + "@";
}

void writeHeader(Writer& writer) {
    writer.line(0, "HEAD");
    writer.line(1, "SOUR", "KINFOLIO");
    writer.line(2, "VERS", exportVersion());
    writer.line(2, "NAME", "Kinfolio");
    writer.line(1, "SUBM", "@U1@");
    writer.line(1, "GEDC");
    writer.line(2, "VERS", "5.5.1");
    writer.line(2, "FORM", "LINEAGE-LINKED");
    writer.line(1, "CHAR", "UTF-8");
    writer.line(0, "@U1@ SUBM");
    writer.line(1, "NAME", "Kinfolio");
}

// "level1, level2, level3, level4" without the empty levels at the end.
std::string placeValue(Writer& writer, const PlaceRefs& place) {
    std::array<const std::string*, 4> levels{};
    size_t used = 0;
    for (size_t level = 0; level < place.size(); ++level) {
        levels[level] = &writer.name(place[level], "place level");
        if (!levels[level]->empty()) {
            used = level + 1;
        }
    }
    std::string value;
    for (size_t level = 0; level < used; ++level) {
        if (level != 0) {
            value += ", ";
        }
        value += *levels[level];
    }
    return value;
}

// One event; the packed date's bytes under the raw tag when the DATE or AGE does not carry them.
void writeEvent(Writer& writer, std::string_view tag, std::string_view rawTag,
                const PackedDate& date, const PlaceRefs& place, bool ofDeath,
                std::string& rawLines) {
    const ExportedDate exported = exportedDate(date, ofDeath);
    const std::string placeText = placeValue(writer, place);
    if (!exported.date.empty() || !exported.age.empty() || !placeText.empty()) {
        writer.line(1, tag);
        if (!exported.date.empty()) {
            writer.line(2, "DATE", exported.date);
        }
        if (!exported.age.empty()) {
            writer.line(2, "AGE", exported.age);
        }
        if (!placeText.empty()) {
            writer.line(2, "PLAC", placeText);
        }
    }
    if (!exported.complete) {
        rawLines += "1 " + std::string(rawTag) + " " + hexText(date.data(), date.size()) + "\n";
    }
}

void writeName(Writer& writer, const IndividualRecord& record) {
    std::string given;
    for (NameRef ref : {record.given1, record.given2, record.given3}) {
        const std::string& word = writer.name(ref, "given name");
        if (!word.empty()) {
            given += (given.empty() ? "" : " ") + word;
        }
    }
    const std::string& surname = writer.name(record.surname, "surname");
    const std::string& title = writer.name(record.title, "title");
    if (given.empty() && surname.empty() && title.empty()) {
        return;
    }
    writer.line(1, "NAME", (given.empty() ? "" : given + " ") + "/" + surname + "/");
    if (!given.empty()) {
        writer.line(2, "GIVN", given);
    }
    if (!surname.empty()) {
        writer.line(2, "SURN", surname);
    }
    if (!title.empty()) {
        writer.line(2, "NSFX", title);
    }
}

void writeNotes(Writer& writer, NoteRef first) {
    std::string problem;
    const std::vector<std::string> lines = storedNoteLines(writer.image, first, problem);
    if (!problem.empty()) {
        writer.problems.push_back(writer.subject + ": the notes end early, " + problem);
    }
    writer.text += exactNoteLines(lines);
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::vector<std::string> pieces = gedcomPieces(lines[i], noteValueBytes);
        for (size_t piece = 0; piece < pieces.size(); ++piece) {
            const char* tag = i == 0 && piece == 0 ? "NOTE" : piece == 0 ? "CONT" : "CONC";
            writer.line(i == 0 && piece == 0 ? 1 : 2, tag, gedcomValue(pieces[piece]));
        }
    }
}

std::string idValue(const IndividualRecord& record) {
    std::string id(record.idText.begin(), record.idText.end());
    while (!id.empty() && id.back() == '\0') {
        id.pop_back();
    }
    return gedcomValue(id);
}

void writePerson(Writer& writer, const ExportPerson& person) {
    const IndividualRecord& record = person.record;
    writer.subject = "RIN " + std::to_string(person.rin);
    writer.line(0, xref('I', person.rin) + " INDI");
    writer.text += exactIndividualLines(writer.exact, record);
    writeName(writer, record);
    const bool plainSex = record.sex == 'M' || record.sex == 'F';
    writer.line(1, "SEX", plainSex ? std::string(1, record.sex) : std::string("U"));
    std::string rawLines;
    for (Event event : allEvents) {
        writeEvent(writer, personEventTags[eventIndex(event)], rawEventDateTags[eventIndex(event)],
                   eventDate(record, event), eventPlace(record, event), event == Event::death,
                   rawLines);
    }
    if (const std::string id = idValue(record); !id.empty()) {
        writer.line(1, "REFN", id);
    }
    writer.line(1, "RIN", std::to_string(person.rin));
    writeNotes(writer, record.notesRef);
    if (person.childOf != 0) {
        writer.line(1, "FAMC", xref('F', person.childOf));
    }
    for (int32_t family : person.spouseOf) {
        writer.line(1, "FAMS", xref('F', family));
    }
    writer.unreadLine(unreadGroupTags[0], {record.auxBytes1, record.auxWord1});
    writer.unreadLine(unreadGroupTags[1], {record.auxBytes2, record.auxWord2});
    writer.unreadLine(unreadGroupTags[2], {record.auxBytes3, record.auxWord3});
    if (!plainSex && record.sex != 'U') {
        const auto sex = static_cast<uint8_t>(record.sex);
        writer.line(1, unreadSexTag, hexText(&sex, 1));
    }
    writer.text += rawLines;
}

void writeFamily(Writer& writer, const ExportFamily& family) {
    const MarriageRecord& record = family.record;
    writer.subject = "marriage " + std::to_string(family.number);
    writer.line(0, xref('F', family.number) + " FAM");
    writer.text += exactMarriageLines(writer.exact, record);
    if (family.husband != 0) {
        writer.line(1, "HUSB", xref('I', family.husband));
    }
    if (family.wife != 0) {
        writer.line(1, "WIFE", xref('I', family.wife));
    }
    for (int32_t child : family.children) {
        writer.line(1, "CHIL", xref('I', child));
    }
    std::string rawLines;
    writeEvent(writer, "MARR", rawMarriageDateTag, record.marriageDate, record.marriagePlace, false,
               rawLines);
    writer.line(1, "RIN", std::to_string(family.number));
    writer.unreadLine(marriageUnreadTag, {record.auxBytes, record.auxWord});
    if (record.auxChar != 0) {
        writer.line(1, marriageUnreadCharTag, hexText(&record.auxChar, 1));
    }
    writer.text += rawLines;
}

}  // namespace

std::string_view exportVersion() {
    return KINFOLIO_VERSION;
}

GedcomExport exportGedcom(const DatabaseImage& image) {
    const ExportLinks links = gatherExportLinks(image);
    Writer writer{image, {}, links.problems, {}, std::vector<int32_t>(65536, -1), {}};
    // About a kilobyte a person, and the notes, so that the text is seldom moved as it grows.
    writer.text.reserve(links.people.size() * 1024 + image.notes.size() + 4096);
    writeHeader(writer);
    // The last records carry the counts when deleted RINs or blank marriages follow them.
    for (const ExportPerson& person : links.people) {
        writePerson(writer, person);
        if (&person == &links.people.back() && links.individualCount > person.rin) {
            writer.line(1, individualCountTag, std::to_string(links.individualCount));
        }
    }
    for (const ExportFamily& family : links.families) {
        writeFamily(writer, family);
        if (&family == &links.families.back() && links.marriageCount > family.number) {
            writer.line(1, marriageCountTag, std::to_string(links.marriageCount));
        }
    }
    writer.line(0, "TRLR");
    GedcomExport result;
    result.text = std::move(writer.text);
    result.individuals = static_cast<int32_t>(links.people.size());
    result.families = static_cast<int32_t>(links.families.size());
    result.problems = std::move(writer.problems);
    return result;
}

}  // namespace kinfolio
