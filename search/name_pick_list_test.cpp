// The pick list of the search form, driven by the keys a user types: F3 over a name or place
// field, the rows shown, scrolling, Enter and Esc, and the search that follows.

#include "search/name_pick_list.h"

#include <gtest/gtest.h>

#include "search/search_test_fixture.h"
#include "tests/support/screen_assertions.h"
#include "ui/key_codes.h"

namespace kinfolio {
namespace {

// The menus' window: double edge, yellow frame on grey, black items, white highlight on black.
MenuWindow menuWindow() {
    MenuWindow window;
    window.edgeType = edgeDoubleLine;
    window.frameColours = {14, 7};
    window.itemColours = {0, 7};
    window.highlightColours = {15, 0};
    window.titleColours = {14, 7};
    window.footerColours = {14, 7};
    return window;
}

struct PickListSearch {
    explicit PickListSearch(const FamilyDatabase& people) : database(people) {}

    int32_t run(const std::vector<int>& keys) {
        console.addKeys(keys);
        const MenuWindow window = menuWindow();
        PickListContext context{storedNames, window};
        int32_t result = 0;
        try {
            const SearchResult found = searchIndividual(
                console, database.databaseDir, normalTestColours, messageTestColours, &context);
            result = searchNumber(found);
            record = found.individual;
        } catch (const KeyScriptExhausted&) {
            ADD_FAILURE() << "the search still waits for a key";
        }
        return result;
    }

    TestDatabase database;
    NameIndex storedNames;
    RecordingConsole console;
    IndividualRecord record;
};

FamilyDatabase soundAlikePeople() {
    FamilyDatabase people = searchPeople();
    people.people.push_back(testPerson("Tom", "Smyth"));
    people.people.push_back(testPerson("Hans", "Schmidt"));
    people.people.push_back(testPerson("Ida", "Goldsmith", 'F'));
    return people;
}

// Rows 1 to 25 of two screens that differ only in the listed rows.
void expectSameRowsExcept(const ScreenModel& a, const ScreenModel& b, std::vector<int> rows) {
    for (int row = 1; row <= screenRows; ++row) {
        if (std::find(rows.begin(), rows.end(), row) != rows.end()) {
            continue;
        }
        for (int column = 1; column <= screenColumns; ++column) {
            EXPECT_EQ(cellAt(a, row, column), cellAt(b, row, column))
                << "row " << row << " column " << column;
        }
    }
}

TEST(NamePickList, ShowsStoredNamesLikeTheTypedOneAndPutsTheChosenOneIntoTheField) {
    PickListSearch search(soundAlikePeople());
    // "Smyth", F3, down to the third row, Enter, then F1 and the first Smith is the match.
    const int32_t result =
        search.run(keyScript({"Smyth", keyF3, keyDown, keyDown, keyEnter, keyF1, "y"}));
    EXPECT_EQ(result, 2);
    const std::vector<ScreenModel>& seen = search.console.waits;
    ASSERT_EQ(seen.size(), 11u);

    // The window below the Surname field, in the menus' frame and colours: the text, then how it
    // is like the typed one, the same text first and then the sound-alike ones in name order.
    expectGoldenScreen("search_pick_list_open.txt", seen[6]);
    EXPECT_TRUE(cellsAre(seen[6], 5, 10, "Smyth              same       ", {15, 0}));
    EXPECT_TRUE(cellsAre(seen[6], 6, 10, "Schmidt            sounds like", {0, 7}));
    EXPECT_TRUE(cellsAre(seen[6], 7, 10, "Smith              sounds like", {0, 7}));
    EXPECT_TRUE(cellsAre(seen[8], 7, 10, "Smith              sounds like", {15, 0}));
    EXPECT_NE(rowText(seen[8], 8).find(" 3 of 3 "), std::string::npos);

    // Back on the form: only the field's text changed.
    EXPECT_TRUE(cellsAre(seen[9], 3, 10, "Smith", normalTestColours));
    expectSameRowsExcept(seen[9], seen[5], {3});
    EXPECT_EQ(seen[9].cursorRow, 3);
    EXPECT_EQ(seen[9].cursorColumn, 10);
    EXPECT_FALSE(search.storedNames.names.empty());  // kept for the next F3
}

TEST(NamePickList, ScrollsLongListsAndEscLeavesTheFieldAsItWas) {
    FamilyDatabase people;
    for (int i = 1; i <= 25; ++i) {
        people.people.push_back(
            testPerson("Ann", "Berg" + std::string(1, static_cast<char>('A' + i))));
    }
    PickListSearch search(people);
    const int32_t result = search.run(keyScript({"berg", keyF3, keyPageDown, keyEnd, keyPageUp,
                                                 keyUp, keyHome, keyDown, keyEscape, keyF2, "y"}));
    EXPECT_EQ(result, -1);
    const std::vector<ScreenModel>& seen = search.console.waits;
    ASSERT_EQ(seen.size(), 14u);

    const int bottom = 4 + pickListRows + 1;
    const std::vector<std::pair<std::string, std::string>> steps = {
        {" 1 of 25 ", "BergB"},  {" 11 of 25 ", "BergL"}, {" 25 of 25 ", "BergZ"},
        {" 15 of 25 ", "BergP"}, {" 14 of 25 ", "BergO"}, {" 1 of 25 ", "BergB"},
        {" 2 of 25 ", "BergC"},
    };
    for (size_t step = 0; step < steps.size(); ++step) {
        const ScreenModel& screen = seen[5 + step];
        EXPECT_NE(rowText(screen, bottom).find(steps[step].first), std::string::npos) << step;
        // The highlighted row holds the name the footer counts to.
        bool found = false;
        for (int row = 5; row < bottom; ++row) {
            if (cellsAre(screen, row, 10, steps[step].second, {15, 0})) {
                found = true;
            }
        }
        EXPECT_TRUE(found) << steps[step].second;
    }
    // After End the last ten names are shown, the last one on the last row.
    EXPECT_TRUE(cellsAre(seen[7], 5, 10, "BergQ", {0, 7}));
    EXPECT_TRUE(cellsAre(seen[7], bottom - 1, 10, "BergZ", {15, 0}));

    // Esc: the form exactly as it was before F3, the typed text still in the field.
    EXPECT_EQ(screenPicture(seen[12]), screenPicture(seen[4]));
    EXPECT_TRUE(cellsAre(seen[12], 3, 10, "berg", normalTestColours));
}

TEST(NamePickList, OpensOverPlaceFieldsAndSaysWhenNoNameIsLikeIt) {
    PickListSearch search(soundAlikePeople());
    const int32_t result =
        search.run(keyScript({"Xyz", keyF3, 'q', keyBackspace, keyBackspace, keyBackspace, keyDown,
                              keyDown, keyF3, keyDown, "spr", keyF3, keyEnter, keyF1, "y"}));
    EXPECT_EQ(result, 2);  // John Smith, born in Springfield
    const std::vector<ScreenModel>& seen = search.console.waits;
    ASSERT_EQ(seen.size(), 19u);

    EXPECT_TRUE(cellsAre(seen[4], 5, 10, "No stored name is like it.", {0, 7}));
    EXPECT_EQ(screenPicture(seen[5]), screenPicture(seen[3]));
    // F3 in a date field beeps, as every key the editor does not use.
    EXPECT_EQ(search.console.beeps, 1);
    // The place window below Place1 of the birth.
    EXPECT_TRUE(cellsAre(seen[16], 9, 9, "Springfield        begins", {15, 0}));
    EXPECT_TRUE(cellsAre(seen[17], 7, 9, "Springfield", normalTestColours));
}

}  // namespace
}  // namespace kinfolio
