#include "import/gedcom_export.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <iterator>
#include <memory>
#include <numeric>
#include <span>
#include <utility>

#include "db/name_store.h"
#include "import/exact_texts.h"
#include "import/export_links.h"
#include "import/export_texts.h"
#include "import/gedcom_export_date.h"
#include "import/kept_records.h"
#include "import/raw_tags.h"
#include "platform/ordered_blocks.h"
#include "platform/processors.h"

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

// The writing of the pieces of one file on one thread: the text of the piece being written and
// the problems met on the way. Everything is appended to the one text as it goes, a line in as
// few pieces as it has parts.
struct Writer {
    Writer(const DatabaseImage& database, const ExportNameTexts& texts, const ExportLinks& gathered)
        : image(database),
          names(texts),
          links(gathered),
          noteWalks(kinfolio::noteWalks(database)) {}

    const DatabaseImage& image;
    const ExportNameTexts& names;  // with what the standard lines cannot give back of each
    const ExportLinks& links;
    std::string text;
    std::vector<std::string> problems;
    // Whose record is written, for the front of a problem line: "RIN 12" or "marriage 3".
    const char* subjectWord = "RIN";
    int32_t subjectNumber = 0;

    // A line of a head ("1 SURN ") and a value.
    void line(std::string_view head, std::string_view value) {
        text += head;
        text += value;
        text += '\n';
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
    void unreadLine(std::string_view tag, const UnreadGroup& group) {
        if (group != UnreadGroup{}) {
            tagLine('1', tag, unreadGroupHex(group));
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
        std::string left;
        storedNameText(image, ref, left);
        problem(std::string("the ") + what + " is left out, " + left);
        return names.none.value;
    }

    NoteWalks noteWalks;
    std::vector<std::string> noteLines;  // the lines of the note being written, as many as
    size_t noteLineCount = 0;            // noteLineCount; the others are room kept for later
    std::string noteLine;                // room for the line of a note being read
    std::string rawLines;  // the raw date lines of the record being written, for its end
};

void writeHeader(Writer& writer) {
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

// One event: "level1, level2, level3, level4" for the place, without the empty levels at the
// end; the packed date's bytes under the raw tag when the DATE or AGE does not carry them.
void writeEvent(Writer& writer, std::string_view eventLine, std::string_view rawTag,
                const PackedDate& date, const PlaceRefs& place, bool ofDeath) {
    const PlaceLevels levels = placeLevels(writer, place);
    const ExportedDate exported = exportedDate(date, ofDeath);
    if (!exported.date.empty() || !exported.age.empty() || levels.used != 0) {
        std::string& text = writer.text;
        text += eventLine;
        if (!exported.date.empty()) {
            writer.line("2 DATE ", exported.date);
        }
        if (!exported.age.empty()) {
            writer.line("2 AGE ", exported.age);
        }
        if (levels.used != 0) {
            text += "2 PLAC ";
            for (size_t level = 0; level < levels.used; ++level) {
                if (level != 0) {
                    text += ", ";
                }
                text += *levels.levels[level];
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
    if (givenCount == 0 && surname.empty() && title.empty()) {
        return;
    }
    std::string& text = writer.text;
    const auto appendGiven = [&] {
        for (size_t i = 0; i < givenCount; ++i) {
            if (i != 0) {
                text += ' ';
            }
            text += *givenWords[i];
        }
    };
    text += "1 NAME ";
    if (givenCount != 0) {
        appendGiven();
        text += ' ';
    }
    text += '/';
    text += surname;
    text += "/\n";
    if (givenCount != 0) {
        text += "2 GIVN ";
        appendGiven();
        text += '\n';
    }
    if (!surname.empty()) {
        writer.line("2 SURN ", surname);
    }
    if (!title.empty()) {
        writer.line("2 NSFX ", title);
    }
}

// The note's lines are gathered first: the tags that keep what NOTE, CONT and CONC lose come
// before them.
void writeNotes(Writer& writer, NoteRef first) {
    std::string problem;
    std::vector<std::string>& lines = writer.noteLines;
    size_t& count = writer.noteLineCount;
    count = 0;
    forEachNoteLine(writer.image, first, writer.noteWalks, writer.noteLine, problem,
                    [&](std::string_view line) {
                        if (count == lines.size()) {
                            lines.emplace_back();
                        }
                        lines[count++].assign(line);
                    });
    if (!problem.empty()) {
        writer.problem("the notes end early, " + problem);
    }
    std::string& text = writer.text;
    text += exactNoteLines(std::span<const std::string>(lines.data(), count));
    for (size_t i = 0; i < count; ++i) {
        std::string_view line = lines[i];
        std::string_view head = i == 0 ? "1 NOTE" : "2 CONT";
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

// The ID text without its trailing zero bytes.
void writePerson(Writer& writer, const ExportPerson& person) {
    const ExportLinks& links = writer.links;
    const IndividualRecord record = imageIndividual(writer.image, person.rin);
    std::string& text = writer.text;
    writer.subjectWord = "RIN";
    writer.subjectNumber = person.rin;
    writer.numberLine("0 ", person.rin, 'I', " INDI\n");
    text += exactIndividualLines(writer.names, record);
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
        appendGedcomValue(text, id);
        text += '\n';
    }
    writer.numberLine("1 RIN ", person.rin);
    writeNotes(writer, record.notesRef);
    if (person.childOf != 0) {
        writer.numberLine("1 FAMC ", person.childOf, 'F');
    }
    for (int32_t family : linkedNumbers(links, person.spouseOf)) {
        writer.numberLine("1 FAMS ", family, 'F');
    }
    writer.unreadLine(unreadGroupTags[0], {record.auxBytes1, record.auxWord1});
    writer.unreadLine(unreadGroupTags[1], {record.auxBytes2, record.auxWord2});
    writer.unreadLine(unreadGroupTags[2], {record.auxBytes3, record.auxWord3});
    if (!plainSex && record.sex != 'U') {
        const auto sex = static_cast<uint8_t>(record.sex);
        writer.tagLine('1', unreadSexTag, hexText(&sex, 1));
    }
    text += writer.rawLines;
}

void writeFamily(Writer& writer, const ExportFamily& family) {
    const ExportLinks& links = writer.links;
    const MarriageRecord& record = family.record;
    std::string& text = writer.text;
    writer.subjectWord = "marriage";
    writer.subjectNumber = family.number;
    writer.numberLine("0 ", family.number, 'F', " FAM\n");
    text += exactMarriageLines(writer.names, record);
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
    writer.numberLine("1 RIN ", family.number);
    writer.unreadLine(marriageUnreadTag, {record.auxBytes, record.auxWord});
    if (record.auxChar != 0) {
        writer.tagLine('1', marriageUnreadCharTag, hexText(&record.auxChar, 1));
    }
    text += writer.rawLines;
}

// The file is made in pieces, side by side on the processors there are, and handed on in order:
// the same bytes and problems as one piece would give. The first pieces are small, so that the
// writing starts soon; the others large, since the system takes a file in large writes faster.
constexpr std::array<size_t, 3> firstPieceRecords = {128, 256, 512};
constexpr size_t recordsAPiece = 1024;

// The index of the first record of a piece.
size_t pieceStart(size_t index) {
    const size_t small = std::min(index, firstPieceRecords.size());
    return std::accumulate(firstPieceRecords.begin(), firstPieceRecords.begin() + small,
                           size_t{0}) +
           (index - small) * recordsAPiece;
}

// The records are the people, then the families; the header is in the first piece, the
// trailer in the last.
size_t pieceCount(const ExportLinks& links) {
    const size_t records = links.people.size() + links.families.size();
    size_t pieces = 1;
    while (pieceStart(pieces) < records) {
        ++pieces;
    }
    return pieces;
}

void writePiece(Writer& writer, size_t index) {
    const ExportLinks& links = writer.links;
    const size_t people = links.people.size();
    const size_t records = people + links.families.size();
    const size_t first = pieceStart(index);
    const size_t end = std::min(records, pieceStart(index + 1));
    // About 600 bytes a record; a piece that needs more grows.
    writer.text.reserve((end - first) * 640 + 256);
    if (index == 0) {
        writeHeader(writer);
    }
    // The last records carry the counts when deleted RINs or blank marriages follow them, and the
    // header records; each individual the deleted records after it (the first also those before).
    for (size_t record = first; record < end; ++record) {
        if (record < people) {
            const ExportPerson& person = links.people[record];
            const bool last = record + 1 == people;
            writePerson(writer, person);
            writer.text +=
                keptDeletedLines(writer.image, record == 0 ? 1 : person.rin + 1,
                                 last ? links.individualCount : links.people[record + 1].rin - 1);
            if (last && links.individualCount > person.rin) {
                writer.text += "1 ";
                writer.text += individualCountTag;
                writer.numberLine(" ", links.individualCount);
            }
            if (last) {
                writer.text += keptHeaderLines(writer.image);
            }
        } else {
            const ExportFamily& family = links.families[record - people];
            writeFamily(writer, family);
            if (record + 1 == records && links.marriageCount > family.number) {
                writer.text += "1 ";
                writer.text += marriageCountTag;
                writer.numberLine(" ", links.marriageCount);
            }
        }
    }
    if (end == records) {
        writer.text += "0 TRLR\n";
    }
}

}  // namespace

std::string_view exportVersion() {
    return KINFOLIO_VERSION;
}

unsigned exportThreads() {
    const unsigned processors = usableProcessors();
    return processors > 2 ? processors - 1 : processors;
}

GedcomExport exportGedcom(const DatabaseImage& image, const ExportTextSink& takeText,
                          unsigned threads) {
    threads = std::max(threads, 1U);
    const ExportLinks links = gatherExportLinks(image);
    const ExportNameTexts names = exportNameTexts(image, threads);
    GedcomExport result;
    result.individuals = static_cast<int32_t>(links.people.size());
    result.families = static_cast<int32_t>(links.families.size());
    result.problems = links.problems;
    const size_t pieces = pieceCount(links);
    // A writer for each thread, made by the thread when it starts; the problems of each piece,
    // made by one thread and taken by the caller in piece order.
    std::vector<std::unique_ptr<Writer>> writers(threads);
    std::vector<std::vector<std::string>> problems(pieces);
    size_t taken = 0;
    makeInOrder(
        pieces, threads,
        [&](unsigned worker, size_t index, std::string& bytes) {
            std::unique_ptr<Writer>& writer = writers[worker];
            if (!writer) {
                writer = std::make_unique<Writer>(image, names, links);
            }
            // The piece is written in the room the bytes have from the pieces before.
            std::swap(writer->text, bytes);
            writePiece(*writer, index);
            std::swap(writer->text, bytes);
            problems[index] = std::move(writer->problems);
            writer->problems.clear();
        },
        [&](std::string& bytes) {
            takeText(bytes);
            std::vector<std::string>& found = problems[taken++];
            result.problems.insert(result.problems.end(), std::make_move_iterator(found.begin()),
                                   std::make_move_iterator(found.end()));
        });
    return result;
}

GedcomExport exportGedcom(const DatabaseImage& image) {
    std::string text;
    GedcomExport result = exportGedcom(image, [&](std::string_view piece) { text.append(piece); });
    result.text = std::move(text);
    return result;
}

}  // namespace kinfolio
