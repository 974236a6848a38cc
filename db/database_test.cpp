// A database read into memory answers every read as its folder does: records past the end, a
// short last record, bad record numbers and missing files included.

#include "db/database.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "db/database_counts.h"
#include "db/marriage_record.h"
#include "db/name_catalogue.h"
#include "db/name_store.h"
#include "db/notes.h"
#include "tests/support/test_database.h"

namespace kinfolio {
namespace {

// One couple, 1 and 2, with the children 3 and 4. Karl has notes but no birth place and Inga the
// reverse, so both filled and empty fields are read.
FamilyDatabase threeGenerations() {
    FamilyDatabase family;
    family.people = {testPerson("Karl", "Berg", 'M'), testPerson("Inga", "Dahl", 'F'),
                     testPerson("Olof", "Berg", 'M'), testPerson("Sara", "Berg", 'F')};
    // Byte 1 parts two lines of the notes. A hex escape takes in every hex digit after it, so the
    // text behind \x01 must not begin with 0 to 9 or a to f.
    family.people[0].notes = "Smith\x01of Lund";
    family.people[1].birth.place = {"Lund", "Skane", "", "Sweden"};
    family.families = {{.husband = 1, .wife = 2, .children = {3, 4}, .date = {}, .place = {}}};
    return family;
}

// Writes a bar at each line end that walkNotes reports, the last one included, so the notes of
// Karl come out as Smith|of Lund| and line breaks can be compared too.
std::string notesText(const Database& database, NoteRef ref) {
    std::string text;
    walkNotes(database, ref,
              {[&](std::string_view character) { text += character; }, [&] { text += '|'; }});
    return text;
}

// Everything the readers give for one database, errors as their codes.
std::vector<std::string> everyRead(const Database& database) {
    std::vector<std::string> reads;
    // Turns each outcome into one line of text, a failure included, so two databases can be
    // compared with a single vector comparison. Only a ProgramError is caught; another exception
    // fails the test.
    auto read = [&](const std::string& what, const std::function<std::string()>& action) {
        try {
            reads.push_back(what + ": " + action());
        } catch (const ProgramError& error) {
            // The path is part of the line, so a database in memory must name the same file as the
            // folder does. Without a path the line ends in a blank.
            reads.push_back(what + ": error " + std::to_string(errorNumber(error.code)) + " " +
                            error.path);
        }
    };
    read("counts", [&] {
        const DatabaseCounts counts = readDatabaseCounts(database);
        return std::to_string(counts.individualCount) + " " + std::to_string(counts.marriageCount);
    });
    // The people are 1 to 4; the other numbers try both sides of that range. The order matters to
    // the tests, which pick lines by index: 0 is the counts, 1 is individual -1 and 3 is
    // individual 1.
    for (int32_t rin : {-1, 0, 1, 2, 3, 4, 5, 40}) {
        read("individual " + std::to_string(rin), [&] {
            const IndividualRecord record = readIndividual(database, rin);
            return fullName(database, record) + " / " +
                   eventPlaceText(database, record, Event::birth) + " / " +
                   notesText(database, record.notesRef) + " / " +
                   std::to_string(record.nextSibling);
        });
    }
    // Only marriage 1 is stored, so 2 and 30 ask for records beyond it.
    for (int number : {0, 1, 2, 30}) {
        read("marriage " + std::to_string(number), [&] {
            const MarriageRecord record =
                readMarriage(database, static_cast<MarriageRecNo>(number));
            return std::to_string(record.husband) + " " + std::to_string(record.firstChild);
        });
    }
    // Reads the name file as a whole, where the lines above reach it by way of single records.
    read("names", [&] {
        std::string names;
        for (const StoredName& name : readStoredNames(database)) {
            names += name.text + ",";
        }
        return names;
    });
    return reads;
}

TEST(Database, InMemoryReadsAsTheFolder) {
    TestDatabase files(threeGenerations());
    // The last individual stored only in part: its missing bytes read as zero bytes.
    files.image.individuals.resize(files.image.individuals.size() - 50);
    files.rewrite();
    const std::vector<std::string> fromFolder = everyRead(Database(files.databaseDir));
    // Equal lines alone could also mean that both sides fail alike, so two lines are checked
    // against fixed texts below.
    EXPECT_EQ(everyRead(loadDatabase(files.databaseDir)), fromFolder);
    // The four empty parts of the birth place are shown as underlines, and the final 0 is the next
    // sibling of Karl.
    EXPECT_EQ(fromFolder[3],
              "individual 1: Karl BERG / ____________, ____________, ____________, "
              "____________ / Smith|of Lund| / 0");
    EXPECT_EQ(fromFolder[1], "individual -1: error 63 ");
}

// Files of 16 MiB (holes on disk): a database in memory keeps only the records a number can
// address, and reads the last of them as the folder does.
TEST(Database, InMemoryHoldsOnlyTheRecordsANumberCanAddress) {
    // Not a TestDatabase, which would read the files whole to check them.
    const TemporaryDirectory folder;
    DatabaseImage image = buildDatabaseImage(threeGenerations());
    // RIN 32767, the highest a record can name, is a woman.
    const size_t last = size_t{32767} * individualRecordLength;
    image.individuals.resize(last + individualRecordLength, 0);
    image.individuals[last + individual_field::sex] = 'F';
    writeDatabaseFiles(folder.path, image);
    for (const std::string name : {"INDIV2.DAT", "MARR2.DAT", "NAME2.DAT", "NOTES2.DAT"}) {
        std::filesystem::resize_file(folder.path + "/" + name, uintmax_t{16} << 20);
    }
    const Database held = loadDatabase(folder.path + "/");
    const std::array<size_t, 4> expected = {
        size_t{32768} * individualRecordLength, size_t{32767} * marriageRecordLength,
        size_t{32767} * nameNodeLength, size_t{32768} * noteBlockLength};
    for (size_t file = 0; file < expected.size(); ++file) {
        EXPECT_EQ(held.held()->files[file]->size(), expected[file]) << file;
    }
    EXPECT_EQ(readIndividual(held, 32767).sex, 'F');
    EXPECT_EQ(everyRead(held), everyRead(Database(folder.path + "/")));
}

TEST(Database, MissingFilesFailAtTheirFirstReadAsInTheFolder) {
    // INDIV2.DAT is not among them. For these three, loadDatabase succeeds and the error must wait
    // for the read that needs the file.
    for (const std::string name : {"NAME2.DAT", "NOTES2.DAT", "MARR2.DAT"}) {
        SCOPED_TRACE(name);
        TestDatabase files(threeGenerations());
        files.removeFile(name);
        const std::vector<std::string> fromFolder = everyRead(Database(files.databaseDir));
        EXPECT_EQ(everyRead(loadDatabase(files.databaseDir)), fromFolder);
        // The name is the first thing read for an individual after the record itself, so the whole
        // line becomes the error, with the path in the form of this system.
        if (name == "NAME2.DAT") {
            EXPECT_EQ(fromFolder[3],
                      "individual 1: error 53 " + files.directory.path + "/NAME2.DAT");
        }
    }
    // Unlike a missing file, a missing folder is raised by loadDatabase itself.
    EXPECT_EQ(errorCodeOf([] { loadDatabase("/no/such/folder/"); }), ErrorCode::pathNotFound);
}

// Names read from a database in memory are remembered for it alone: a database read again from
// the changed folder, and the first one again, each give their own.
TEST(Database, EachDatabaseInMemoryGivesItsOwnNames) {
    TestDatabase files(threeGenerations());
    const auto firstLine = [](const Database& database) { return everyRead(database)[3]; };
    const Database before = loadDatabase(files.databaseDir);
    // This read must come before the folder is changed: it makes the first database take up its
    // name texts, which are then kept with its bytes.
    const std::string karl = firstLine(before);

    FamilyDatabase changed = threeGenerations();
    changed.people[0] = testPerson("Nils", "Holm");
    changed.people[0].birth.place = {"Ystad", "", "", "Sweden"};
    files.image = buildDatabaseImage(changed);
    files.rewrite();
    // Loaded from the same folder path as the first one, so names remembered by path and not by
    // database would give Karl again.
    const Database after = loadDatabase(files.databaseDir);
    EXPECT_EQ(firstLine(after),
              "individual 1: Nils HOLM / Ystad, ____________, ____________, Sweden /  / 0");
    // Still Karl, though the folder now holds Nils: a database in memory does not follow its
    // folder.
    EXPECT_EQ(firstLine(before), karl);
    // A database on disk opens its files for each read, so it sees the new content at once.
    EXPECT_EQ(firstLine(Database(files.databaseDir)), firstLine(after));
}

// A file of two whole 4-byte records and a last record cut short: 1 2 3 4 | 5 6 7 8 | 9 10. Read
// from disk, from memory and from the bytes themselves, a record past the end reads as zero bytes
// and a record number of 0 or less is refused.
TEST(Database, RecordsPastTheEndReadAsZeroBytesWhereverTheFileIs) {
    const TemporaryDirectory directory;
    const std::vector<uint8_t> file = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    writeBytes(directory.file("INDIV2.DAT"), file);
    const std::string folder = directory.path + "/";
    struct Row {
        int32_t recordNumber;
        std::vector<uint8_t> record;
    };
    const std::vector<Row> rows = {
        {1, {1, 2, 3, 4}}, {2, {5, 6, 7, 8}},         {3, {9, 10, 0, 0}},
        {4, {0, 0, 0, 0}}, {INT32_MAX, {0, 0, 0, 0}},
    };
    const std::vector<std::function<std::vector<uint8_t>(int32_t)>> readers = {
        [&](int32_t n) { return Database(folder).open(DatabaseFile::individuals, 4).record(n); },
        [&](int32_t n) {
            return loadDatabase(folder).open(DatabaseFile::individuals, 4).record(n);
        },
        [&](int32_t n) {
            std::vector<uint8_t> record(4, 0xEE);
            copyRecord(file, n, record);
            return record;
        },
    };
    for (size_t reader = 0; reader < readers.size(); ++reader) {
        SCOPED_TRACE(reader);
        for (const Row& row : rows) {
            EXPECT_EQ(readers[reader](row.recordNumber), row.record) << row.recordNumber;
        }
        for (const int32_t number : {0, -1, INT32_MIN}) {
            EXPECT_EQ(errorCodeOf([&] { readers[reader](number); }), ErrorCode::badRecordNumber)
                << number;
        }
    }
}

// No separator is put in between, so a folder has to bring its own trailing backslash. No file is
// opened, and the folder need not exist.
TEST(Database, FileNamesJoinTheFolderInFront) {
    const Database database("C:\\PAF\\DATA\\");
    EXPECT_EQ(database.fileNames(), (std::array<std::string, 4>{
                                        "C:\\PAF\\DATA\\INDIV2.DAT", "C:\\PAF\\DATA\\MARR2.DAT",
                                        "C:\\PAF\\DATA\\NAME2.DAT", "C:\\PAF\\DATA\\NOTES2.DAT"}));
}

}  // namespace
}  // namespace kinfolio
