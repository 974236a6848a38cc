// kinfolio-import on damaged and unusual files, as a user runs it: what it prints, its exit
// status, and that a database is either written whole or not at all.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temporary_directory.h"
#include "tests/support/test_helpers.h"

namespace kinfolio {
namespace {

namespace fs = std::filesystem;

// Runs the importer as a separate process on small family files built in memory, and checks its
// exit status, its exact words and what it leaves on disk. The fixture's import method puts the
// text into a temporary folder, runs the program there and returns an ImportRun, whose cleaned
// output can be compared with fixed text. After that, written and entries look at the folder
// itself. Runs within one test share that folder, so a database written by the first would make
// the importer refuse the second.
struct ImportRun {
    ShellRun run;
    std::string output;  // the run's output with the folder's path written as DIR
};

// GoogleTest makes a new fixture object for each test, so every test starts with an empty folder
// of its own.
class ImporterOnFiles : public ::testing::Test {
  protected:
    // Writes the file, runs the importer on it with the options, into DIR/db.
    ImportRun import(const std::string& text, const std::string& options = "") {
        writeFileBytes(directory_.file("in.ged"), text);
        ImportRun result;
        // The options go into the command unquoted, so one string can carry several, separated by
        // spaces.
        result.run =
            runShellCommand(std::string(KINFOLIO_BINARY_DIR) + "/kinfolio-import " + options + " " +
                            directory_.file("in.ged") + " " + directory_.file("db"));
        result.output = result.run.output;
        // The temporary path is replaced wherever it occurs, as a message may name it more than
        // once. The search goes on from the replaced place and ends when no path is left.
        for (size_t at = 0; (at = result.output.find(directory_.path, at)) != std::string::npos;) {
            result.output.replace(at, directory_.path.size(), "DIR");
        }
        return result;
    }
    // One of the four database files stands for the database here.
    bool written() const { return fs::exists(directory_.file("db/INDIV2.DAT")); }
    // Nothing but the input and the database folder: no temporary folder is left behind.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(directory_.path)) {
            names.push_back(entry.path().filename().string());
        }
        // A directory iterator promises no order, so the names are sorted to be comparable.
        std::sort(names.begin(), names.end());
        return names;
    }

    TemporaryDirectory directory_;
};

const std::string head = "0 HEAD\n1 CHAR UTF-8\n";
const std::string twoPeople =
    "0 @I1@ INDI\n1 NAME Anna /Rønne/\n1 SEX F\n1 FAMS @F1@\n"
    "0 @I2@ INDI\n1 NAME Łukasz /Ελένη/\n1 SEX M\n1 FAMS @F1@\n1 NOTE 12 €\n"
    "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I1@\n";

TEST_F(ImporterOnFiles, CharactersCodePage437LacksAreToldOnceOrRefusedWhenStrict) {
    const ImportRun run = import(head + twoPeople + "0 TRLR\n");
    EXPECT_EQ(run.run.status, 1);
    EXPECT_EQ(run.output,
              "DIR/in.ged: warning: 8 characters are not in code page 437 and written as the "
              "nearest letters, such as \"ø\" as \"o\", \"Ελένη\" as \"Elene\", \"Ł\" as \"L\", "
              "\"€\" as \"?\"\n"
              "Wrote 2 individuals and 1 marriage to DIR/db, with 1 warning\n");
    EXPECT_TRUE(written());

    // Without this the second run would be refused for the database already there, before the
    // characters were looked at.
    fs::remove_all(directory_.file("db"));
    const ImportRun strict = import(head + twoPeople + "0 TRLR\n", "--strict");
    EXPECT_EQ(strict.run.status, 2);
    EXPECT_EQ(strict.output,
              "DIR/in.ged: line 4: 8 characters are not in code page 437, such as \"ø\" as "
              "\"o\", \"Ελένη\" as \"Elene\", \"Ł\" as \"L\", \"€\" as \"?\"; without --strict "
              "they are written as the nearest letters\n"
              "kinfolio-import: no database written: 1 error in DIR/in.ged\n");
    // A refused import does not even create the output folder.
    EXPECT_EQ(entries(), std::vector<std::string>{"in.ged"});
}

