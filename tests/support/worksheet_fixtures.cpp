/*
 * Builds small family databases in memory, asks for the worksheet of one individual and hands back
 * what a target received, for tests to compare. A person's RIN is their position in the people
 * list plus one, and marriages name people by it. The worksheet helpers take a Database rather
 * than a FamilyDatabase, so a test writes the family out first. They share worksheetRequest and
 * writeWorksheet and differ in the target: a file, a printer in memory or a recorder of entries.
 */
#include "tests/support/worksheet_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "db/database_counts.h"
#include "db/individual_record.h"
#include "platform/output_file.h"
#include "report/file_target.h"
#include "tests/support/memory_printer.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/test_helpers.h"

namespace kinfolio::worksheet_fixtures {

PersonEvent event(PackedDate date, std::array<std::string, 4> place) {
    return {.date = date, .place = std::move(place)};
}

FamilyEntry family(int32_t husband, int32_t wife, std::vector<int32_t> children, PackedDate date,
                   std::array<std::string, 4> place) {
    return {.husband = husband,
            .wife = wife,
            .children = std::move(children),
            .date = date,
            .place = std::move(place)};
}

// Deals the RINs other than johnRin to the seven others, puts everyone in place and then writes
// the marriages in those RINs. johnRin must be at least 1, since johnRin - 1 indexes the people.
// With johnRin 1 the RINs equal the SmithRin values; with 57 William is 1 and the deleted record
// 7.
FamilyDatabase smithFamily(int32_t johnRin) {
    const std::array<std::string, 4> salem = {"Salem", "Essex", "MA", "USA"};
    const std::array<std::string, 4> boston = {"Boston", "Suffolk", "MA", "USA"};
    PersonEntry john = testPerson("John", "SMITH", 'M');
    john.given2 = "Henry";
    john.idText = "A12";
    john.birth = event(testDate(5, 1, 1850), salem);
    john.death = event(testDate(2, 3, 1920), salem);
    // The first part of this place is empty; town, county and state fill the other three.
    john.burial.place = {"", "Salem", "Essex", "MA"};
    john.notes = "Farmer and miller.\x01Moved to Salem in 1871.";
    PersonEntry emma = testPerson("Emma", "SMITH", 'F');
    emma.birth = event(testDate(3, 4, 1880), salem);
    PersonEntry thomas = testPerson("Thomas", "SMITH", 'M');
    thomas.birth = event(testDate(1, 2, 1877), salem);
    PersonEntry paul = testPerson("Paul", "SMITH", 'M');
    paul.birth = event(testDate(7, 7, 1902), boston);
    // In the order of SmithRin, after John.
    const PersonEntry others[] = {testPerson("William", "SMITH", 'M'),
                                  testPerson("Sarah", "JONES", 'F'),
                                  emma,
                                  thomas,
                                  testPerson("Lucy", "GRAY", 'F'),
                                  paul,
                                  testPerson("Old", "GONE", 'D')};

    // Indexed by SmithRin, which begins at 1, so slot 0 stays unused.
    std::array<int32_t, smithFamilySize + 1> rin{};  // where each SmithRin stands
    rin[rinJohn] = johnRin;
    int32_t next = 1;
    for (int32_t other = rinWilliam; other <= rinDeleted; ++other) {
        // Steps over John's RIN when the count reaches it: with johnRin 3, William and Sarah get 1
        // and 2, and Emma gets 4.
        next += next == johnRin ? 1 : 0;
        rin[other] = next++;
    }
    FamilyDatabase database;
    // next - 1 is the last RIN dealt, so johnRin 57 gives max(57, 7) = 57 people and johnRin 3
    // gives max(3, 8) = 8. The named people then overwrite their fillers.
    database.people.assign(static_cast<size_t>(std::max(johnRin, next - 1)),
                           testPerson("Filler", "Person", 'F'));
    database.people[johnRin - 1] = john;
    for (int32_t other = rinWilliam; other <= rinDeleted; ++other) {
        // others begins with William, so its order and that of the enum must stay the same.
        database.people[rin[other] - 1] = others[other - rinWilliam];
    }
    // A wife of 0 leaves John without a mother. Thomas is listed before Emma although his RIN is
    // higher, so the order of the chain differs from the order of the RINs.
    database.families = {
        family(rin[rinWilliam], 0, {johnRin}),
        family(johnRin, rin[rinSarah], {rin[rinThomas], rin[rinEmma]}, testDate(12, 6, 1875),
               {"Lynn", "Essex", "MA", "USA"}),
        family(rin[rinThomas], rin[rinLucy], {rin[rinPaul]}, testDate(5, 5, 1900), boston),
    };
    return database;
}

PersonEntry longNamedHusband() {
    PersonEntry husband = testPerson("Bartholomew", "Fitzwilliamson", 'M');
    husband.given2 = "Maximilian";
    husband.given3 = "Alexander";
    husband.title = "Esquire";
    return husband;
}

FamilyDatabase longNameMarriage() {
    FamilyDatabase database;
    database.people.push_back(testPerson("Wanda", "Wed", 'F'));
    database.people.push_back(longNamedHusband());
    database.families.push_back(
        family(2, 1, {}, testDate(12, 6, 1875), {"Lynn", "Essex", "MA", "USA"}));
    return database;
}

WorksheetRequest worksheetRequest(const Database& database, int32_t rin, bool includeNotes) {
    WorksheetRequest request;
    request.database = database;
    request.counts = readDatabaseCounts(database);
    request.startRin = rin;
    request.startIndividual = readIndividual(database, rin);
    request.includeNotes = includeNotes;
    return request;
}

std::string worksheetFile(const Database& database, int32_t rin, bool includeNotes) {
    const TemporaryDirectory out;
    const std::string name = out.file("PRINT.DAT");
    OutputFile file;
    openOutputFile(file, name);
    FileTarget target(file);
    writeWorksheet(worksheetRequest(database, rin, includeNotes), target);
    // The worksheet must close the file itself before the bytes are read back. A failure here is
    // recorded without ending the function.
    EXPECT_EQ(file.handle, nullptr) << "the worksheet leaves its file open";
    return readFileBytes(name);
}

// The printer is new in each call, so the returned stream holds this worksheet alone, while
// control is the caller's and can carry its state into the next call.
std::string worksheetPrint(const Database& database, int32_t rin, bool includeNotes,
                           bool compressedPrint, PrinterControl& control) {
    MemoryPrinter printer;
    PrinterTarget target(printer, control, compressedPrint);
    writeWorksheet(worksheetRequest(database, rin, includeNotes), target);
    EXPECT_EQ(printer.jobsEnded, 1);
    return printer.stream;
}

namespace {

// Keeps the entries and passes over the notes.
class EntryRecorder : public WorksheetTarget {
  public:
    void beginWorksheet() override {}
    void writeEntry(const WorksheetEntry& entry) override { entries.push_back(entry); }
    void writeText(std::string_view) override {}
    void writeLine(std::string_view) override {}
    void endWorksheet() override {}

    std::vector<WorksheetEntry> entries;
};

}  // namespace

std::vector<WorksheetEntry> walkedEntries(const Database& database, int32_t rin) {
    EntryRecorder recorder;
    writeWorksheet(worksheetRequest(database, rin, false), recorder);
    return recorder.entries;
}

WorksheetEntry walkedEntry(const std::vector<WorksheetEntry>& entries, EntryKind kind) {
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [kind](const WorksheetEntry& e) { return e.kind == kind; });
    EXPECT_NE(found, entries.end()) << "the walk wrote no entry of kind " << static_cast<int>(kind);
    // EXPECT_NE does not leave the function, so the end iterator has to be kept from being
    // dereferenced; a default entry goes back instead.
    return found == entries.end() ? WorksheetEntry{} : *found;
}

// "A\r\n\r\nB" gives "A", "" and "B". A line end at the very end adds no empty line, because start
// then equals the size, and empty input gives no lines.
std::vector<std::string> linesOf(std::string_view bytes) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        const size_t end = bytes.find("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(bytes.substr(start));
            break;
        }
        lines.emplace_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

}  // namespace kinfolio::worksheet_fixtures
