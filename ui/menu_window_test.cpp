#include "ui/menu_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/screen_assertions.h"
#include "tests/support/test_console.h"
#include "ui/console.h"
#include "ui/key_codes.h"

namespace kinfolio {
namespace {

constexpr ColourPair screenColours{7, 1};
constexpr ColourPair frameColours{14, 7};
constexpr ColourPair itemColours{0, 7};
constexpr ColourPair highlightColours{15, 0};
// Distinct from the frame so that a title or footer drawn in the wrong colours shows.
constexpr ColourPair titleColours{11, 7};
constexpr ColourPair footerColours{10, 7};

const std::string locationTitle = " Where is the PAF database located? ";
const std::string menuFooter = " <Character> \x18 \x19 \x11\xC4\xD9 or use mouse ";

std::string padded(std::string text, size_t width = 35) {
    text.resize(std::max(text.size(), width), ' ');
    return text;
}

MenuItems itemsOf(const std::vector<std::string>& texts, size_t width = 0) {
    MenuItems items;
    for (const std::string& text : texts) {
        items.texts.push_back(width == 0 ? text : padded(text, width));
    }
    return items;
}

MenuItems locationItems() {
    return itemsOf({"1.  A:", "2.  B:", "3.  C:\\PAF\\DATA", "4.  Other", "0.  Return to System"},
                   35);
}

MenuWindow windowAt(int16_t topRow, int16_t leftColumn, int16_t choice = 1) {
    MenuWindow window;
    window.kind = 2;
    window.edgeType = 2;
    window.topRow = topRow;
    window.leftColumn = leftColumn;
    window.frameColours = frameColours;
    window.itemColours = itemColours;
    window.highlightColours = highlightColours;
    window.titleColours = titleColours;
    window.footerColours = footerColours;
    window.choice = choice;
    return window;
}

// A console whose screen holds a recognisable backdrop in 7 on 1, the cursor at (3, 5).
TestConsole backdropConsole(std::vector<int> keys = {}) {
    TestConsole console(std::move(keys));
    setColours(console, screenColours);
    clearScreen(console);
    for (int row = 1; row <= screenRows; ++row) {
        writeAt(console, row, 1, std::string(screenColumns, '.'));
    }
    moveCursor(console, 3, 5);
    return console;
}

// Which item rows of a window at (topRow, leftColumn) with text width w show the highlight;
// all others must show the item colours.
::testing::AssertionResult onlyHighlighted(const ScreenModel& screen, const MenuItems& items,
                                           int topRow, int leftColumn, int highlighted) {
    size_t width = 0;
    for (const std::string& text : items.texts) {
        width = std::max(width, text.size());
    }
    for (int item = 1; item <= static_cast<int>(items.texts.size()); ++item) {
        const ColourPair colours = item == highlighted ? highlightColours : itemColours;
        auto result = cellsAre(screen, topRow + item, leftColumn + 2,
                               padded(items.texts[static_cast<size_t>(item - 1)], width), colours);
        if (!result) {
            return result << " (item " << item << ")";
        }
        // The blanks on either side of the text never take the highlight.
        result = cellsAre(screen, topRow + item, leftColumn + 1, " ", itemColours);
        if (result) {
            result = cellsAre(screen, topRow + item, leftColumn + static_cast<int>(width) + 2, " ",
                              itemColours);
        }
        if (!result) {
            return result << " (item " << item << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(MenuWindow, LocationMenuIsDrawnCellByCell) {
    TestConsole console = backdropConsole({keyEnter});
    const ScreenModel before = console.screen;
    MenuWindow window = windowAt(11, 20);
    const MenuItems items = locationItems();
    showMenuWindow(console, window, items, locationTitle, menuFooter);
    const ScreenModel& screen = console.screen;

    // Rows 11 to 17, columns 20 to 58: the title (36 characters) starts in column 21, the footer
    // (34 characters) in column 22.
    EXPECT_TRUE(cellsAre(screen, 11, 20, "\xC9", frameColours));
    EXPECT_TRUE(cellsAre(screen, 11, 21, locationTitle, titleColours));
    EXPECT_TRUE(cellsAre(screen, 11, 57, "\xCD\xBB", frameColours));
    for (int row = 12; row <= 16; ++row) {
        EXPECT_TRUE(cellsAre(screen, row, 20, "\xBA", frameColours));
        EXPECT_TRUE(cellsAre(screen, row, 58, "\xBA", frameColours));
    }
    EXPECT_TRUE(cellsAre(screen, 17, 20, "\xC8\xCD", frameColours));
    EXPECT_TRUE(cellsAre(screen, 17, 22, menuFooter, footerColours));
    EXPECT_TRUE(cellsAre(screen, 17, 56, "\xCD\xCD\xBC", frameColours));
    EXPECT_TRUE(onlyHighlighted(screen, items, 11, 20, 1));

    // Nothing outside the window changed.
    for (int row = 1; row <= screenRows; ++row) {
        for (int column = 1; column <= screenColumns; ++column) {
            if (row >= 11 && row <= 17 && column >= 20 && column <= 58) {
                continue;
            }
            ASSERT_EQ(cellAt(screen, row, column), cellAt(before, row, column))
                << "row " << row << " column " << column;
        }
    }

    EXPECT_EQ(window.choice, 1);
    EXPECT_EQ(cursorRow(console), 3);
    EXPECT_EQ(cursorColumn(console), 5);
    EXPECT_FALSE(console.screen.cursorVisible);
    EXPECT_EQ(currentColours(console), highlightColours);
}

struct SelectionCase {
    const char* name;
    std::vector<std::string> texts;
    int16_t choiceOnEntry;
    std::vector<int> keys;  // the script holds exactly these: a window that reads more fails
    int expectedChoice;
    int highlighted;  // the item shown highlighted on return
};

// Test output names a case rather than dumping its bytes.
void PrintTo(const SelectionCase& test, std::ostream* out) {
    *out << test.name;
}

class MenuSelection : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(MenuSelection, ChoosesAndLeavesTheHighlightOnTheChosenItem) {
    const SelectionCase& test = GetParam();
    TestConsole console = backdropConsole(test.keys);
    MenuWindow window = windowAt(4, 10, test.choiceOnEntry);
    const MenuItems items = itemsOf(test.texts);
    showMenuWindow(console, window, items, "", "");
    EXPECT_EQ(window.choice, test.expectedChoice);
    EXPECT_TRUE(console.script.empty());
    EXPECT_TRUE(onlyHighlighted(console.screen, items, 4, 10, test.highlighted));
}

const std::vector<std::string> fiveItems{"1.  Know RIN", "2.  Do not know RIN", "3.  Help screen",
                                         "4.  Change directory", "0.  Return to System"};
const std::vector<std::string> drives{"1.  A:", "2.  B:", "3.  C:"};

INSTANTIATE_TEST_SUITE_P(
    Keys, MenuSelection,
    ::testing::Values(
        SelectionCase{"DigitChoosesAtOnce", drives, 1, {'2'}, 2, 2},
        SelectionCase{"LastDigit", fiveItems, 1, {'0'}, 5, 5},
        SelectionCase{"SaveScreenLowerS", {"Save", "Screen"}, 1, {'s'}, 1, 1},
        SelectionCase{"SaveScreenLowerC", {"Save", "Screen"}, 1, {'c'}, 2, 2},
        SelectionCase{"SaveScreenCapitalC", {"Save", "Screen"}, 1, {'C'}, 2, 2},
        SelectionCase{"LeadingBlanksSkipped", {"  x", "  y"}, 1, {'y'}, 2, 2},
        SelectionCase{"UnusedDigitChangesNothing", drives, 1, {'7', keyEnter}, 1, 1},
        SelectionCase{
            "OtherKeysChangeNothing", drives, 2, {keyF1, keyLeft, keyTab, 255, keyEnter}, 2, 2},
        SelectionCase{"DownMovesThenEnter", drives, 1, {keyDown, keyDown, keyEnter}, 3, 3},
        SelectionCase{
            "DownStopsAtLast", drives, 1, {keyDown, keyDown, keyDown, keyDown, keyEnter}, 3, 3},
        SelectionCase{"UpStopsAtFirst", drives, 1, {keyUp, keyEnter}, 1, 1},
        SelectionCase{"UpAfterDown", drives, 1, {keyDown, keyDown, keyUp, keyEnter}, 2, 2},
        SelectionCase{"EscapeGivesMinusOne", drives, 2, {keyDown, keyEscape}, -1, 3},
        SelectionCase{"ChoiceFiveOfFiveStartsOnOne", fiveItems, 5, {keyEnter}, 1, 1},
        SelectionCase{"ChoiceFourOfFiveStartsOnFour", fiveItems, 4, {keyEnter}, 4, 4},
        SelectionCase{"ChoiceZeroStartsOnOne", fiveItems, 0, {keyEnter}, 1, 1},
        SelectionCase{"NegativeChoiceStartsOnOne", fiveItems, -1, {keyEnter}, 1, 1},
        SelectionCase{"SingleItem", {"Only"}, 1, {keyDown, keyEnter}, 1, 1}),
    [](const ::testing::TestParamInfo<SelectionCase>& testCase) { return testCase.param.name; });

// The mouse in a window of the three drives at (4, 10): items on rows 5 to 7, the frame in
// columns 10 and 19. A left click inside the frame chooses the item of its row; the wheel moves
// the highlight; a click anywhere else does nothing, and Enter then takes the highlighted item.
TEST(MenuWindow, MouseChoosesClickedItemAndWheelMovesTheHighlight) {
    const MouseEvent wheelDown{MouseAction::wheelDown, 1, 1};
    const MouseEvent wheelUp{MouseAction::wheelUp, 1, 1};
    const auto click = [](int row, int column) {
        return MouseEvent{MouseAction::leftClick, row, column};
    };
    const struct {
        const char* name;
        std::vector<MouseEvent> events;
        bool chooses;  // false: Enter follows and takes the highlighted item
        int choice;
    } cases[] = {
        {"click on an item's text", {click(6, 13)}, true, 2},
        {"click on the blank inside the frame", {click(7, 11)}, true, 3},
        {"click on the right blank", {click(5, 18)}, true, 1},
        {"click on the left edge", {click(6, 10)}, false, 1},
        {"click on the right edge", {click(6, 19)}, false, 1},
        {"click on the title row", {click(4, 13)}, false, 1},
        {"click on the bottom edge", {click(8, 13)}, false, 1},
        {"click beside the window", {click(6, 40)}, false, 1},
        {"wheel down twice, up once", {wheelDown, wheelDown, wheelUp}, false, 2},
        {"wheel stops at the last", {wheelDown, wheelDown, wheelDown}, false, 3},
        {"wheel stops at the first", {wheelUp}, false, 1},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        TestConsole console = backdropConsole();
        for (const MouseEvent& event : test.events) {
            console.addMouse(event);
        }
        if (!test.chooses) {
            console.addKeys({keyEnter});
        }
        MenuWindow window = windowAt(4, 10);
        const MenuItems items = itemsOf(drives);
        showMenuWindow(console, window, items, "", "");
        EXPECT_EQ(window.choice, test.choice);
        EXPECT_TRUE(console.script.empty());
        EXPECT_TRUE(onlyHighlighted(console.screen, items, 4, 10, test.choice));
        EXPECT_FALSE(console.mouseReported);  // only while the window waits
    }
}

TEST(MenuWindow, InitialHighlightStandsBeforeTheFirstKey) {
    // The key script is empty: the window is left waiting for its first key.
    TestConsole console = backdropConsole();
    MenuWindow window = windowAt(4, 10, 4);
    const MenuItems items = itemsOf(fiveItems);
    EXPECT_THROW(showMenuWindow(console, window, items, "", ""), KeyScriptExhausted);
    EXPECT_TRUE(onlyHighlighted(console.screen, items, 4, 10, 4));
}

TEST(MenuWindow, EdgeTypesGiveTheirCharacters) {
    struct EdgeCase {
        int16_t edgeType;
        std::string top, item, bottom;
    };
    const std::vector<EdgeCase> cases{
        {0, "      ", "  ab  ", "      "},
        {1, "\xDA\xC4\xC4\xC4\xC4\xBF", "\xB3 ab \xB3", "\xC0\xC4\xC4\xC4\xC4\xD9"},
        {2, "\xC9\xCD\xCD\xCD\xCD\xBB", "\xBA ab \xBA", "\xC8\xCD\xCD\xCD\xCD\xBC"},
    };
    for (const EdgeCase& test : cases) {
        SCOPED_TRACE("edge type " + std::to_string(test.edgeType));
        TestConsole console = backdropConsole();
        MenuWindow window = windowAt(2, 3);
        window.kind = 0;  // draw only
        window.edgeType = test.edgeType;
        showMenuWindow(console, window, itemsOf({"ab"}), "", "");
        EXPECT_EQ(rowBytes(console.screen, 2).substr(2, 6), test.top);
        EXPECT_EQ(rowBytes(console.screen, 3).substr(2, 6), test.item);
        EXPECT_EQ(rowBytes(console.screen, 4).substr(2, 6), test.bottom);
        EXPECT_EQ(window.choice, 0);
    }
}

TEST(MenuWindow, WindowsTouchingTheScreenEdgesAreDrawn) {
    // Five items of 35 characters: at row 19 the bottom edge is on row 25; at column 42 the
    // right edge is in column 80.
    TestConsole console = backdropConsole();
    MenuWindow window = windowAt(19, 42);
    window.kind = 0;
    showMenuWindow(console, window, locationItems(), "", menuFooter);
    EXPECT_TRUE(cellsAre(console.screen, 19, 42, "\xC9", frameColours));
    EXPECT_TRUE(cellsAre(console.screen, 19, 80, "\xBB", frameColours));
    EXPECT_TRUE(cellsAre(console.screen, 25, 80, "\xBC", frameColours));
    EXPECT_TRUE(cellsAre(console.screen, 25, 44, menuFooter, footerColours));
    // Drawing in the last column and on row 25 scrolls nothing.
    EXPECT_EQ(rowText(console.screen, 1), std::string(80, '.'));
    EXPECT_EQ(rowText(console.screen, 18), std::string(80, '.'));
}

TEST(MenuWindow, TitleAndFooterPastTheScreenEdgesAreCut) {
    TestConsole console = backdropConsole();
    // A window in columns 1 to 8 with a 100-character title: it would start in column -45.
    std::string longTitle;
    for (int index = 0; index < 100; ++index) {
        longTitle.push_back(static_cast<char>('A' + index % 26));
    }
    MenuWindow left = windowAt(1, 1);
    left.kind = 0;
    showMenuWindow(console, left, itemsOf({"abcd"}), longTitle, "");
    EXPECT_TRUE(cellsAre(console.screen, 1, 1, longTitle.substr(46), titleColours));
    EXPECT_EQ(rowText(console.screen, 1).substr(54), std::string(26, '.'));
    EXPECT_EQ(rowText(console.screen, 2).substr(8), std::string(72, '.'));

    // A window in columns 70 to 79 with a 30-character footer: it would run to column 89.
    const std::string longFooter = "012345678901234567890123456789";
    MenuWindow right = windowAt(10, 70);
    right.kind = 0;
    showMenuWindow(console, right, itemsOf({"abcdef"}), "", longFooter);
    EXPECT_TRUE(cellsAre(console.screen, 12, 60, longFooter.substr(0, 21), footerColours));
    EXPECT_EQ(rowText(console.screen, 13), std::string(80, '.'));
}

struct EndingCase {
    const char* name;
    MenuItems items;
    int16_t topRow, leftColumn, edgeType;
    std::string_view message;
    bool drawnFirst;
};

void PrintTo(const EndingCase& test, std::ostream* out) {
    *out << test.name;
}

class MenuEnding : public ::testing::TestWithParam<EndingCase> {};

TEST_P(MenuEnding, WritesItsMessageAtTheCursorAndStops) {
    const EndingCase& test = GetParam();
    TestConsole console = backdropConsole({keyEnter});
    const ScreenModel before = console.screen;
    MenuWindow window = windowAt(test.topRow, test.leftColumn);
    window.edgeType = test.edgeType;
    try {
        showMenuWindow(console, window, test.items, "", "");
        FAIL() << "no error";
    } catch (const WindowError& error) {
        EXPECT_EQ(error.what(), std::string(test.message));
    }
    EXPECT_EQ(console.keysRead, 0);
    if (!test.drawnFirst) {
        // The message stands at the cursor (row 3, column 5) in the colours in force, then a
        // line end; nothing else on the screen changed.
        EXPECT_TRUE(cellsAre(console.screen, 3, 5, test.message, screenColours));
        EXPECT_EQ(cursorRow(console), 4);
        EXPECT_EQ(cursorColumn(console), 1);
        for (int row = 1; row <= screenRows; ++row) {
            if (row != 3) {
                EXPECT_EQ(rowBytes(console.screen, row), rowBytes(before, row)) << "row " << row;
            }
        }
    } else {
        // The window (rows 5 to 8, columns 10 to 17) is on the screen; the message follows
        // where the drawing left the cursor, after the bottom edge, in the frame colours.
        EXPECT_TRUE(cellsAre(console.screen, 5, 10, "\xC9", frameColours));
        EXPECT_TRUE(cellsAre(console.screen, 8, 10, "\xC8", frameColours));
        EXPECT_TRUE(cellsAre(console.screen, 8, 17, "\xBC", frameColours));
        EXPECT_TRUE(cellsAre(console.screen, 8, 18, test.message, frameColours));
        EXPECT_EQ(cursorRow(console), 9);
        EXPECT_EQ(cursorColumn(console), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Endings, MenuEnding,
    ::testing::Values(
        EndingCase{"NumberedFromZero", MenuItems{0, {"a", "b"}}, 5, 10, 2, windowErrorDimensions,
                   false},
        EndingCase{"NoItems", MenuItems{1, {}}, 5, 10, 2, windowErrorDimensions, false},
        // The list is checked before the position.
        EndingCase{"NoItemsOffScreen", MenuItems{1, {}}, 0, 0, 9, windowErrorDimensions, false},
        EndingCase{"BottomOnRow26", locationItems(), 20, 20, 2, windowErrorOffScreen, false},
        EndingCase{"TopRowZero", locationItems(), 0, 20, 2, windowErrorOffScreen, false},
        EndingCase{"LeftColumnZero", locationItems(), 5, 0, 2, windowErrorOffScreen, false},
        EndingCase{"RightEdgeInColumn81", locationItems(), 5, 43, 2, windowErrorOffScreen, false},
        EndingCase{"ItemWiderThanTheScreen", itemsOf({std::string(300, 'x')}), 5, 1, 2,
                   windowErrorOffScreen, false},
        // The position is checked before the edge type.
        EndingCase{"OffScreenWithBadEdge", locationItems(), 20, 20, 3, windowErrorOffScreen, false},
        EndingCase{"EdgeTypeThree", locationItems(), 5, 20, 3, windowErrorEdgeType, false},
        EndingCase{"EdgeTypeNegative", locationItems(), 5, 20, -1, windowErrorEdgeType, false},
        EndingCase{"ItemOfBlanksOnly", itemsOf({"Save", "    "}), 5, 10, 2,
                   windowErrorNoUniqueCharacter, true},
        EndingCase{"ItemRunsOutOfCharacters", itemsOf({"abcd", "a"}), 5, 10, 2,
                   windowErrorNoUniqueCharacter, true},
        EndingCase{"EmptyItem", itemsOf({"abcd", ""}), 5, 10, 2, windowErrorNoUniqueCharacter,
                   true}),
    [](const ::testing::TestParamInfo<EndingCase>& testCase) { return testCase.param.name; });

TEST(MenuWindow, NoUniqueCharacterOnlyMattersWhenChoosing) {
    TestConsole console = backdropConsole();
    MenuWindow window = windowAt(5, 10);
    window.kind = 0;
    showMenuWindow(console, window, itemsOf({"ab", "a"}), "", "");
    EXPECT_EQ(window.choice, 0);
}

TEST(MenuWindow, BlanksInsideTheTextCanBeSelectionCharacters) {
    // "A B" takes A; "AB" takes B; "A  B" finds A and B taken and takes the blank.
    TestConsole console = backdropConsole({' '});
    MenuWindow window = windowAt(5, 10);
    showMenuWindow(console, window, itemsOf({"A B", "AB", "A  B"}), "", "");
    EXPECT_EQ(window.choice, 3);
}

}  // namespace
}  // namespace kinfolio
