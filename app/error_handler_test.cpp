#include "app/error_handler.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/title_screen.h"
#include "base/program_error.h"
#include "report/printer_target.h"
#include "tests/support/golden_screen.h"
#include "tests/support/memory_printer.h"
#include "tests/support/recording_console.h"
#include "tests/support/screen_assertions.h"
#include "tests/support/test_console.h"
#include "ui/console.h"

namespace kinfolio {
namespace {

constexpr ColourPair normalColours{7, 1};
constexpr ColourPair messageColours{14, 4};

ScreenModel titleScreen() {
    TestConsole console;
    showTitleScreen(console);
    return console.screen;
}

bool sameRows(const ScreenModel& left, const ScreenModel& right, int firstRow, int lastRow) {
    for (int row = firstRow; row <= lastRow; ++row) {
        if (left.cells[static_cast<size_t>(row - 1)] != right.cells[static_cast<size_t>(row - 1)]) {
            return false;
        }
    }
    return true;
}

// A printed worksheet whose printer faults go to the error handler, as in the program.
struct HandledPrinter {
    explicit HandledPrinter(Console& console)
        : target(printer, control, false, [&console](ErrorCode code) {
              handlePrinterFault(console, messageColours, 1, 1, code);
          }) {}
    MemoryPrinter printer;
    PrinterControl control;
    PrinterTarget target;
};

TEST(PrinterFault, FailedWriteIsSentAgainWholeAfterEachMessage) {
    RecordingConsole console({'x', 'y'});
    setColours(console, normalColours);
    clearScreen(console);
    writeAt(console, 12, 20, "Printing the worksheet");
    const ScreenModel before = console.screen;
    HandledPrinter handled(console);
    MemoryPrinter& printer = handled.printer;
    handled.target.writeLine("Title line");
    printer.failures = {ErrorCode::deviceTimeout, ErrorCode::outOfPaper};

    const std::string line = "   Birth: 12 Mar 1850  Springfield\r\n";
    handled.target.writeLine("   Birth: 12 Mar 1850  Springfield");

    EXPECT_EQ(printer.writes, (std::vector<std::string>{"Title line\r\n", line, line, line}));
    EXPECT_EQ(printer.stream, "Title line\r\n" + line);
    ASSERT_EQ(console.waits.size(), 2u);

    // The first fault: "not on" at row 1, column 1 in yellow on red, then a line end; the rest of
    // the screen as it was.
    const ScreenModel& first = console.waits[0];
    EXPECT_TRUE(cellsAre(first, 1, 1, printerNotOnMessage, messageColours));
    EXPECT_TRUE(cellsAre(first, 1, 64, std::string(17, ' '), normalColours));
    EXPECT_TRUE(sameRows(first, before, 2, 25));
    EXPECT_EQ(first.cursorRow, 2);
    EXPECT_EQ(first.cursorColumn, 1);

    // The second fault: the title screen stood again after the key, and now "out of paper"
    // covers 77 columns of its row 1.
    const ScreenModel title = titleScreen();
    const ScreenModel& second = console.waits[1];
    EXPECT_TRUE(cellsAre(second, 1, 1, printerOutOfPaperMessage, messageColours));
    EXPECT_TRUE(cellsAre(second, 1, 78, "\xB2\xB2\xB2", {7, 0}));
    EXPECT_TRUE(sameRows(second, title, 2, 25));

    // After the second key the title screen is repainted, message gone.
    EXPECT_TRUE(sameRows(console.screen, title, 1, 25));
    EXPECT_TRUE(console.script.empty());
}

// Only 24 and 27 reach the handler; every other code goes on, with the screen untouched.
TEST(PrinterFault, OtherCodesGoOnUntouched) {
    for (int number : {20, 25, 57, 53}) {
        SCOPED_TRACE(number);
        const auto code = static_cast<ErrorCode>(number);
        TestConsole console({'x'});
        writeAt(console, 1, 1, "kept");
        const ScreenModel before = console.screen;
        HandledPrinter handled(console);
        handled.printer.failures = {code};
        try {
            handled.target.writeLine("line");
            ADD_FAILURE() << "returned";
        } catch (const ProgramError& error) {
            EXPECT_EQ(error.code, code);
        }
        EXPECT_TRUE(sameRows(console.screen, before, 1, 25));
        EXPECT_EQ(console.keysRead, 0);
        EXPECT_EQ(handled.printer.writes.size(), 1u);
    }
}

TEST(FatalErrorScreen, NamesTheCodeAndWaitsForAKey) {
    // No key in the script: the screen must be complete when the key is awaited.
    TestConsole console;
    setColours(console, normalColours);
    clearScreen(console);
    setColours(console, {15, 0});
    writeAt(console, 25, 1, "row 25");
    writeAt(console, 10, 10, "old text");
    setColours(console, normalColours);
    EXPECT_THROW(showFatalErrorScreen(console, messageColours, ErrorCode::fileNotFound),
                 KeyScriptExhausted);
    // The lines in yellow on red, only where written: the rest of rows 1 to 24 keeps the colours
    // cleared with, row 25 its own.
    expectGoldenScreen("fatal_error_screen_53.txt", console.screen);
    EXPECT_EQ(currentColours(console), messageColours);
}

TEST(FatalErrorScreen, CodeStandsBetweenTwoBlanksOnEachSide) {
    const std::vector<std::pair<int, std::string>> cases{
        {5, "Error number  5  has occurred."},
        {76, "Error number  76  has occurred."},
        {-1, "Error number -1  has occurred."},
    };
    for (const auto& [code, expected] : cases) {
        TestConsole console({'x'});
        showFatalErrorScreen(console, messageColours, static_cast<ErrorCode>(code));
        EXPECT_EQ(rowText(console.screen, 1), expected);
        EXPECT_EQ(console.keysRead, 1);
    }
}

// The line left on standard error names the file concerned, and both files when the failure lies
// between two (one database file held in two cases of its name).
TEST(FatalErrorScreen, LineAfterTheScreenNamesEveryFileConcerned) {
    // An absolute folder of this system, which the line shows as it is.
#ifdef _WIN32
    const std::string paf = "C:\\paf\\";
#else
    const std::string paf = "/paf/";
#endif
    const struct {
        ProgramError error;
        std::string line;
    } cases[] = {
        {ProgramError(ErrorCode::badRecordNumber), "kinfolio: error 63, bad record number"},
        {ProgramError(ErrorCode::fileNotFound, paf + "INDIV2.DAT"),
         "kinfolio: error 53, file not found: " + paf + "INDIV2.DAT"},
        {ProgramError(ErrorCode::pathFileAccess, paf + "NOTES2.DAT", paf + "notes2.dat"),
         "kinfolio: error 75, path or file access error: " + paf + "NOTES2.DAT and " + paf +
             "notes2.dat"},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(fatalErrorLine(test.error), test.line);
    }
}

}  // namespace
}  // namespace kinfolio
