// Scrolling back through a worksheet on the screen at its closing "Hit <Enter>": the rows the
// keys show are the worksheet's own lines, as the file of the same worksheet holds them.

#include "app/worksheet_scroll.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "app/flow_test_fixture.h"
#include "base/text.h"
#include "tests/support/worksheet_fixtures.h"

namespace kinfolio {
namespace {

using namespace flowtest;

// A man with one wife and many children: a worksheet far longer than the screen. Every line is
// shorter than a row, so each line of the file is one row of the screen.
FamilyDatabase largeFamily(int children) {
    const std::array<std::string, 4> salem = {"Salem", "Essex", "MA", "USA"};
    FamilyDatabase database;
    PersonEntry adam = testPerson("Adam", "Long", 'M');
    adam.birth = adam.christening = adam.death = adam.burial = event(testDate(5, 1, 1850), salem);
    database.people = {adam, testPerson("Eve", "Wide", 'F')};
    FamilyEntry family{
        .husband = 1, .wife = 2, .children = {}, .date = testDate(1, 6, 1875), .place = salem};
    for (int child = 1; child <= children; ++child) {
        PersonEntry person = testPerson("Child" + std::to_string(child), "Long", 'F');
        person.birth = event(testDate(3, 4, 1880), salem);
        database.people.push_back(person);
        family.children.push_back(static_cast<int32_t>(database.people.size()));
    }
    database.families = {family};
    return database;
}

// The lines of the worksheet in the file, without their CR LF.
std::vector<std::string> fileLines(const std::string& databaseDir) {
    return linesOf(worksheetFile(databaseDir, 1, true));
}

// Rows 1 to 23 of the screen as the worksheet's lines from the first one given.
void expectLinesFrom(const ScreenModel& screen, const std::vector<std::string>& lines, int first) {
    for (int row = 1; row <= worksheetViewRows; ++row) {
        const size_t index = static_cast<size_t>(first + row - 1);
        EXPECT_EQ(rowText(screen, row),
                  index < lines.size() ? trimTrailingBlanks(lines[index]) : "")
            << "row " << row << ", line " << index;
    }
    EXPECT_EQ(textAt(screen, 24, 30, 11), "Hit <Enter>");
}

struct ScrollRun {
    explicit ScrollRun(const FamilyDatabase& family) : database(family) {
        openDatabaseKeys(run.console, database.directory.path);
        chooseRinKeys(run.console, 1);
        run.console.addKeys({'1', keyEnter});
    }
    // The screens at the closing prompt: before the first key, then after each key.
    std::vector<ScreenModel> promptScreens() const {
        std::vector<ScreenModel> screens;
        for (const ScreenModel& screen : run.console.waits) {
            if (textAt(screen, 24, 30, 11) == "Hit <Enter>") {
                screens.push_back(screen);
            }
        }
        return screens;
    }
    TestDatabase database;
    FlowRun run;
};

TEST(WorksheetScroll, KeysMoveRowsOneTo23OverTheWholeWorksheet) {
    ScrollRun scroll(largeFamily(40));
    const std::vector<std::string> lines = fileLines(scroll.database.databaseDir);
    ASSERT_GT(lines.size(), 93u);  // the last PgDn stops short of a full page
    // The worksheet ends with a line end: the screen shows its last 23 lines above the prompt.
    const int shown = static_cast<int>(lines.size()) + 1 - scrollingRows;
    const int last = static_cast<int>(lines.size()) - worksheetViewRows;
    const struct {
        int key;
        int first;  // the worksheet line on row 1 afterwards
    } steps[] = {
        {keyHome, 0},      {keyUp, 0},        {keyPageDown, 23},   {keyDown, 24},
        {keyPageDown, 47}, {keyPageDown, 70}, {keyPageDown, last}, {keyPageUp, last - 23},
        {keyEnd, last},    {keyDown, last},   {keyHome, 0},        {keyEnd, last},
    };
    for (const auto& step : steps) {
        scroll.run.console.addKeys({step.key});
    }
    scroll.run.console.addKeys({'x', '0'});
    EXPECT_EQ(scroll.run.run(), 0);
    EXPECT_TRUE(scroll.run.console.script.empty());

    const std::vector<ScreenModel> screens = scroll.promptScreens();
    ASSERT_EQ(screens.size(), std::size(steps) + 1);
    expectLinesFrom(screens[0], lines, shown);
    EXPECT_EQ(shown, last);  // End shows the screen as the worksheet left it
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE("after key " + std::to_string(i + 1));
        expectLinesFrom(screens[i + 1], lines, steps[i].first);
        EXPECT_EQ(coloursAt(screens[i + 1], 1, 1), coloursAt(screens[0], 1, 1));
    }
    // Any other key goes on as always: the screen cleared, then the identify menu.
    const ScreenModel* menu = waitShowing(scroll.run.console, 10, "Identify Starting Individual");
    ASSERT_NE(menu, nullptr);
}

// Until a scrolling key comes the screen is as the worksheet left it; a worksheet that fits on
// the screen does not move at all.
TEST(WorksheetScroll, ShortWorksheetStaysWhereItIs) {
    ScrollRun scroll(largeFamily(2));
    scroll.run.console.addKeys({keyPageUp, keyEnd, keyDown, keyEnter, '0'});
    EXPECT_EQ(scroll.run.run(), 0);
    const std::vector<ScreenModel> screens = scroll.promptScreens();
    ASSERT_EQ(screens.size(), 4u);
    const std::vector<std::string> lines = fileLines(scroll.database.databaseDir);
    ASSERT_LT(lines.size(), 23u);
    for (const ScreenModel& screen : screens) {
        expectLinesFrom(screen, lines, 0);
        EXPECT_EQ(screen.cells, screens[0].cells);
    }
}

}  // namespace
}  // namespace kinfolio