TEST_F(ImporterOnFiles, AFileCutShortIsRefusedUnlessForcedAndThenItsLostLinksAreCounted) {
    const std::string cut = head + twoPeople + "1 CHIL @I3@\n1 CHIL @I4@\n0 @I3";
    const ImportRun refused = import(cut);
    EXPECT_EQ(refused.run.status, 2);
    EXPECT_EQ(refused.output,
              "DIR/in.ged: the file ends at line 17 without 0 TRLR, inside the record @F1@ of "
              "line 12; it was cut short (give --force to import what was read)\n"
              "kinfolio-import: no database written: 1 error in DIR/in.ged\n");
    EXPECT_EQ(entries(), std::vector<std::string>{"in.ged"});

    const ImportRun forced = import(cut, "--force");
    EXPECT_EQ(forced.run.status, 1);
    EXPECT_EQ(forced.output,
              "DIR/in.ged: warning: the file ends at line 17 without 0 TRLR, inside the record "
              "@F1@ of line 12; what was read is written: that record may be incomplete and the "
              "records after it are missing\n"
              "DIR/in.ged: warning: 2 links lead to records that are not in the file and are "
              "left out: @I3@ (line 15), @I4@ (line 16)\n"
              "DIR/in.ged: warning: 8 characters are not in code page 437 and written as the "
              "nearest letters, such as \"ø\" as \"o\", \"Ελένη\" as \"Elene\", \"Ł\" as \"L\", "
              "\"€\" as \"?\"\n"
              "Wrote 2 individuals and 1 marriage to DIR/db, with 3 warnings\n");
    EXPECT_TRUE(written());
}

TEST_F(ImporterOnFiles, EachKindOfWarningIsPrintedTenTimesAtMost) {
    std::string text = head;
    // Each individual takes five lines, and the years run from 1811 to 1835, so every warning has
    // a text of its own.
    for (int i = 1; i <= 25; ++i) {
        text += "0 @I" + std::to_string(i) + "@ INDI\n1 NAME A /B/\n1 SEX M\n1 BIRT\n2 DATE " +
                "31 FEB 18" + std::to_string(10 + i) + "\n";
    }
    text += "0 @I26@ INDI\n1 SEX M\n1 DEAT\n2 DATE BET 1800 AND 1810\n0 TRLR\n";
    const ImportRun run = import(text);
    EXPECT_EQ(run.run.status, 1);
    std::string expected;
    for (int i = 1; i <= 10; ++i) {
        expected += "DIR/in.ged: warning: line " + std::to_string(5 * i + 2) +
                    ": the date \"31 FEB 18" + std::to_string(10 + i) +
                    "\" has no such day; it is stored as \"FEB 18" + std::to_string(10 + i) +
                    "\"\n";
    }
    // Of 25 impossible days ten are shown, which leaves 15 for the summary printed after all
    // single warnings. The last line counts all 26, shown or not.
    expected +=
        "DIR/in.ged: warning: line 131: the range \"BET 1800 AND 1810\" is stored as \"ABT "
        "1805\"\n"
        "DIR/in.ged: ... and 15 more impossible day warnings\n"
        "Wrote 26 individuals and 0 marriages to DIR/db, with 26 warnings\n";
    EXPECT_EQ(run.output, expected);
}

TEST_F(ImporterOnFiles, AFailedWriteIsToldInWordsAndLeavesNothingBehind) {
    // An ordinary file takes the place of the output folder. It holds no database file, so the
    // importer passes its early check and fails only when it comes to write.
    writeFileBytes(directory_.file("db"), "a file, not a folder");
    const ImportRun run = import(head + "0 @I1@ INDI\n1 SEX M\n0 TRLR\n");
    EXPECT_EQ(run.run.status, 2);
    EXPECT_EQ(run.output,
              "kinfolio-import: no database written: cannot write into DIR/db: it is not a "
              "folder\n");
    EXPECT_EQ(entries(), (std::vector<std::string>{"db", "in.ged"}));
    // The file in the way must keep its contents, not just its name.
    EXPECT_EQ(readFileBytes(directory_.file("db")), "a file, not a folder");
}

TEST_F(ImporterOnFiles, MoreNamesThanTheNameStoreAddressesAreRefusedInWords) {
    std::string text = head;
    int word = 0;
    // Each call gives a word not used before. The order of the calls within one expression does
    // not matter, only that no word repeats.
    const auto next = [&word] { return "W" + std::to_string(++word); };
    // Every individual brings 4 words in the name and 4 in each of 4 places, so 1700 * 20 = 34,000
    // different words have to be stored.
    for (int i = 1; i <= 1700; ++i) {
        text += "0 @I" + std::to_string(i) + "@ INDI\n1 NAME " + next() + " " + next() + " " +
                next() + " /" + next() + "/\n1 SEX M\n";
        for (const char* event : {"BIRT", "CHR", "DEAT", "BURI"}) {
            text += std::string("1 ") + event + "\n2 PLAC " + next() + ", " + next() + ", " +
                    next() + ", " + next() + "\n";
        }
    }
    const ImportRun run = import(text + "0 TRLR\n");
    EXPECT_EQ(run.run.status, 2);
    EXPECT_EQ(run.output,
              "kinfolio-import: no database written: the file holds more distinct names and "
              "places, or more note text, than a database can address\n");
    // The database is built in memory before the folder is touched, so an overflow there leaves no
    // output folder behind.
    EXPECT_EQ(entries(), std::vector<std::string>{"in.ged"});
}

}  // namespace
}  // namespace kinfolio
