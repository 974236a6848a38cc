#include "db/notes.h"

#include <gtest/gtest.h>

#include "db/record_coding.h"
#include "tests/support/test_database.h"

namespace kinfolio {
namespace {

// The walked text with each line end shown as a line feed.
std::string walkedText(const std::string& databaseDir, NoteRef ref) {
    std::string text;
    walkNotes(databaseDir, ref,
              NoteSink{[&](std::string_view run) {
                           // Characters of one line: never empty, never a line end.
                           EXPECT_FALSE(run.empty());
                           EXPECT_EQ(run.find_first_of(std::string_view("\x00\x01", 2)),
                                     std::string_view::npos);
                           text += run;
                       },
                       [&] { text += '\n'; }});
    return text;
}

FamilyDatabase personWithNotes(const std::string& notes) {
    FamilyDatabase family;
    family.people = {testPerson("Ada", "Voss", 'F')};
    family.people[0].notes = notes;
    return family;
}

NoteRef notesRefOf(const DatabaseImage& image) {
    return imageIndividual(image, 1).notesRef;
}

TEST(Notes, ControlBytesBecomeLineEnds) {
    const std::string full(254, 'x');
    struct Row {
        std::string notes;
        std::string lines;
    };
    const std::vector<Row> rows = {
        {"Born in Ohio\x01"
         "Farmer",
         "Born in Ohio\nFarmer\n"},
        {"one\x01\x01two", "one\n\ntwo\n"},
        {"last\x01", "last\n\n"},  // a zero right after a line break ends one more, empty, line
        {"caf\x82 \x9a", "caf\x82 \x9a\n"},
        {full + "tail", full + "tail\n"},  // a full block goes on on the same line
        {full, full},                      // and a full last block leaves its line open
        {std::string(600, 'y') + "\x01z", std::string(600, 'y') + "\nz\n"},
    };
    for (const Row& row : rows) {
        const TestDatabase database(personWithNotes(row.notes));
        EXPECT_EQ(walkedText(database.databaseDir, notesRefOf(database.image)), row.lines)
            << row.notes.substr(0, 20);
    }
}

TEST(Notes, WriterChainsBlocksOf254TextBytes) {
    const std::string notes = std::string(254, 'a') + std::string(254, 'b') + "c";
    const DatabaseImage image = buildDatabaseImage(personWithNotes(notes));
    ASSERT_EQ(image.notes.size(), 4U * noteBlockLength);  // block 0 is no block
    EXPECT_EQ(notesRefOf(image), 1);
    EXPECT_EQ(decodeWord(image.notes, 256), 2);
    EXPECT_EQ(decodeWord(image.notes, 512), 3);
    EXPECT_EQ(decodeWord(image.notes, 768), 0);
    EXPECT_EQ(image.notes[770], 'c');
    EXPECT_TRUE(std::all_of(image.notes.begin() + 771, image.notes.end(),
                            [](uint8_t b) { return b == 0; }));
}

TEST(Notes, NoNotesWalkNothing) {
    TestDatabase database(personWithNotes(""));
    EXPECT_EQ(notesRefOf(database.image), 0);
    database.removeFile("NOTES2.DAT");  // not even opened
    EXPECT_EQ(walkedText(database.databaseDir, 0), "");
}

TEST(Notes, MissingNotesFileReadsAsNoNotes) {
    TestDatabase database(personWithNotes("Farmer"));
    database.removeFile("NOTES2.DAT");
    EXPECT_EQ(walkedText(database.databaseDir, 1), "");
}

// A database whose first note block links on to the given NoteRef.
struct DamagedNotes {
    DamagedNotes(const std::string& notes, NoteRef link) : database(personWithNotes(notes)) {
        storeWord(database.image.notes, 256, link);
        database.rewrite();
    }
    TestDatabase database;
};

TEST(Notes, ChainThatComesBackStops) {
    const DamagedNotes selfLoop("Farmer", 1);
    EXPECT_EQ(walkedText(selfLoop.database.databaseDir, 1), "Farmer\n");

    // Block 2 leads back to block 1: each block is written once.
    const DamagedNotes longLoop(std::string(254, 'a') + "b", 2);
    DatabaseImage image = longLoop.database.image;
    storeWord(image.notes, 512, 1);
    writeDatabaseFiles(longLoop.database.directory.path, image);
    EXPECT_EQ(walkedText(longLoop.database.databaseDir, 1), std::string(254, 'a') + "b\n");
    writeDatabaseFiles(longLoop.database.directory.path, longLoop.database.image);
}

TEST(Notes, LinkPastTheEndEndsTheChain) {
    // The block past the end reads as zero bytes; its first zero ends the full line before it.
    const DamagedNotes pastEnd(std::string(254, 'a'), 300);
    EXPECT_EQ(walkedText(pastEnd.database.databaseDir, 1), std::string(254, 'a') + "\n");
    // A block that starts with a zero after a line break ends one more, empty, line.
    const DamagedNotes afterBreak(std::string(253, 'a') + "\x01", 300);
    EXPECT_EQ(walkedText(afterBreak.database.databaseDir, 1), std::string(253, 'a') + "\n\n");
    // The first block of a chain has nothing before it: its leading zeros do nothing.
    EXPECT_EQ(walkedText(pastEnd.database.databaseDir, 500), "");
}

TEST(Notes, NegativeLinkIsRefusedAfterTheTextBeforeIt) {
    const DamagedNotes negative("Farmer", -2);
    std::string text;
    const NoteSink sink{[&](std::string_view character) { text += character; },
                        [&] { text += '\n'; }};
    EXPECT_EQ(errorCodeOf([&] { walkNotes(negative.database.databaseDir, 1, sink); }),
              ErrorCode::badRecordNumber);
    EXPECT_EQ(text, "Farmer\n");
    EXPECT_EQ(errorCodeOf([&] { walkedText(negative.database.databaseDir, -1); }),
              ErrorCode::badRecordNumber);
    // 32767 is a NoteRef with a record (32768, past the end here).
    EXPECT_EQ(walkedText(negative.database.databaseDir, 32767), "");
}

// The line form reports how the chain ended, and gives the same lines whatever the damage; the
// worksheet's form refuses only the negative link. A block cut short by the end of the file is
// read as far as it goes, the rest as zero bytes.
TEST(Notes, LineWalkSaysWhereAChainEndsEarly) {
    using Damage = NoteChainEnd::Damage;
    struct Row {
        const char* name;
        std::string notes;
        NoteRef link;            // the first block's link; 0 leaves it as written
        size_t notesFileLength;  // 0 leaves the file as written
        std::vector<std::string> lines;
        NoteChainEnd end;
    };
    const std::string full(254, 'a');
    const std::vector<Row> rows = {
        {"a whole chain", full + "b\x01" + "c", 0, 0, {full + "b", "c"}, {}},
        {"a link past the file", full, 300, 0, {full}, {Damage::pastFile, 300}},
        {"a negative link", "Farmer", -2, 0, {"Farmer"}, {Damage::badLink, -2}},
        {"a chain back to its block", "Farmer", 1, 0, {"Farmer"}, {Damage::comesBack, 1}},
        {"a file cut in the second block",
         full + "bcdef",
         0,
         3 * noteBlockLength - 252,
         {full + "bc"},
         {Damage::cutShort, 2}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestDatabase database(personWithNotes(row.notes));
        if (row.link != 0) {
            storeWord(database.image.notes, 256, row.link);
        }
        if (row.notesFileLength != 0) {
            database.image.notes.resize(row.notesFileLength);
        }
        database.rewrite();
        std::vector<std::string> lines;
        std::string line;
        const NoteChainEnd end =
            walkNoteLines(database.databaseDir, 1, line,
                          [&](std::string_view text) { lines.emplace_back(text); });
        if (!line.empty()) {
            lines.push_back(line);
        }
        EXPECT_EQ(lines, row.lines);
        EXPECT_EQ(end, row.end);
        // Every line of these ends, the last one at the zero bytes past its text.
        std::string shown;
        for (const std::string& text : lines) {
            shown += text + "\n";
        }
        if (row.end.damage != Damage::badLink) {
            EXPECT_EQ(walkedText(database.databaseDir, 1), shown);
        }
    }
    TestDatabase withoutFile(personWithNotes("Farmer"));
    withoutFile.removeFile("NOTES2.DAT");
    std::string line;
    EXPECT_EQ(walkNoteLines(withoutFile.databaseDir, 1, line, [](std::string_view) {}),
              (NoteChainEnd{Damage::pastFile, 1}));
}

}  // namespace
}  // namespace kinfolio
