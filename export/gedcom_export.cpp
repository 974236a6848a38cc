#include "export/gedcom_export.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <span>

#include "db/name_store.h"
#include "db/notes.h"
#include "db/record_coding.h"
#include "export/exact_texts.h"
#include "export/export_links.h"
#include "export/export_texts.h"
#include "export/gedcom_export_date.h"
#include "export/kept_records.h"
#include "gedcom/raw_tags.h"

#ifndef KINFOLIO_VERSION
#define KINFOLIO_VERSION "unknown"
#endif

namespace kinfolio {

namespace {

// A GEDCOM line holds at most 255 characters; a CONT or CONC value is kept well within that.
constexpr size_t noteValueBytes = 240;

// The first line of each event, level and tag, by eventIndex like rawEventDateTags.
constexpr std::array<std::string_view, 4> personEventLines = {"1 BIRT\n", "1 CHR\n", "1 DEAT\n",
                                                              "1 BURI\n"};

// The text is handed on whenever this much of it is made, after the record that passed it.
constexpr size_t pieceBytes = size_t{1} << 18;

// The writing of one file: the text not yet handed on and the problems met on the way.
// Everything is appended to the one text as it goes, a line in as few pieces as it has parts.
struct Writer {
    Writer(const Database& read, const ExportNameTexts& texts, const ExportLinks& gathered,
           ExportKind made, GedcomVersion written)
        : database(read),
          names(texts),
          links(gathered),
          exact(made == ExportKind::exact),
          version(written),
          seven(written == GedcomVersion::v70) {}

    const Database& database;
    const ExportNameTexts& names;  // with what the standard lines cannot give back of each
    const ExportLinks& links;
    const bool exact;  // with the underscore tags; else those are counted in leftOut
    const GedcomVersion version;
    const bool seven;  // GEDCOM 7.0: no CONC, and only a leading "@" of a value doubled
    ExportLeftOut leftOut;
    std::string text;
    std::vector<std::string> problems;
    // Whose record is written, for the front of a problem line: "RIN 12" or "marriage 3".
    const char* subjectWord = "RIN";
    int32_t subjectNumber = 0;

    // A line of a head ("1 SURN ") and a value.
    void line(std::string_view head, std::string_view value) {
        text += head;
        text += valueStart(value);
        text += '\n';
    }
    // The start of a line's value: in 7.0 a value begins with no blank (the one blank after the
    // tag is the only delimiter) and the "@" that begins it is doubled (its other "@" are not;
    // in 5.5.1 they are all doubled already). The value without its leading blanks in 7.0.
    std::string_view valueStart(std::string_view value) {
        if (!seven) {
            return value;
        }
        value.remove_prefix(std::min(value.find_first_not_of(' '), value.size()));
        if (!value.empty() && value.front() == '@') {
            text += '@';
        }
        return value;
    }
    // A text of the database as a value: through the table, "@" as the version writes it.
    void appendText(std::string_view cp437) {
        if (seven) {
            appendGedcom7Text(text, valueStart(cp437));
        } else {
            appendGedcomValue(text, cp437);
        }
    }
    // A line of a level, a tag of raw_tags.h and a value.
    void tagLine(char level, std::string_view tag, std::string_view value) {
        text += level;
        text += ' ';
        text += tag;
        text += ' ';
        text += value;
        text += '\n';
    }
    // A line of a head ("1 RIN "), a number and the end of the line; when kind is given, the
    // number as a pointer to a record of that kind ("@I12@").
    void numberLine(std::string_view head, int32_t number, char kind = 0,
                    std::string_view tail = "\n") {
        std::array<char, 16> digits{};
        char* end = digits.data();
        if (kind != 0) {
            *end++ = '@';
            *end++ = kind;
        }
        end = std::to_chars(end, digits.data() + digits.size() - 1, number).ptr;
        if (kind != 0) {
            *end++ = '@';
        }
        text += head;
        text.append(digits.data(), end);
        text += tail;
    }
    // An unread group of 3 bytes and a word, when it holds anything: its tag line in an exact
    // file, else its tag and hex for the note of unread bytes.
    void unreadLine(std::string_view tag, const std::array<uint8_t, 3>& bytes, int16_t word) {
        if (bytes != std::array<uint8_t, 3>{} || word != 0) {
            std::array<uint8_t, unreadGroupLength> group{bytes[0], bytes[1], bytes[2]};
            encodeWord(group, 3, word);
            unreadValue(tag, hexText(group.data(), group.size()));
        }
    }
    void unreadValue(std::string_view tag, const std::string& hex) {
        if (exact) {
            tagLine('1', tag, hex);
            return;
        }
        unreadNote += ' ';
        unreadNote += tag;
        unreadNote += ' ';
        unreadNote += hex;
    }
    // The note of unread bytes of the record just written, when it has any.
    void endUnreadNote() {
        if (!unreadNote.empty()) {
            text += "1 NOTE ";
            text += unreadBytesNoteWords;
            text += unreadNote;
            text += '\n';
            unreadNote.clear();
        }
    }
    // What only an exact file keeps: its lines added, or counted as left out.
    void exactOnly(const std::string& lines, int32_t ExportLeftOut::*count) {
        if (exact) {
            text += lines;
        } else {
            leftOut.*count += static_cast<int32_t>(std::count(lines.begin(), lines.end(), '\n'));
        }
    }
    void problem(std::string_view what) {
        problems.push_back(std::string(subjectWord) + " " + std::to_string(subjectNumber) + ": " +
                           std::string(what));
    }
    // The GEDCOM value of a name store text; a reference that addresses no node is the empty
    // text and a problem.
    const std::string& name(NameRef ref, const char* what) {
        if (ref >= 0 && static_cast<size_t>(ref) < names.texts.size()) {
            return names.texts[static_cast<size_t>(ref)].value;
        }
        problem(std::string("the ") + what + " is left out, name " + std::to_string(ref) +
                " is not in NAME2.DAT");
        return names.none.value;
    }

