// Damaged databases: whatever is wrong in the four files, the worksheet of every individual on
// every target, a search scan and name lookups end normally or with a file or record error, and
// no database file is written.
//
// Every damaged database starts as one sound family database: link words are set to values that
// lead nowhere, out of range or back into their own chain, bytes of names and notes become
// control and high bytes, files are cut short or left out, header counts are changed. The seeded
// variants are the same on every run; each failure names the damage of its variant.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "base/program_error.h"
#include "db/database_counts.h"
#include "db/database_files.h"
#include "db/individual_record.h"
#include "db/name_store.h"
#include "db/notes.h"
#include "import/database_writer.h"
#include "platform/output_file.h"
#include "platform/printer.h"
#include "report/file_target.h"
#include "report/printer_target.h"
#include "report/screen_target.h"
#include "report/worksheet.h"
#include "search/individual_search.h"
#include "search/name_lookup.h"
#include "tests/support/memory_printer.h"
#include "tests/support/test_console.h"
#include "tests/support/test_database.h"
#include "tests/support/worksheet_fixtures.h"
#include "ui/key_codes.h"

namespace kinfolio {
namespace {

// splitmix64: the same numbers from the same seed on every platform.
struct Random {
    uint64_t state;
    uint64_t next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    size_t below(size_t bound) { return static_cast<size_t>(next() % bound); }
    int between(int low, int high) {
        return low + static_cast<int>(below(static_cast<size_t>(high - low + 1)));
    }
};

enum DatabaseFile : size_t { individualsFile, marriagesFile, namesFile, notesFile };
// Number n of each file is the record at byte n x length.
constexpr std::array<size_t, 4> recordLengths = {individualRecordLength, marriageRecordLength,
                                                 nameNodeLength, noteBlockLength};

template <typename Image>
auto& bytesOf(Image& image, DatabaseFile file) {
    switch (file) {
        case individualsFile:
            return image.individuals;
        case marriagesFile:
            return image.marriages;
        case namesFile:
            return image.names;
        case notesFile:
            break;
    }
    return image.notes;
}

// The numbers 1 to count that the file holds (record 1 is the header or no record).
int32_t numbersIn(const DatabaseImage& image, DatabaseFile file) {
    return static_cast<int32_t>(bytesOf(image, file).size() / recordLengths[file]) - 1;
}

constexpr std::string_view longSurname = "Featherstonehaugh";  // 17 characters fill a name node
constexpr std::string_view longGiven = "Christophersonson";
constexpr std::string_view longPlace = "Kirkcudbrightshir";

std::string noteLines(int lines, std::string_view text) {
    std::string notes;
    for (int line = 1; line <= lines; ++line) {
        notes += "Line " + std::to_string(line) + " " + std::string(text) + "\x01";
    }
    return notes;
}

// Three generations: RIN 1 married twice (RINs 2 and 3), RIN 2 married again (RIN 4), children
// in each marriage, two of the children married with children of their own, and a marriage
// without a wife. RIN 1 has notes over four blocks, RIN 5 over two.
FamilyDatabase familyDatabase() {
    const std::string surname(longSurname);
    FamilyDatabase database;
    database.people = {
        testPerson(std::string(longGiven), surname, 'M'),
        testPerson("Margaret", surname, 'F'),
        testPerson("Elspeth", "Macallister", 'F'),
        testPerson("Duncan", "Macallister", 'M'),
        testPerson("Robert", surname, 'M'),
        testPerson("Agnes", surname, 'F'),
        testPerson("Isobel", surname, 'F'),
        testPerson("Walter", surname, 'M'),
        testPerson("Fergus", "Macallister", 'M'),
        testPerson("Janet", std::string(longGiven), 'F'),
        testPerson("Alexander", surname, 'M'),
        testPerson("Catherine", surname, 'F'),
        testPerson("Hamish", "Drummond", 'M'),
        testPerson("Flora", "Drummond", 'F'),
    };
    PersonEntry& head = database.people[0];
    head.given2 = "James";
    head.title = "Laird";
    head.idText = "KF-0001";
    head.birth = {packDate({.year = 1841, .code = 3, .day = 9, .qualifier = qualifierNone}),
                  {std::string(longPlace), "Galloway", "Scotland", ""}};
    head.death = {packDate({.year = 1910, .code = 0, .day = 0, .qualifier = qualifierAbout}),
                  {"Dumfries", "", "Scotland", ""}};
    head.notes = noteLines(14, "of the family record, kept in the kirk since 1870");
    database.people[4].notes = noteLines(7, "Robert farmed at Kirkcudbrightshir");
    database.people[13].notes = "Short note";
    database.people[4].birth.place = {"Dumfries", "Galloway", "Scotland", ""};
    database.families = {
        {.husband = 1,
         .wife = 2,
         .children = {5, 6, 7},
         .date = packDate({.year = 1865, .code = 6, .day = 1, .qualifier = qualifierNone}),
         .place = {std::string(longPlace), "Galloway", "", ""}},
        {.husband = 1, .wife = 3, .children = {8}, .date = {}, .place = {}},
        {.husband = 4, .wife = 2, .children = {9}, .date = {}, .place = {}},
        {.husband = 5, .wife = 10, .children = {11, 12}, .date = {}, .place = {}},
        {.husband = 13, .wife = 6, .children = {14}, .date = {}, .place = {}},
        {.husband = 8, .wife = 0, .children = {}, .date = {}, .place = {}},
    };
    return database;
}

enum class DamageKind { word, byte, cut, count, missing };

// One change to the sound image.
struct Damage {
    DamageKind kind;
    DatabaseFile file;
    size_t offset = 0;  // word and byte: where in the file; cut: the length left
    int value = 0;      // word: the word stored; byte: the byte stored; count: a countTexts index
};

// Header counts as they are written over bytes 2 to 11, padded with blanks.
const std::vector<std::string> countTexts = {
    "30000", "32767", "0", "none", "", "-3", "9999999999", "1E10", "2", "15.5",
};
constexpr int hugeCount = 6;    // "9999999999"
constexpr int farPastFile = 0;  // "30000"
constexpr int noDigits = 3;     // "none"

std::string describe(const std::vector<Damage>& damage) {
    std::ostringstream text;
    for (const Damage& d : damage) {
        text << databaseFileNames[d.file];
        switch (d.kind) {
            case DamageKind::word:
                text << " word at " << d.offset << " (record " << d.offset / recordLengths[d.file]
                     << ", offset " << d.offset % recordLengths[d.file] << ") = " << d.value;
                break;
            case DamageKind::byte:
                text << " byte at " << d.offset << " = " << d.value;
                break;
            case DamageKind::cut:
                text << " cut to " << d.offset << " bytes";
                break;
            case DamageKind::count:
                text << " count \"" << countTexts[static_cast<size_t>(d.value)] << "\"";
                break;
            case DamageKind::missing:
                text << " missing";
                break;
        }
        text << "; ";
    }
    return text.str();
}

// Stores, then cuts: a cut file stays as short as it was cut.
DatabaseImage damagedImage(const DatabaseImage& sound, const std::vector<Damage>& damage) {
    DatabaseImage image = sound;
    for (const Damage& d : damage) {
        std::vector<uint8_t>& bytes = bytesOf(image, d.file);
        if (d.kind == DamageKind::word) {
            storeWord(bytes, d.offset, static_cast<int16_t>(d.value));
        } else if (d.kind == DamageKind::byte) {
            bytes.resize(std::max(bytes.size(), d.offset + 1), 0);
            bytes[d.offset] = static_cast<uint8_t>(d.value);
        } else if (d.kind == DamageKind::count) {
            std::string text = countTexts[static_cast<size_t>(d.value)];
            text.resize(10, ' ');
            bytes.resize(std::max(bytes.size(), size_t{11}), 0);
            std::copy(text.begin(), text.end(), bytes.begin() + 1);
        }
    }
    for (const Damage& d : damage) {
        std::vector<uint8_t>& bytes = bytesOf(image, d.file);
        if (d.kind == DamageKind::cut) {
            bytes.resize(std::min(bytes.size(), d.offset));
        }
    }
    return image;
}

// The error codes a damaged database may end a run with: a bad record number, a header shorter
// than 21 bytes, a missing file and a count too large to hold.
const std::set<ErrorCode> fileAndRecordCodes = {ErrorCode::badRecordNumber, ErrorCode::inputPastEnd,
                                                ErrorCode::fileNotFound, ErrorCode::overflow};

// What the runs over one database ended with: the error codes seen.
using Outcomes = std::set<ErrorCode>;

bool endsCleanly(Outcomes& outcomes, const std::string& what, const std::function<void()>& run) {
    try {
        run();
        return true;
    } catch (const ProgramError& error) {
        outcomes.insert(error.code);
        EXPECT_TRUE(fileAndRecordCodes.contains(error.code))
            << what << " ended with error " << errorNumber(error.code);
    } catch (const KeyScriptExhausted&) {
        ADD_FAILURE() << what << " still waits for a key";
    } catch (const std::exception& error) {
        ADD_FAILURE() << what << " raised " << error.what();
    }
    return false;
}

// The family has 14 people; RINs after them read past the end of the file.
constexpr int32_t highestRinRun = 16;

enum class Sheet { file, print, compressedPrint, screen };

void writeSheet(const WorksheetRequest& request, Sheet sheet, const std::string& outputDir,
                Outcomes& outcomes) {
    const std::string of = "the worksheet of RIN " + std::to_string(request.startRin);
    if (sheet == Sheet::file) {
        OutputFile file;
        openOutputFile(file, outputDir + "/SHEET.TXT");
        FileTarget toFile(file);
        if (endsCleanly(outcomes, of + " to the file", [&] { writeWorksheet(request, toFile); })) {
            EXPECT_EQ(file.handle, nullptr) << of << " leaves the output file open";
        }
        closeOutputFile(file);
    } else if (sheet == Sheet::screen) {
        TestConsole console;
        ScreenTarget toScreen(console);
        endsCleanly(outcomes, of + " on the screen", [&] { writeWorksheet(request, toScreen); });
    } else {
        const bool compressed = sheet == Sheet::compressedPrint;
        MemoryPrinter printer;
        PrinterControl control;
        PrinterTarget toPrinter(printer, control, compressed);
        if (endsCleanly(outcomes, of + (compressed ? " in compressed print" : " in print"),
                        [&] { writeWorksheet(request, toPrinter); })) {
            EXPECT_EQ(printer.jobsEnded, 1) << of << ": the print job is not ended";
        }
    }
}

// The worksheet of every individual the RIN prompt would accept, with notes. Each one goes to one
// target, the targets taking turns by RIN; turn shifts the turns, so that four databases in a row
// give each target every RIN.
void runWorksheets(const std::string& databaseDir, const std::string& outputDir, int turn,
                   Outcomes& outcomes) {
    constexpr std::array<Sheet, 4> sheets = {Sheet::file, Sheet::print, Sheet::compressedPrint,
                                             Sheet::screen};
    DatabaseCounts counts;
    if (!endsCleanly(outcomes, "reading the counts",
                     [&] { counts = readDatabaseCounts(databaseDir); })) {
        return;
    }
    for (int32_t rin = 1; rin <= std::min(counts.individualCount, highestRinRun); ++rin) {
        WorksheetRequest request{databaseDir, counts, rin, {}, true};
        if (!endsCleanly(outcomes, "reading RIN " + std::to_string(rin),
                         [&] { request.startIndividual = readIndividual(databaseDir, rin); }) ||
            request.startIndividual.sex == 'D') {
            continue;
        }
        writeSheet(request, sheets[static_cast<size_t>(rin + turn) % sheets.size()], outputDir,
                   outcomes);
    }
}

// A scan for every man: each one shown is declined and the search goes on, so a scan that reads
// to its end gives no match. There are keys for more matches than the file holds records.
void runSearch(const std::string& databaseDir, Outcomes& outcomes) {
    TestConsole console;
    console.addKeys({keyEnter, keyEnter, 'M', keyF1});
    for (int match = 0; match < 64; ++match) {
        console.addKeys({'N', 'Y'});
    }
    SearchResult result;
    if (endsCleanly(outcomes, "the search", [&] {
            result = searchIndividual(console, databaseDir, ColourPair{7, 1}, ColourPair{14, 4});
        })) {
        EXPECT_EQ(result.outcome, SearchOutcome::noMatch)
            << "the search ends with a match no one confirmed";
    }
}

void runLookups(const std::string& databaseDir, Outcomes& outcomes) {
    for (std::string_view text :
         {longSurname, std::string_view("featherstonehaugh"), std::string_view("Macallister"),
          std::string_view("Galloway"), std::string_view("Nobody")}) {
        TestConsole console({keyEnter});  // the answer to "Name not found"
        endsCleanly(outcomes, "looking up " + std::string(text),
                    [&] { findNameRef(console, databaseDir, text); });
    }
}

// Everything run over the damaged database; the database files are checked afterwards to be as
// they were written (a missing one still missing).
Outcomes runOverDamage(const DatabaseImage& sound, const std::vector<Damage>& damage, int turn) {
    SCOPED_TRACE(describe(damage));
    Outcomes outcomes;
    TestDatabase database(damagedImage(sound, damage));
    std::vector<std::string> missing;
    for (const Damage& d : damage) {
        if (d.kind == DamageKind::missing) {
            database.removeFile(std::string(databaseFileNames[d.file]));
            missing.emplace_back(databaseFileNames[d.file]);
        }
    }
    const TemporaryDirectory output;
    runWorksheets(database.databaseDir, output.path, turn, outcomes);
    runSearch(database.databaseDir, outcomes);
    runLookups(database.databaseDir, outcomes);
    for (const std::string& name : missing) {
        EXPECT_FALSE(std::filesystem::exists(database.databaseDir + name)) << name << " created";
    }
    return outcomes;
}

Damage link(DatabaseFile file, int32_t number, size_t field, int value) {
    return {DamageKind::word, file, static_cast<size_t>(number) * recordLengths[file] + field,
            value};
}

constexpr size_t nextSiblingField = individual_field::nextSibling;
constexpr size_t notesRefField = individual_field::notesRef;
constexpr size_t wifeField = marriage_field::wife;
constexpr size_t firstChildField = marriage_field::firstChild;
constexpr size_t husbandNextField = marriage_field::husbandNextMarriage;
constexpr size_t wifeNextField = marriage_field::wifeNextMarriage;
constexpr size_t leftLinkField = name_node_field::leftLink;
constexpr size_t rightLinkField = name_node_field::rightLink;
constexpr size_t noteLinkField = note_block_field::next;

struct NamedDamage {
    const char* name;
    std::vector<Damage> damage;
    Outcomes outcomes;  // the error codes the runs end with
};

TEST(DamagedDatabase, EachDamageGetsItsClearAnswer) {
    const DatabaseImage sound = buildDatabaseImage(familyDatabase());
    const int32_t names = numbersIn(sound, namesFile);
    const NameRef surnameNode = sound.nameRefs.at(std::string(longSurname));
    const NoteRef headNotes = imageIndividual(sound, 1).notesRef;
    ASSERT_EQ(imageIndividual(sound, 5).notesRef, headNotes + 4)
        << "the notes of RIN 1 no longer take four blocks";

    const std::vector<NamedDamage> rows = {
        {"the sound database", {}, {}},
        {"a header shorter than 21 bytes",
         {{DamageKind::cut, individualsFile, 12}},
         {ErrorCode::inputPastEnd}},
        {"an empty marriage file",
         {{DamageKind::cut, marriagesFile, 0}},
         {ErrorCode::inputPastEnd}},
        {"no name store", {{DamageKind::missing, namesFile}}, {ErrorCode::fileNotFound}},
        {"no notes file", {{DamageKind::missing, notesFile}}, {}},
        {"no individuals file",
         {{DamageKind::missing, individualsFile}},
         {ErrorCode::fileNotFound}},
        {"a count too large to hold",
         {{DamageKind::count, individualsFile, 0, hugeCount}},
         {ErrorCode::overflow}},
        {"counts far past the end of the files",
         {{DamageKind::count, individualsFile, 0, farPastFile},
          {DamageKind::count, marriagesFile, 0, farPastFile}},
         {}},
        {"a count without digits", {{DamageKind::count, individualsFile, 0, noDigits}}, {}},
        {"the individuals cut inside RIN 9",
         {{DamageKind::cut, individualsFile, 9 * individualRecordLength + 40}},
         {}},
        {"a husband's marriage chain that comes back to itself",
         {link(marriagesFile, 1, husbandNextField, 1)},
         {}},
        {"a wife's marriage chain that loops over two marriages",
         {link(marriagesFile, 3, wifeNextField, 1)},
         {}},
        {"a child chain that loops back to the first child",
         {link(individualsFile, 7, nextSiblingField, 5)},
         {}},
        {"a child that is its own next sibling",
         {link(individualsFile, 6, nextSiblingField, 6)},
         {}},
        {"a wife and first child past the 16-bit range",
         {link(marriagesFile, 1, wifeField, -32768),
          link(marriagesFile, 1, firstChildField, 32767)},
         {ErrorCode::badRecordNumber}},
        {"a note chain that loops", {link(notesFile, headNotes + 2, noteLinkField, headNotes)}, {}},
        {"a note link of -1",
         {link(notesFile, headNotes, noteLinkField, -1)},
         {ErrorCode::badRecordNumber}},
        {"a notes reference far past the notes file",
         {link(individualsFile, 1, notesRefField, 32767)},
         {}},
        {"a name tree whose root links to itself",
         {link(namesFile, 1, leftLinkField, 1), link(namesFile, 1, rightLinkField, 1)},
         {}},
        {"a name link past the store", {link(namesFile, 1, rightLinkField, names + 1)}, {}},
        {"a 17-character name with control and high bytes",
         {{DamageKind::byte, namesFile,
           static_cast<size_t>(surnameNode) * nameNodeLength + name_node_field::text + 1, 7},
          {DamageKind::byte, namesFile, static_cast<size_t>(surnameNode) * nameNodeLength + 18,
           255}},
         {}},
        {"note text with every kind of control byte",
         {{DamageKind::byte, notesFile,
           static_cast<size_t>(headNotes) * noteBlockLength + note_block_field::text, 0},
          {DamageKind::byte, notesFile, static_cast<size_t>(headNotes) * noteBlockLength + 9, 13},
          {DamageKind::byte, notesFile, static_cast<size_t>(headNotes) * noteBlockLength + 10, 27},
          {DamageKind::byte, notesFile, static_cast<size_t>(headNotes) * noteBlockLength + 255,
           127}},
         {}},
    };
    for (size_t row = 0; row < rows.size(); ++row) {
        SCOPED_TRACE(rows[row].name);
        EXPECT_EQ(runOverDamage(sound, rows[row].damage, static_cast<int>(row)),
                  rows[row].outcomes);
    }
}

// Link fields: the file, where in the record, and the file whose numbers the field holds.
struct LinkField {
    DatabaseFile file;
    size_t field;
    DatabaseFile numbers;
};

const std::vector<LinkField> linkFields = {
    {individualsFile, individual_field::surname, namesFile},
    {individualsFile, individual_field::given1, namesFile},
    {individualsFile, individual_field::birthPlace, namesFile},  // level 1
    {individualsFile, nextSiblingField, individualsFile},
    {individualsFile, individual_field::ownMarriage, marriagesFile},
    {individualsFile, individual_field::parentsMarriage, marriagesFile},
    {individualsFile, notesRefField, notesFile},
    {marriagesFile, marriage_field::husband, individualsFile},
    {marriagesFile, wifeField, individualsFile},
    {marriagesFile, firstChildField, individualsFile},
    {marriagesFile, marriage_field::marriagePlace, namesFile},  // level 1
    {marriagesFile, husbandNextField, marriagesFile},
    {marriagesFile, wifeNextField, marriagesFile},
    {namesFile, leftLinkField, namesFile},
    {namesFile, rightLinkField, namesFile},
    {notesFile, noteLinkField, notesFile},
};

// A value that leads nowhere, out of range, to the record itself or (often) back into its chain.
int linkValue(Random& random, int32_t ownNumber, int32_t count) {
    switch (random.below(8)) {
        case 0:
            return 0;
        case 1:
            return -1;
        case 2:
            return -32768;
        case 3:
            return 32767;
        case 4:
            return count + 1;
        case 5:
            return count + 2;
        case 6:
            return ownNumber;
        default:
            return random.between(1, std::max(count, 1));
    }
}

int textByte(Random& random) {
    switch (random.below(4)) {
        case 0:
            return 0;
        case 1:
            return random.between(1, 31);
        case 2:
            return 127;
        default:
            return random.between(128, 255);
    }
}

Damage randomDamage(Random& random, const DatabaseImage& sound) {
    const size_t kind = random.below(20);
    if (kind < 8) {
        const LinkField& link = linkFields[random.below(linkFields.size())];
        const int32_t number = random.between(1, numbersIn(sound, link.file));
        return {DamageKind::word, link.file,
                static_cast<size_t>(number) * recordLengths[link.file] + link.field,
                linkValue(random, number, numbersIn(sound, link.numbers))};
    }
    if (kind < 13) {
        const bool name = random.below(2) == 0;
        const DatabaseFile file = name ? namesFile : notesFile;
        const int32_t number = random.between(1, numbersIn(sound, file));
        const size_t textLength = name ? nameTextLength : noteBlockLength - 2;
        return {DamageKind::byte, file,
                static_cast<size_t>(number) * recordLengths[file] + 2 + random.below(textLength),
                textByte(random)};
    }
    const auto file = static_cast<DatabaseFile>(random.below(4));
    if (kind < 16) {
        const size_t size = bytesOf(sound, file).size();
        const size_t length =
            random.below(3) == 0 ? random.below(databaseHeaderLength) : random.below(size);
        return {DamageKind::cut, file, length};
    }
    if (kind < 19) {
        return {DamageKind::count, random.below(2) == 0 ? individualsFile : marriagesFile, 0,
                static_cast<int>(random.below(countTexts.size()))};
    }
    return {DamageKind::missing, file};
}

TEST(DamagedDatabase, SeededDamageNeverCrashesHangsOrWrites) {
    const DatabaseImage sound = buildDatabaseImage(familyDatabase());
    Random random{20240611};
    for (int variant = 0; variant < 60; ++variant) {
        std::vector<Damage> damage(random.below(3) + 1);
        for (Damage& d : damage) {
            d = randomDamage(random, sound);
        }
        SCOPED_TRACE("variant " + std::to_string(variant));
        runOverDamage(sound, damage, variant);
    }
}

}  // namespace
}  // namespace kinfolio
