/*
 * Checks the form's layout, the movement between its fields and the screens a search shows. The
 * expected tables are separate copies of searchFields and fieldMoves, so a change of layout or
 * movement has to be made in both places. The layout test reads the label lines as drawn, the
 * movement test asks nextField and also plays the keys through a whole search, and the last test
 * compares recorded screens with golden files.
 */
#include "search/search_form.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "search/search_test_fixture.h"
#include "ui/key_codes.h"

namespace kinfolio {
namespace {

// Leaves out the label, which the test looks for on the drawn screen.
struct ExpectedField {
    int row;
    int column;
    int width;
    FieldKind kind;
};

constexpr FieldKind name = FieldKind::name;
constexpr FieldKind place = FieldKind::place;
constexpr FieldKind date = FieldKind::date;

// The 26 fields in the order Enter visits them.
const std::vector<ExpectedField> expectedFields = {
    {3, 10, 17, name},   {3, 36, 17, name},   {3, 59, 1, FieldKind::sex}, {4, 9, 17, name},
    {4, 36, 17, name},   {4, 61, 17, name},   {6, 13, 17, date},          {7, 9, 17, place},
    {7, 44, 17, place},  {8, 9, 17, place},   {8, 44, 17, place},         {10, 19, 17, date},
    {11, 9, 17, place},  {11, 44, 17, place}, {12, 9, 17, place},         {12, 44, 17, place},
    {14, 13, 17, date},  {15, 9, 17, place},  {15, 44, 17, place},        {16, 9, 17, place},
    {16, 44, 17, place}, {18, 14, 17, date},  {19, 9, 17, place},         {19, 44, 17, place},
    {20, 9, 17, place},  {20, 44, 17, place},
};

TEST(SearchForm, EachFieldStandsTwoColumnsAfterTheColonOfItsLabel) {
    TestConsole console;
    setColours(console, {7, 1});
    drawSearchForm(console);
    // Has to stop the test on failure, as the loop indexes expectedFields by field number.
    ASSERT_EQ(expectedFields.size(), static_cast<size_t>(searchFieldCount));
    for (int number = 1; number <= searchFieldCount; ++number) {
        const SearchField& field = searchField(number);
        const ExpectedField& expected = expectedFields[static_cast<size_t>(number - 1)];
        EXPECT_EQ(field.row, expected.row) << number;
        EXPECT_EQ(field.column, expected.column) << number;
        EXPECT_EQ(field.width, expected.width) << number;
        EXPECT_EQ(field.kind, expected.kind) << number;

        const std::string row = rowBytes(console.screen, field.row);
        // Columns count from 1 and string positions from 0, and a colon and a blank stand before
        // the field. For Surname this is 10 - 3 - 7 = 0, and the 9 characters from there are
        // "Surname: ".
        const size_t labelStart = static_cast<size_t>(field.column) - 3 - field.label.size();
        EXPECT_EQ(row.substr(labelStart, field.label.size() + 2), std::string(field.label) + ": ")
            << number;
        // The whole width must be blank, so that no label reaches into a field: Surname takes
        // columns 10 to 26, and the Given1 label begins at 28.
        EXPECT_EQ(
            row.substr(static_cast<size_t>(field.column - 1), static_cast<size_t>(field.width)),
            std::string(static_cast<size_t>(field.width), ' '))
            << number;
    }
}

// Unlike FieldMoves, a row carries its own field number, so the test does not depend on the order
// of the rows.
struct Moves {
    int field;
    int next;
    int previous;
    int up;
    int down;
};

// The first row reads: from Surname (1), Enter leads to Given1 (2), Shift-Tab to field 26, Up to
// field 25 and Down to Given2 (4).
const std::vector<Moves> expectedMoves = {
    {1, 2, 26, 25, 4},    {2, 3, 1, 26, 5},     {3, 4, 2, 26, 6},     {4, 5, 3, 1, 7},
    {5, 6, 4, 2, 7},      {6, 7, 5, 3, 7},      {7, 8, 6, 4, 8},      {8, 9, 7, 7, 10},
    {9, 10, 8, 7, 11},    {10, 11, 9, 8, 12},   {11, 12, 10, 9, 12},  {12, 13, 11, 10, 13},
    {13, 14, 12, 12, 15}, {14, 15, 13, 12, 16}, {15, 16, 14, 13, 17}, {16, 17, 15, 14, 17},
    {17, 18, 16, 15, 18}, {18, 19, 17, 17, 20}, {19, 20, 18, 17, 21}, {20, 21, 19, 18, 22},
    {21, 22, 20, 19, 22}, {22, 23, 21, 20, 23}, {23, 24, 22, 22, 25}, {24, 25, 23, 22, 26},
    {25, 26, 24, 23, 1},  {26, 1, 25, 24, 1},
};

// The field a key leads to on the screen: reach the field with Tab from Surname, press the key,
// type a Z where the cursor then stands, and quit.
int fieldReachedBy(int from, int key) {
    // Field 1 needs no Tab and field 26 needs 25. The fields passed on the way are empty, and
    // convertName looks nothing up for empty text, so the database directory need not exist.
    RecordingConsole console;
    console.addKeys(std::vector<int>(static_cast<size_t>(from - 1), keyTab));
    // F2 leaves a field without converting it, so the Z is not refused as a name, date or Sex
    // letter.
    console.addKeys({key, 'Z', keyF2, 'Y'});
    IndividualRecord record;
    runSearch(console, Database("/no/database/"), record);
    for (int number = 1; number <= searchFieldCount; ++number) {
        const SearchField& field = searchField(number);
        if (cellAt(console.screen, field.row, field.column).character == 'Z') {
            return number;
        }
    }
    // No field has number 0, so a Z that landed nowhere fails the caller's comparison.
    return 0;
}

TEST(SearchForm, LeavingKeysMoveBetweenFieldsByTheMovementTable) {
    ASSERT_EQ(expectedMoves.size(), static_cast<size_t>(searchFieldCount));
    for (const Moves& moves : expectedMoves) {
        const std::vector<std::tuple<const char*, int, FieldExit, int>> keys = {
            {"Enter", keyEnter, exitNext, moves.next},
            {"Tab", keyTab, exitNext, moves.next},
            {"Shift-Tab", keyShiftTab, exitPrevious, moves.previous},
            {"Up", keyUp, exitUp, moves.up},
            {"Down", keyDown, exitDown, moves.down},
        };
        // nextField checks the table alone; fieldReachedBy also checks that the key gives that
        // exit in a running search.
        for (const auto& [keyName, key, exit, target] : keys) {
            EXPECT_EQ(nextField(moves.field, exit), target) << keyName << " from " << moves.field;
            EXPECT_EQ(fieldReachedBy(moves.field, key), target)
                << keyName << " from " << moves.field;
        }
        EXPECT_EQ(nextField(moves.field, exitSearch), moves.field);
        EXPECT_EQ(nextField(moves.field, exitQuit), moves.field);
    }
}

// The form as the search first shows it, with the key legend, and the match confirmation of an
// individual with every field filled in: characters and colours, cell by cell.
TEST(SearchForm, EntryFormAndAnIndividualShownForConfirmation) {
    FamilyDatabase database;
    PersonEntry person = testPerson("Wilhelmina", "Vanderbilt-Smythe", 'F');
    person.given2 = "Josephine";
    // The hex escape ends at r, which is no hex digit; a letter from a to f there would be taken
    // into the number.
    person.given3 = "M\x84rtha";
    person.title = "Lady";
    person.birth = {testDate(3, 3, 1850, qualifierBefore),
                    {"Springfield", "Sangamon", "Illinois", "USA"}};
    person.christening = {testDate(12, 4, 1850), {"St Mary's", "", "Illinois", ""}};
    person.death = {testDate(1, 12, 1799, qualifierAfter), {"Quincy", "Adams", "", "USA"}};
    // A zero date and no places, so the match screen also covers fields without a value.
    person.burial = {PackedDate{}, {}};
    // The person sought stands second, so the scan has to pass over the first record and return 2.
    database.people = {testPerson("Carl", "Other"), person};
    const TestDatabase db(database);

    RecordingConsole console;
    // These 17 characters fill the Surname field exactly, and the lower-case text has to find the
    // capitalised name.
    console.type("vanderbilt-smythe");
    console.addKeys({keyF1, 'x', 'y'});
    IndividualRecord record;
    EXPECT_EQ(runSearch(console, db.databaseDir, record), 2);
    // One recorded screen for each key: 17 typed characters, F1, x and y. Screen 0 is the form
    // before any key, 18 the match after F1, and 19 the same match after x.
    ASSERT_EQ(console.waits.size(), 20U);
    expectGoldenScreen("search_form_entry.txt", console.waits[0]);
    expectGoldenScreen("search_form_match.txt", console.waits[18]);
    EXPECT_EQ(console.waits[19].cells, console.waits[18].cells);  // a key that is no answer
}

}  // namespace
}  // namespace kinfolio