    std::string noteText;    // the lines of the note being written, parted by byte 1
    std::string noteLine;    // room for the line of a note being read
    std::string rawLines;    // the raw date lines of the record being written, for its end
    std::string unreadNote;  // the tags and hex of the unread groups of a file for other programs
};

void writeHeader(Writer& writer) {
    if (writer.seven) {
        writer.text +=
            "0 HEAD\n"
            "1 GEDC\n"
            "2 VERS 7.0\n";
        if (writer.exact) {
            writer.text += "1 SCHMA\n";
            for (const std::string_view tag : allRawTags) {
                writer.text += "2 TAG ";
                writer.text += tag;
                writer.text += ' ';
                writer.text += extensionTagBase;
                writer.text += tag;
                writer.text += '\n';
            }
        }
        writer.text += "1 SOUR KINFOLIO\n";
        writer.line("2 VERS ", exportVersion());
        writer.text +=
            "2 NAME Kinfolio\n"
            "1 SUBM @U1@\n"
            "0 @U1@ SUBM\n"
            "1 NAME Kinfolio\n";
        return;
    }
    writer.text +=
        "0 HEAD\n"
        "1 SOUR KINFOLIO\n";
    writer.line("2 VERS ", exportVersion());
    writer.text +=
        "2 NAME Kinfolio\n"
        "1 SUBM @U1@\n"
        "1 GEDC\n"
        "2 VERS 5.5.1\n"
        "2 FORM LINEAGE-LINKED\n"
        "1 CHAR UTF-8\n"
        "0 @U1@ SUBM\n"
        "1 NAME Kinfolio\n";
}

// The values of the four levels of a place, and how many of them count: the empty levels at the
// end do not.
struct PlaceLevels {
    std::array<const std::string*, 4> levels{};
    size_t used = 0;
};

PlaceLevels placeLevels(Writer& writer, const PlaceRefs& place) {
    PlaceLevels result;
    for (size_t level = 0; level < place.size(); ++level) {
        result.levels[level] = &writer.name(place[level], "place level");
        if (!result.levels[level]->empty()) {
            result.used = level + 1;
        }
    }
    return result;
}

// One event: "level1, level2, level3, level4" for the place, the empty levels kept; the packed
// date's bytes under the raw tag when the DATE or AGE does not carry them.
void writeEvent(Writer& writer, std::string_view eventLine, std::string_view rawTag,
                const PackedDate& date, const PlaceRefs& place, bool ofDeath) {
    const PlaceLevels levels = placeLevels(writer, place);
    const ExportedDate exported = exportedDate(date, ofDeath, writer.version);
    const bool aged = !exported.age.empty() || !exported.agePhrase.empty();
    if (!exported.date.empty() || aged || levels.used != 0) {
        std::string& text = writer.text;
        text += eventLine;
        if (!exported.date.empty()) {
            writer.line("2 DATE ", exported.date);
            if (!exported.datePhrase.empty()) {
                writer.line("3 PHRASE ", exported.datePhrase);
            }
        }
        if (aged) {
            text += exported.age.empty() ? "2 AGE\n" : "2 AGE " + exported.age + "\n";
            if (!exported.agePhrase.empty()) {
                writer.line("3 PHRASE ", exported.agePhrase);
            }
        }
        if (levels.used != 0) {
            // All four levels, the empty ones kept, so that each is read back as the same level
            // (a place of fewer levels is read with its last as the country). A comma is followed
            // by a blank unless it ends the line.
            text += "2 PLAC ";
            for (size_t level = 0; level < levels.levels.size(); ++level) {
                const std::string& name = *levels.levels[level];
                if (level != 0) {
                    text += name.empty() && level + 1 == levels.levels.size() ? "," : ", ";
                }
                text += level == 0 ? writer.valueStart(name) : std::string_view(name);
            }
            text += '\n';
        }
    }
    if (!exported.complete) {
        std::string& raw = writer.rawLines;
        raw += "1 ";
        raw += rawTag;
        raw += ' ';
        raw += hexText(date.data(), date.size());
        raw += '\n';
    }
}

void writeName(Writer& writer, const IndividualRecord& record) {
    std::array<const std::string*, 3> givenWords{};
    size_t givenCount = 0;
    for (NameRef ref : {record.given1, record.given2, record.given3}) {
        const std::string& word = writer.name(ref, "given name");
        if (!word.empty()) {
            givenWords[givenCount++] = &word;
        }
    }
    const std::string& surname = writer.name(record.surname, "surname");
    const std::string& title = writer.name(record.title, "title");
    std::string& text = writer.text;
    if (!title.empty()) {
        writer.line("1 TITL ", title);
    }
    if (givenCount == 0 && surname.empty()) {
        return;
    }
    // In 7.0 a "/" of a name's part would end the surname early: it is the fraction slash there.
    const auto appendPart = [&](std::string_view part, bool ofName) {
        if (!ofName || !writer.seven || part.find('/') == std::string_view::npos) {
            text += part;
            return;
        }
        for (const char c : part) {
            text += c == '/' ? std::string_view("\u2044") : std::string_view(&c, 1);
        }
    };
    // The given names, the first one as the start of the value.
    const auto appendGiven = [&](bool ofName) {
        for (size_t i = 0; i < givenCount; ++i) {
            if (i != 0) {
                text += ' ';
            }
            appendPart(i == 0 ? writer.valueStart(*givenWords[0]) : *givenWords[i], ofName);
        }
    };
    text += "1 NAME ";
    if (givenCount != 0) {
        appendGiven(true);
        text += ' ';
    }
    text += '/';
    appendPart(surname, true);
    text += "/\n";
    if (givenCount != 0) {
        text += "2 GIVN ";
        appendGiven(false);
        text += '\n';
    }
    if (!surname.empty()) {
        writer.line("2 SURN ", surname);
    }
}

// The note's lines are gathered first: the tags that keep what NOTE, CONT and CONC lose come
// before them.
void writeNotes(Writer& writer, NoteRef first) {
    std::string& lines = writer.noteText;
    lines.clear();
    size_t count = 0;
    const auto takeLine = [&](std::string_view line) {
        if (count++ != 0) {
            lines += '\x01';
        }
        lines += line;
    };
    const NoteChainEnd end = walkNoteLines(writer.database, first, writer.noteLine, takeLine);
    if (!writer.noteLine.empty()) {
        takeLine(writer.noteLine);  // a last line without its line end counts
    }
    if (end.damage != NoteChainEnd::Damage::none) {
        const std::string block = std::to_string(end.link);
        switch (end.damage) {
            case NoteChainEnd::Damage::none:
            case NoteChainEnd::Damage::badLink:
            case NoteChainEnd::Damage::pastFile:
                writer.problem("the notes end early, note block " + block +
                               " is not in NOTES2.DAT");
                break;
            case NoteChainEnd::Damage::cutShort:
                writer.problem("the notes end early, NOTES2.DAT ends inside note block " + block);
                break;
            case NoteChainEnd::Damage::comesBack:
                writer.problem("the notes end early, the note comes back to block " + block);
                break;
        }
    }
    std::string& text = writer.text;
    if (const std::string exactLines = exactNoteLines(lines, writer.version); !writer.exact) {
        writer.leftOut.exactTexts += exactLines.empty() ? 0 : 1;  // one note, in pieces
    } else {
        text += exactLines;
    }
    std::string_view rest = lines;
    for (size_t i = 0; i < count; ++i) {
        const size_t lineEnd = std::min(rest.find('\x01'), rest.size());
        std::string_view line = rest.substr(0, lineEnd);
        rest.remove_prefix(std::min(lineEnd + 1, rest.size()));
        std::string_view head = i == 0 ? "1 NOTE" : "2 CONT";
        if (writer.seven) {  // no CONC: a line of any length is one line, without leading blanks
            text += head;
            line.remove_prefix(std::min(line.find_first_not_of(' '), line.size()));
            if (!line.empty()) {
                text += ' ';
                writer.appendText(line);
            }
            text += '\n';
            continue;
        }
        do {
            const size_t length = gedcomPieceLength(line, noteValueBytes);
            text += head;
            if (length != 0) {
                text += ' ';
                appendGedcomValue(text, line.substr(0, length));
            }
            text += '\n';
            line.remove_prefix(length);
            head = "2 CONC";
        } while (!line.empty());
    }
}

// The record number: RIN in 5.5.1; 7.0 has no RIN, and a REFN of TYPE RIN holds it there.
void writeRin(Writer& writer, int32_t number) {
    if (writer.seven) {
        writer.numberLine("1 REFN ", number, 0, "\n2 TYPE RIN\n");
    } else {
        writer.numberLine("1 RIN ", number);
    }
}

void writePerson(Writer& writer, const ExportPerson& person) {
    const ExportLinks& links = writer.links;
    const IndividualRecord record = readIndividual(writer.database, person.rin);
    std::string& text = writer.text;
    writer.subjectWord = "RIN";
    writer.subjectNumber = person.rin;
    writer.numberLine("0 ", person.rin, 'I', " INDI\n");
    writer.exactOnly(exactIndividualLines(writer.names, record), &ExportLeftOut::exactTexts);
    writeName(writer, record);
    const bool plainSex = record.sex == 'M' || record.sex == 'F';
    text += "1 SEX ";
    text += plainSex ? record.sex : 'U';
    text += '\n';
    writer.rawLines.clear();
    for (Event event : allEvents) {
        writeEvent(writer, personEventLines[eventIndex(event)], rawEventDateTags[eventIndex(event)],
                   eventDate(record, event), eventPlace(record, event), event == Event::death);
    }
    if (const std::string_view id = idTextOf(record); !id.empty()) {
        text += "1 REFN ";
        writer.appendText(id);
        text += '\n';
    }
    writeRin(writer, person.rin);
    writeNotes(writer, record.notesRef);
    if (person.childOf != 0) {
        writer.numberLine("1 FAMC ", person.childOf, 'F');
    }
    for (int32_t family : linkedNumbers(links, person.spouseOf)) {
        writer.numberLine("1 FAMS ", family, 'F');
    }
    writer.unreadLine(unreadGroupTags[0], record.auxBytes1, record.auxWord1);
    writer.unreadLine(unreadGroupTags[1], record.auxBytes2, record.auxWord2);
    writer.unreadLine(unreadGroupTags[2], record.auxBytes3, record.auxWord3);
    if (!plainSex && record.sex != 'U') {
        const auto sex = static_cast<uint8_t>(record.sex);
        writer.exactOnly("1 " + std::string(unreadSexTag) + " " + hexText(&sex, 1) + "\n",
                         &ExportLeftOut::sexBytes);
    }
    writer.endUnreadNote();
    writer.exactOnly(writer.rawLines, &ExportLeftOut::packedDates);
}

void writeFamily(Writer& writer, const ExportFamily& family) {
    const ExportLinks& links = writer.links;
    const MarriageRecord& record = family.record;
    writer.subjectWord = "marriage";
    writer.subjectNumber = family.number;
    writer.numberLine("0 ", family.number, 'F', " FAM\n");
    writer.exactOnly(exactMarriageLines(writer.names, record), &ExportLeftOut::exactTexts);
    if (family.husband != 0) {
        writer.numberLine("1 HUSB ", family.husband, 'I');
    }
    if (family.wife != 0) {
        writer.numberLine("1 WIFE ", family.wife, 'I');
    }
    for (int32_t child : linkedNumbers(links, family.children)) {
        writer.numberLine("1 CHIL ", child, 'I');
    }
    writer.rawLines.clear();
    writeEvent(writer, "1 MARR\n", rawMarriageDateTag, record.marriageDate, record.marriagePlace,
               false);
    writeRin(writer, family.number);
    writer.unreadLine(marriageUnreadTag, record.auxBytes, record.auxWord);
    if (record.auxChar != 0) {
        writer.unreadValue(marriageUnreadCharTag, hexText(&record.auxChar, 1));
    }
    writer.endUnreadNote();
    writer.exactOnly(writer.rawLines, &ExportLeftOut::packedDates);
}

// The records are the people, then the families; the last people carry the counts when deleted
// RINs or blank marriages follow them, and the header records; each individual the deleted records
// after it (the first also those before).
void writeRecords(Writer& writer, const ExportTextSink& takeText) {
    const ExportLinks& links = writer.links;
    std::string& text = writer.text;
    const auto handOn = [&] {
        if (text.size() >= pieceBytes) {
            takeText(text);
            text.clear();
        }
    };
    writeHeader(writer);
    for (size_t index = 0; index < links.people.size(); ++index) {
        const ExportPerson& person = links.people[index];
        const bool last = index + 1 == links.people.size();
        writePerson(writer, person);
        writer.exactOnly(
            keptDeletedLines(writer.database, index == 0 ? 1 : person.rin + 1,
                             last ? links.individualCount : links.people[index + 1].rin - 1),
            &ExportLeftOut::deletedRecords);
        if (last && links.individualCount > person.rin) {
            writer.exactOnly("1 " + std::string(individualCountTag) + " " +
                                 std::to_string(links.individualCount) + "\n",
                             &ExportLeftOut::deletedRecords);
        }
        if (last) {
            writer.exactOnly(keptHeaderLines(writer.database), &ExportLeftOut::headerRecords);
        }
        handOn();
    }
    for (const ExportFamily& family : links.families) {
        writeFamily(writer, family);
        if (&family == &links.families.back() && links.marriageCount > family.number) {
            writer.exactOnly("1 " + std::string(marriageCountTag) + " " +
                                 std::to_string(links.marriageCount) + "\n",
                             &ExportLeftOut::deletedRecords);
        }
        handOn();
    }
    text += "0 TRLR\n";
    takeText(text);
    text.clear();
}

}  // namespace

std::string_view exportVersion() {
    return KINFOLIO_VERSION;
}

GedcomExport exportGedcom(const Database& database, ExportKind kind, GedcomVersion version,
                          const ExportTextSink& takeText) {
    const ExportLinks links = gatherExportLinks(database);
    const ExportNameTexts names = exportNameTexts(database, version);
    GedcomExport result;
    result.individuals = static_cast<int32_t>(links.people.size());
    result.families = static_cast<int32_t>(links.families.size());
    result.problems = links.problems;
    Writer writer(database, names, links, kind, version);
    writer.text.reserve(pieceBytes + pieceBytes / 4);
    writeRecords(writer, takeText);
    result.problems.insert(result.problems.end(), writer.problems.begin(), writer.problems.end());
    result.leftOut = writer.leftOut;
    return result;
}

GedcomExport exportGedcom(const Database& database, ExportKind kind,
                          const ExportTextSink& takeText) {
    return exportGedcom(database, kind, GedcomVersion::v551, takeText);
}

GedcomExport exportGedcom(const Database& database, ExportKind kind, GedcomVersion version) {
    std::string text;
    GedcomExport result =
        exportGedcom(database, kind, version, [&](std::string_view piece) { text.append(piece); });
    result.text = std::move(text);
    return result;
}

std::string leftOutLine(const ExportLeftOut& leftOut) {
    if (!leftOut.any()) {
        return {};
    }
    const struct {
        int32_t count;
        const char* one;
        const char* many;
    } parts[] = {
        {leftOut.deletedRecords, "deleted record", "deleted records"},
        {leftOut.headerRecords, "header record", "header records"},
        {leftOut.exactTexts, "exact text", "exact texts"},
        {leftOut.packedDates, "packed date", "packed dates"},
        {leftOut.sexBytes, "sex byte", "sex bytes"},
    };
    std::string line = "left out what only an exact copy needs: ";
    bool first = true;
    for (const auto& part : parts) {
        if (part.count != 0) {
            line += first ? "" : ", ";
            line += std::to_string(part.count) + " " + (part.count == 1 ? part.one : part.many);
            first = false;
        }
    }
    return line + "; --exact keeps them";
}

}  // namespace kinfolio
