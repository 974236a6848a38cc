// Whole worksheets compared byte for byte with the golden files of tests/golden, and the same
// worksheet on the screen.

#include <gtest/gtest.h>

#include "report/screen_target.h"
#include "report/worksheet.h"
#include "tests/support/golden_file.h"
#include "tests/support/test_console.h"
#include "tests/support/worksheet_fixtures.h"
#include "ui/console.h"

namespace kinfolio {
namespace {

using namespace worksheet_fixtures;

// The family of the worksheet examples: John at RIN 57, christened in Salem without a date.
FamilyDatabase exampleFamily() {
    FamilyDatabase database = smithFamily(smithRin);
    database.people[smithRin - 1].christening.place = {"Salem", "Essex", "MA", ""};
    return database;
}

// The example family with notes: two lines, an empty line, a line longer than the normal printer
// width, and one more line.
FamilyDatabase smithFamilyWithNotes() {
    FamilyDatabase database = exampleFamily();
    database.people[smithRin - 1].notes =
        "Came to Salem from Ohio in 1849.\x01"
        "Cooper by trade.\x01\x01"
        "Served as town clerk of Salem for twenty years and kept its records of births, deaths "
        "and marriages.\x01"
        "Buried beside his parents.";
    return database;
}

enum class Family { example, exampleWithNotes, sample };
enum class Form { file, normalPrint, compressedPrint };

struct GoldenCase {
    const char* golden;
    Family family;
    int32_t rin;
    Form form;
    bool notes;
    bool inMemory = false;  // the database read into memory first
};

void PrintTo(const GoldenCase& c, std::ostream* os) {
    *os << c.golden << (c.inMemory ? " in memory" : "");
}

FamilyDatabase familyOf(Family family) {
    switch (family) {
        case Family::example:
            return exampleFamily();
        case Family::exampleWithNotes:
            return smithFamilyWithNotes();
        case Family::sample:
            break;
    }
    return sampleFamily();
}

class GoldenWorksheet : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenWorksheet, MatchesGoldenFile) {
    const GoldenCase& c = GetParam();
    const TestDatabase files(familyOf(c.family));
    const Database database =
        c.inMemory ? loadDatabase(files.databaseDir) : Database(files.databaseDir);
    PrinterControl control;
    const std::string bytes =
        c.form == Form::file
            ? worksheetFile(database, c.rin, c.notes)
            : worksheetPrint(database, c.rin, c.notes, c.form == Form::compressedPrint, control);
    expectGolden(c.golden, bytes);
}

// The examples: John with his parents, marriage, children and grandchild, without and with notes.
// The sample family: RIN 1, a man of two marriages with children, grandchildren and long notes (a
// page break in normal print); RIN 6, a woman of three marriages; RIN 7, both parents on record,
// a status word for a date, notes.
INSTANTIATE_TEST_SUITE_P(
    Worksheet, GoldenWorksheet,
    ::testing::Values(GoldenCase{"worksheet_smith_example_file.txt", Family::example, smithRin,
                                 Form::file, false},
                      GoldenCase{"worksheet_smith_example_normal_print.bin", Family::example,
                                 smithRin, Form::normalPrint, false},
                      GoldenCase{"worksheet_smith_example_compressed_print.bin", Family::example,
                                 smithRin, Form::compressedPrint, false},
                      GoldenCase{"worksheet_smith_with_notes_file.txt", Family::exampleWithNotes,
                                 smithRin, Form::file, true},
                      GoldenCase{"worksheet_smith_with_notes_normal_print.bin",
                                 Family::exampleWithNotes, smithRin, Form::normalPrint, true},
                      GoldenCase{"worksheet_smith_with_notes_compressed_print.bin",
                                 Family::exampleWithNotes, smithRin, Form::compressedPrint, true},
                      GoldenCase{"worksheet_smith_with_notes_file.txt", Family::exampleWithNotes,
                                 smithRin, Form::file, true, true},
                      GoldenCase{"worksheet_smith_with_notes_normal_print.bin",
                                 Family::exampleWithNotes, smithRin, Form::normalPrint, true, true},
                      GoldenCase{"worksheet_sample_rin1_two_marriages_notes_file.txt",
                                 Family::sample, 1, Form::file, true},
                      GoldenCase{"worksheet_sample_rin1_two_marriages_notes_normal_print.bin",
                                 Family::sample, 1, Form::normalPrint, true},
                      GoldenCase{"worksheet_sample_rin1_two_marriages_notes_compressed_print.bin",
                                 Family::sample, 1, Form::compressedPrint, true},
                      GoldenCase{"worksheet_sample_rin6_three_marriages_notes_file.txt",
                                 Family::sample, 6, Form::file, true},
                      GoldenCase{"worksheet_sample_rin6_three_marriages_notes_normal_print.bin",
                                 Family::sample, 6, Form::normalPrint, true},
                      GoldenCase{"worksheet_sample_rin6_three_marriages_notes_compressed_print.bin",
                                 Family::sample, 6, Form::compressedPrint, true},
                      GoldenCase{"worksheet_sample_rin7_both_parents_notes_file.txt",
                                 Family::sample, 7, Form::file, true},
                      GoldenCase{"worksheet_sample_rin7_both_parents_notes_normal_print.bin",
                                 Family::sample, 7, Form::normalPrint, true},
                      GoldenCase{"worksheet_sample_rin7_both_parents_notes_compressed_print.bin",
                                 Family::sample, 7, Form::compressedPrint, true}),
    [](const ::testing::TestParamInfo<GoldenCase>& param) {
        const std::string golden = param.param.golden;
        return golden.substr(0, golden.find('.')) + (param.param.inMemory ? "_in_memory" : "");
    });

// The screen shows the lines of the file, after a clear in the colours in force; the worksheet
// scrolls with no pause, and row 25 is left alone.
TEST(WorksheetOnScreen, ShowsTheFileLinesAfterClearingInTheColoursInForce) {
    const TestDatabase database(smithFamilyWithNotes());
    const std::vector<std::string> fileLines =
        linesOf(worksheetFile(database.databaseDir, smithRin, true));
    ASSERT_GT(fileLines.size(), 23u);

    TestConsole console;
    writeAt(console, 25, 1, "status row");
    writeAt(console, 3, 1, "left from before");
    setColours(console, {7, 1});
    ScreenTarget target(console);
    writeWorksheet(worksheetRequest(database.databaseDir, smithRin, true), target);

    // The long note line wraps onto a second row; everything after it scrolled up by one more.
    std::vector<std::string> rows;
    for (const std::string& line : fileLines) {
        rows.push_back(line.substr(0, std::min<size_t>(line.size(), 80)));
        if (line.size() > 80) {
            rows.push_back(line.substr(80));
        }
    }
    const size_t first = rows.size() - 23;
    for (int row = 1; row <= 23; ++row) {
        EXPECT_EQ(rowText(console.screen, row), rows[first + static_cast<size_t>(row) - 1])
            << "row " << row;
    }
    EXPECT_EQ(rowText(console.screen, 24), "");
    EXPECT_EQ(cellAt(console.screen, 24, 80).background, 1);
    EXPECT_EQ(cellAt(console.screen, 1, 1).background, 1);
    EXPECT_EQ(rowText(console.screen, 25), "status row");
    EXPECT_EQ(cursorRow(console), 24);
    EXPECT_EQ(cursorColumn(console), 1);
    EXPECT_EQ(console.keysRead, 0);
}

TEST(WorksheetOnScreen, ShortWorksheetStartsAtTheTopRow) {
    const TestDatabase database(exampleFamily());
    const std::vector<std::string> fileLines =
        linesOf(worksheetFile(database.databaseDir, smithRin, false));
    TestConsole console;
    writeAt(console, 20, 5, "left from before");
    ScreenTarget target(console);
    writeWorksheet(worksheetRequest(database.databaseDir, smithRin, false), target);
    for (size_t i = 0; i < fileLines.size(); ++i) {
        EXPECT_EQ(rowText(console.screen, static_cast<int>(i) + 1), fileLines[i]);
    }
    for (int row = static_cast<int>(fileLines.size()) + 1; row <= 24; ++row) {
        EXPECT_EQ(rowText(console.screen, row), "") << "row " << row;
    }
}

}  // namespace
}  // namespace kinfolio
