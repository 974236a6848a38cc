// The notes section at the end of a worksheet, in the file and on the printer.

#include "report/notes_output.h"

#include <gtest/gtest.h>

#include "report/screen_target.h"
#include "tests/support/memory_printer.h"
#include "tests/support/test_console.h"
#include "tests/support/worksheet_fixtures.h"

namespace kinfolio {
namespace {

using namespace worksheet_fixtures;

// One person without parents or marriages, whose worksheet ends with "  No marriage".
FamilyDatabase lonePersonWithNotes(std::string notes) {
    FamilyDatabase database;
    database.people = {testPerson("Ada", "Lone", 'F')};
    database.people[0].notes = std::move(notes);
    return database;
}

std::vector<std::string> linesAfterTheFamily(const std::vector<std::string>& lines) {
    const auto end = std::find(lines.begin(), lines.end(), "  No marriage");
    return end == lines.end() ? lines : std::vector<std::string>(end + 1, lines.end());
}

struct NotesCase {
    const char* name;
    std::string notes;
    std::vector<std::string> lines;  // the lines after the family part
};

void PrintTo(const NotesCase& c, std::ostream* os) {
    *os << c.name;
}

class NotesInTheFile : public ::testing::TestWithParam<NotesCase> {};

TEST_P(NotesInTheFile, EndTheWorksheet) {
    const NotesCase& c = GetParam();
    const TestDatabase database(lonePersonWithNotes(c.notes));
    const std::string bytes = worksheetFile(database.databaseDir, 1, true);
    EXPECT_EQ(linesAfterTheFamily(linesOf(bytes)), c.lines);
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Notes, NotesInTheFile,
    ::testing::Values(NotesCase{"NoNotesLeaveTheHeadingAlone", "", {"", "NOTES:"}},
                      NotesCase{"LineBreakByteAndFirstZeroByteEndLines",
                                "Born in Ohio\x01"
                                "Farmer",
                                {"", "NOTES:", "Born in Ohio", "Farmer"}},
                      NotesCase{"TwoLineBreakBytesLeaveAnEmptyLine",
                                "Smith\x01\x01Jones",
                                {"", "NOTES:", "Smith", "", "Jones"}},
                      NotesCase{"FullBlockContinuesOnTheSameLine",
                                std::string(254, 'x') + "tail",
                                {"", "NOTES:", std::string(254, 'x') + "tail"}},
                      NotesCase{"DatabaseBytesWrittenUnconverted",
                                "Caf\x82 \x8e\xe1\x1b\x7f",
                                {"", "NOTES:", "Caf\x82 \x8e\xe1\x1b\x7f"}}),
    [](const ::testing::TestParamInfo<NotesCase>& param) { return std::string(param.param.name); });

std::string noteOfLines(int count) {
    std::string notes;
    for (int n = 1; n <= count; ++n) {
        notes += "L" + std::to_string(n) + (n < count ? "\x01" : "");
    }
    return notes;
}

const std::string pageBreak = "\x0c\r\n\r\n\r\n\r\n\r\n\r\n";

// The family part of the lone person counts 21 lines in normal print; the heading adds 2, each
// note line 1, each followed by the page check.
TEST(NotesOnThePrinter, ThreeLinesAddTwoForTheHeadingAndOneEach) {
    const TestDatabase database(lonePersonWithNotes(noteOfLines(3)));
    PrinterControl control;
    const std::string stream = worksheetPrint(database.databaseDir, 1, true, false, control);
    EXPECT_EQ(control.pageLineCount, 26);
    EXPECT_EQ(stream.find('\x0c'), stream.rfind('\x0c')) << "only the end sequence feeds a page";
    EXPECT_NE(stream.find("  No marriage\r\n\r\nNOTES:\r\nL1\r\nL2\r\nL3\r\n\x12\x0c\r\n"),
              std::string::npos);
}

TEST(NotesOnThePrinter, PageBreakFallsInsideTheNotes) {
    const TestDatabase database(lonePersonWithNotes(noteOfLines(40)));
    PrinterControl control;
    const std::string stream = worksheetPrint(database.databaseDir, 1, true, false, control);
    // 21 + 2 + 37 reaches 60 after the 37th line.
    EXPECT_NE(stream.find("L37\r\n" + pageBreak + "L38\r\n"), std::string::npos);
    EXPECT_EQ(control.pageLineCount, 9);
}

// A note line is one write, whatever its length up to 254 characters; a longer one goes out in
// pieces of 254 characters and the rest with the line end. The printer's line width still
// breaks each piece.
TEST(NotesOnThePrinter, EachNoteLineGoesOutInOneWrite) {
    const TestDatabase database(lonePersonWithNotes("Ab\x01" + std::string(300, 'x')));
    MemoryPrinter printer;
    PrinterControl control;
    PrinterTarget target(printer, control, false);
    printNotes(target, database.databaseDir,
               worksheetRequest(database.databaseDir, 1, true).startIndividual.notesRef);
    const std::string row(80, 'x');
    EXPECT_EQ(printer.writes, (std::vector<std::string>{
                                  "\r\n", "NOTES:\r\n", "Ab\r\n",
                                  row + "\r\n" + row + "\r\n" + row + "\r\n" + std::string(14, 'x'),
                                  std::string(46, 'x') + "\r\n"}));
}

// On the screen the characters of a long note line fill each row to its end, the line's pieces
// joining without a gap where one piece ends inside a row.
TEST(NotesOnTheScreen, LongNoteLineFillsEveryRow) {
    std::string line;
    for (int i = 0; i < 300; ++i) {
        line += static_cast<char>('a' + i % 26);
    }
    const TestDatabase database(lonePersonWithNotes(line));
    TestConsole console;
    ScreenTarget target(console);
    target.beginWorksheet();
    printNotes(target, database.databaseDir,
               worksheetRequest(database.databaseDir, 1, true).startIndividual.notesRef);
    for (int row = 0; row < 4; ++row) {
        const size_t from = static_cast<size_t>(row) * 80;
        EXPECT_EQ(rowText(console.screen, row + 3).substr(0, std::min<size_t>(80, 300 - from)),
                  line.substr(from, 80))
            << "row " << row + 3;
    }
}

}  // namespace
}  // namespace kinfolio
