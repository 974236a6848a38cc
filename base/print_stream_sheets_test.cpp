/*
 * Feeds byte streams to printStreamSheets and compares the sheets, turned into plain lines by
 * sheetLines, with the expected ones. The comparison shows wrong line breaks, sheet breaks and
 * columns; the pitch of a run shows only in how many characters fit on a line.
 */
#include "base/print_stream_sheets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kinfolio {
namespace {

std::vector<std::vector<std::string>> linesOfSheets(std::string_view stream) {
    std::vector<std::vector<std::string>> sheets;
    for (const std::vector<PrintedRun>& sheet : printStreamSheets(stream)) {
        sheets.push_back(sheetLines(sheet));
    }
    return sheets;
}

std::string lineFeeds(int count) {
    return std::string(static_cast<size_t>(count), '\n');
}

struct SheetCase {
    // Becomes the last part of the test's name, so it must be unique here and hold only letters
    // and digits.
    const char* name;
    std::string stream;
    std::vector<std::vector<std::string>> sheets;
};

class PrintStreamSheetsCases : public ::testing::TestWithParam<SheetCase> {};

TEST_P(PrintStreamSheetsCases, BreakLinesAndSheetsAsTheDotMatrixPrinterDoes) {
    EXPECT_EQ(linesOfSheets(GetParam().stream), GetParam().sheets);
}

INSTANTIATE_TEST_SUITE_P(
    Streams, PrintStreamSheetsCases,
    ::testing::Values(
        SheetCase{"Empty", "", {{}}},
        SheetCase{"LinesAndCarriageReturns", "AB\r\nCD\r\n\r\n  E", {{"AB", "CD", "", "  E"}}},
        SheetCase{"LineFeedKeepsTheColumn", "AB\nC", {{"AB", "  C"}}},
        SheetCase{"FormFeedStartsASheetAtTheLeftEdge", "A\fB", {{"A"}, {"B"}}},
        SheetCase{"FormFeedAtTheEndLeavesNoEmptySheet", "A\r\n\f", {{"A"}}},
        SheetCase{"FormFeedsSendEmptySheetsOut", "\f\fA", {{}, {}, {"A"}}},
        SheetCase{"CharacterBeyondTheCarriageStartsTheNextLine",
                  std::string(81, 'x'),
                  {{std::string(80, 'x'), "x"}}},
        SheetCase{"CondensedPrintFits136Characters",
                  "\x0f" + std::string(137, 'y') + "\x12\r\nz",
                  {{std::string(136, 'y'), "y", "z"}}},
        SheetCase{"LineBelowTheLastIsTheFirstOfTheNextSheet",
                  "A" + lineFeeds(66) + "\rB",
                  {{"A"}, {"B"}}},
        SheetCase{"SkipOverPerforationLeavesTheLastLinesEmpty",
                  "\x1bN\x06"
                  "A" +
                      lineFeeds(60) + "\rB",
                  {{"A"}, {"B"}}},
        SheetCase{"EscapeNotStartingASequencePrintsItsSymbol",
                  "\x1b"
                  "A",
                  {{"\x1b"
                    "A"}}}),
    [](const ::testing::TestParamInfo<SheetCase>& sheetCase) { return sheetCase.param.name; });

}  // namespace
}  // namespace kinfolio
