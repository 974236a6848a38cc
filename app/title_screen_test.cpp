#include "app/title_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/support/golden_screen.h"
#include "tests/support/test_console.h"
#include "ui/console.h"

namespace kinfolio {
namespace {

constexpr uint8_t shade = 178;

// A text of the title screen: where it starts, and either its exact bytes or, for the lines of
// the trademark notice, whose wording is free, only its length.
struct TitleText {
    int row;
    int column;
    std::string_view text;
    int length;
};

const std::vector<TitleText> titleTexts{
    {6, 28, " * Kinfolio * ", 14},
    {7, 31, " *     for     * ", 17},
    {8, 25, " Personal Ancestral File (tm) ", 30},
    {20, 12, {}, 57},
    {21, 21, {}, 38},
    {22, 16, {}, 47},
};

// A screen full of other things: text in several colours on every row, row 25 included.
TestConsole clutteredConsole() {
    TestConsole console;
    setColours(console, {7, 1});
    clearScreen(console);
    for (int row = 1; row <= screenRows; ++row) {
        setColours(console, {row % 16, row % 8});
        writeAt(console, row, 1, std::string(screenColumns, static_cast<char>('A' + row)));
    }
    moveCursor(console, 12, 40);
    return console;
}

const TitleText* titleTextAt(int row, int column) {
    for (const TitleText& text : titleTexts) {
        if (row == text.row && column >= text.column && column < text.column + text.length) {
            return &text;
        }
    }
    return nullptr;
}

// The trademark notice as the user reads it: its lines joined by blanks.
std::string noticeText(const ScreenModel& screen, const std::vector<int>& rows) {
    std::string joined;
    for (int row : rows) {
        std::string line = rowText(screen, row);
        const size_t start = line.find_first_not_of(" \xB2");
        const size_t end = line.find_last_not_of(" \xB2");
        joined += (joined.empty() ? "" : " ") + line.substr(start, end - start + 1);
    }
    return joined;
}

void expectNamesTheTrademarks(const std::string& notice) {
    EXPECT_NE(notice.find("Personal Ancestral File"), std::string::npos) << notice;
    EXPECT_NE(notice.find("PAF"), std::string::npos) << notice;
    EXPECT_NE(notice.find("registered trademark"), std::string::npos) << notice;
}

TEST(TitleScreen, ShadeEverywhereExceptTheYellowTexts) {
    TestConsole console = clutteredConsole();
    showTitleScreen(console);
    const ScreenModel& screen = console.screen;
    for (int row = 1; row <= screenRows; ++row) {
        for (int column = 1; column <= screenColumns; ++column) {
            SCOPED_TRACE("row " + std::to_string(row) + " column " + std::to_string(column));
            const ScreenCell& cell = cellAt(screen, row, column);
            if (const TitleText* text = titleTextAt(row, column)) {
                EXPECT_EQ(cell.foreground, 14);
                EXPECT_EQ(cell.background, 0);
                const auto offset = static_cast<size_t>(column - text->column);
                if (!text->text.empty()) {
                    EXPECT_EQ(cell.character, static_cast<uint8_t>(text->text[offset]));
                } else {
                    EXPECT_NE(cell.character, shade);
                    // The notice lines have exactly their length: no blank at either end.
                    if (offset == 0 || static_cast<int>(offset) == text->length - 1) {
                        EXPECT_NE(cell.character, ' ');
                    }
                }
            } else {
                const uint8_t expected = row <= 23 ? shade : static_cast<uint8_t>(' ');
                EXPECT_EQ(cell, (ScreenCell{expected, 7, 0}));
            }
        }
    }
    expectNamesTheTrademarks(noticeText(screen, {20, 21, 22}));
}

TEST(TitleScreen, LeavesGreyOnBlackAndTheCursorAfterTheNotice) {
    TestConsole console = clutteredConsole();
    showTitleScreen(console);
    EXPECT_EQ(currentColours(console), (ColourPair{7, 0}));
    EXPECT_EQ(cursorRow(console), 22);
    EXPECT_EQ(cursorColumn(console), 16 + 47);
    // So a prompt written next, without colours of its own, is grey on black.
    writeAt(console, 17, 27, "Print Notes? (Y/N) <Y> ");
    EXPECT_EQ(cellAt(console.screen, 17, 27), (ScreenCell{'P', 7, 0}));
}

TEST(HelpScreen, TwentyTwoLinesInTheColoursInForceWithRow25Kept) {
    TestConsole console;
    showTitleScreen(console);
    setColours(console, {14, 4});
    writeAt(console, 25, 1, "status");
    setColours(console, {7, 1});
    showHelpScreen(console);
    // Rows 1 to 24 in 7 on 1 from edge to edge, the notice on rows 21 and 22 from column 1, the
    // status line of row 25 kept in its own colours, the cursor on row 23.
    expectGoldenScreen("help_screen.txt", console.screen);
}

}  // namespace
}  // namespace kinfolio
