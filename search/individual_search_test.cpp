/*
 * Runs whole individual searches from scripted keys against small test databases and checks the
 * results and what the user would have seen. One table of cases covers criteria, answers and
 * header counts, another the entries that the form refuses, and single tests look at prompts,
 * colours, quitting and a missing file. The console gets its keys first, then the search runs to
 * its end, and the checks read the screens recorded at the waits for a key. Since each wait takes
 * one key, the index of a wait is the position of its key in the script.
 */
#include "search/individual_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "search/search_form.h"
#include "search/search_test_fixture.h"
#include "ui/key_codes.h"

namespace kinfolio {
namespace {

// The answers in capitals; several cases give 'n' and 'y' instead, so both forms are seen to be
// accepted.
constexpr int no = 'N';
constexpr int yes = 'Y';

// Stores a count into the header of INDIV2.DAT the way the writer stores it.
void storeIndividualCount(DatabaseImage& image, long count) {
    // The format gives one blank and the number right-justified in ten places, 11 characters in
    // all, so 3 becomes ten blanks and a 3. The ten digits of 2147483647 still fit. Only these 11
    // bytes are copied, without the closing null, so the rest of the header stays as the writer
    // made it.
    char digits[16];
    std::snprintf(digits, sizeof digits, " %10ld", count);
    std::copy_n(digits, 11, image.individuals.begin());
}

// One scripted search with its expected outcome. The keys must cover every wait up to the end of
// the search, including both answers to a declined match.
struct SearchCase {
    const char* name;
    std::vector<int> keys;
    // The confirmed RIN, 0 when the scan ends without a confirmed match, or -1 when the user gives
    // up.
    int32_t result;
    // The RINs put to the user, in the order of the match prompts, whether confirmed or declined.
    std::vector<int> offered;
    std::optional<long> headerCount = std::nullopt;  // stored over the writer's count
};

// GoogleTest finds this overload through the namespace of SearchCase and prints the name of a
// failing case; without it the report would show the raw bytes of the struct.
void PrintTo(const SearchCase& c, std::ostream* os) {
    *os << c.name;
}

// A declined match takes two keys, N to the match and Y to go on, so three declined Smiths need
// six keys after F1 and the scan then ends with 0. In the corrected name, q clears the not-found
// message and the i typed two places in replaces the y, which turns smyth into smith. With a
// header count of 3 the Smith at RIN 4 is out of reach; with a count of 10 the empty form also
// matches RINs 9 and 10, which have no record.
const std::vector<SearchCase> searchCases = {
    {"a surname offers its three bearers in RIN order; all declined gives 0",
     keyScript({"smith", keyF1, no, yes, no, yes, no, yes}),
     0,
     {2, 4, 7}},
    {"N then Y walks on to the next match, y accepts it",
     keyScript({"SMITH", keyF1, 'n', 'y', 'y'}),
     4,
     {2, 4}},
    {"N at the continue prompt abandons the search",
     keyScript({"Smith", keyF1, no, yes, no, no}),
     -1,
     {2, 4}},
    {"an empty form offers RIN 1 first, a deleted record too", keyScript({keyF1, yes}), 1, {1}},
    {"an empty form offers everyone in turn",
     keyScript({keyF1, no, yes, no, yes, no, yes, no, yes, no, yes, no, yes, no, yes, no, yes}),
     0,
     {1, 2, 3, 4, 5, 6, 7, 8}},
    {"a given name is compared with given1 only",
     keyScript({keyTab, "mary", keyF1, no, yes, no, yes}),
     0,
     {3, 4}},
    {"m is taken as M",
     keyScript({keyTab, keyTab, "m", keyF1, no, yes, no, yes, no, yes, no, yes}),
     0,
     {2, 5, 6, 8}},
    {"f is taken as F",
     keyScript({keyTab, keyTab, "f", keyF1, no, yes, no, yes, no, yes}),
     0,
     {3, 4, 7}},
    {"a digit as Sex is accepted and matches nobody",
     keyScript({keyTab, keyTab, "1", keyF1}),
     0,
     {}},
    {"two criteria must both agree", keyScript({"smith", keyTab, "mary", keyF1, yes}), 4, {4}},
    {"an accented surname typed as its code page 437 codes",
     keyScript({"m", 129, "ller", keyF1, yes}),
     5,
     {5}},
    {"a blank inside a name counts", keyScript({"vandyke", keyF1, yes}), 8, {8}},
    {"a name with a blank", keyScript({"VAN DYKE", keyF1, yes}), 6, {6}},
    {"an exact date matches the stored date",
     keyScript({keyDown, keyDown, "12 jan 1900", keyF1, yes}),
     2,
     {2}},
    {"ABT does not match an exact stored date",
     keyScript({keyDown, keyDown, "ABT 12 JAN 1900", keyF1}),
     0,
     {}},
    {"a year alone with its qualifier",
     keyScript({keyDown, keyDown, "abt 1902", keyF1, yes}),
     4,
     {4}},
    {"a place matches only at its own level",
     keyScript({keyDown, keyDown, keyDown, "Illinois", keyF1}),
     0,
     {}},
    {"a place at its level",
     keyScript({keyDown, keyDown, keyDown, keyDown, "Illinois", keyF1, no, yes, no, yes}),
     0,
     {2, 4}},
    {"a name not in the store, corrected in place",
     keyScript({"smyth", keyF1, 'q', keyInsert, keyRight, keyRight, "i", keyF1, yes}),
     2,
     {2}},
    {"F2 and Y quit at once", keyScript({"smith", keyF2, 'x', 'y'}), -1, {}},
    {"F2 and N go back to the form; F1 searches what it shows",
     keyScript({keyTab, "Mary", keyF2, 'n', keyF1, no, yes, no, yes}),
     0,
     {3, 4}},
    // The scan takes the count from the header, whatever the file holds.
    {"a count below the records stored", keyScript({"smith", keyF1, 'n', 'y'}), 0, {2}, 3},
    {"records past the end read as empty individuals",
     keyScript({keyF1, 'n', 'y', 'n', 'y', 'n', 'y', 'n', 'y', 'n',
                'y',   'n', 'y', 'n', 'y', 'n', 'y', 'n', 'y', 'y'}),
     10,
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
     10},
    {"a huge count past the end of the file",
     keyScript({"smith", keyF1, 'n', 'y', 'n', 'y', 'n', 'y'}),
     0,
     {2, 4, 7},
     2147483647L},
};

class IndividualSearchCases : public ::testing::TestWithParam<SearchCase> {};

// The result, the RINs offered in turn and the individual the search hands back.
TEST_P(IndividualSearchCases, ScansInRinOrderAndConfirmsEachMatch) {
    const SearchCase& c = GetParam();
    DatabaseImage image = buildDatabaseImage(searchPeople());
    // The count has to be changed in the image before the database is made from it.
    if (c.headerCount) {
        storeIndividualCount(image, *c.headerCount);
    }
    const TestDatabase db(image);
    RecordingConsole console;
    console.addKeys(c.keys);
    IndividualRecord record;
    EXPECT_EQ(runSearch(console, db.databaseDir, record), c.result);
    EXPECT_EQ(offeredRins(console), c.offered);
    // A record is compared only after a confirmed match; for 0 and -1 these cases say nothing
    // about its contents.
    if (c.result > 0) {
        EXPECT_EQ(record, imageIndividual(db.image, c.result));
    }
}

// GoogleTest wants a unique name of letters, digits and underscores for each case, so two
// descriptions that differ only in punctuation would clash. A run of other characters becomes one
// underscore: "next match, y accepts" gives next_match_y_accepts.
INSTANTIATE_TEST_SUITE_P(IndividualSearch, IndividualSearchCases, ::testing::ValuesIn(searchCases),
                         [](const ::testing::TestParamInfo<SearchCase>& param) {
                             std::string name;
                             for (const char c : std::string_view(param.param.name)) {
                                 // The cast is needed because isalnum is undefined for a negative
                                 // char.
                                 if (std::isalnum(static_cast<unsigned char>(c))) {
                                     name += c;
                                 } else if (!name.empty() && name.back() != '_') {
                                     name += '_';
                                 }
                             }
                             return name;
                         });

// The prompts of a declined match: the continue question replaces the match question, and its
// answer Y stays on the screen while the scan goes on.
TEST(IndividualSearch, DeclinedMatchAsksToContinue) {
    const TestDatabase db(searchPeople());
    RecordingConsole console;
    // Eleven keys make eleven waits: 0 to 4 take the letters of jones, 5 takes F1, 6 to 8 the
    // match question and 9 and 10 the continue question.
    console.addKeys(keyScript({"jones", keyF1, 'x', keyF2, no, keyEnter, yes}));
    IndividualRecord record;
    EXPECT_EQ(runSearch(console, db.databaseDir, record), 0);

    const std::vector<std::string> prompts = rowAtEveryWait(console, 23);
    ASSERT_EQ(prompts.size(), 11U);
    EXPECT_EQ(prompts[6], "RIN = 3  Is this the match? (Y/N)");
    EXPECT_EQ(prompts[8], "RIN = 3  Is this the match? (Y/N)");  // x and F2 are no answer
    EXPECT_EQ(prompts[9], "Continue with the search? (Y/N)");
    // Enter is no answer here either, so the question still stands when Y is read.
    EXPECT_EQ(prompts[10], "Continue with the search? (Y/N)");
    const ScreenModel& screen = console.screen;
    EXPECT_EQ(rowText(screen, 23), "Continue with the search? (Y/N) Y");
    // The question is 31 characters long, so its closing bracket is in column 31 in the message
    // colours. The answer follows after one blank in the normal colours, and column 40 shows that
    // the rest of the row has them too.
    EXPECT_EQ(cellAt(screen, 23, 31), (ScreenCell{')', 14, 4}));
    EXPECT_EQ(cellAt(screen, 23, 33), (ScreenCell{'Y', 7, 1}));
    EXPECT_EQ(cellAt(screen, 23, 40), (ScreenCell{' ', 7, 1}));
}

// One entry that the form must refuse, with the keys that lead to the field, the text typed there
// and the keys that try to leave it.
struct RefusedCase {
    const char* name;
    std::vector<int> reachField;
    const char* text;
    std::vector<int> leavingKeys;
    std::string message;  // empty: refused without a message
    // The number of the field the user must be back in, as searchField takes it.
    int field;
    const char* shown = nullptr;  // the field's text when the user is back in it; null: as typed
};

// Defined ahead of the table because objects at namespace scope are initialised in the order of
// the file, and the table copies this text while it is being built.
const std::string notFound = "Name not found in NAME2.DAT.  Hit <Enter>";

// The leaving keys vary because each way out of a field must run the check. Shift-Tab from Surname
// goes round to the last field, 26. In the final case F2 and N leave the unknown Maria in Given1
// unchecked; F1 then finds it and puts the user in field 2, although declining to quit had led
// back to Surname.
const std::vector<RefusedCase> refusedCases = {
    {"a surname not in the store", {}, "SMYTH", {keyF1}, notFound, 1},
    {"the beginning of a stored name", {}, "SMIT", {keyEnter}, notFound, 1},
    {"a leading blank", {}, " SMITH", {keyTab}, notFound, 1},
    {"a burial place not in the store", {keyShiftTab}, "Paris", {keyUp}, notFound, 26},
    {"a Sex letter other than M and F, shown as checked",
     {keyTab, keyTab},
     "x",
     {keyF1},
     "",
     3,
     "X"},
    {"a date without a usable date",
     {keyDown, keyDown},
     "abt",
     {keyDown},
     "Date not understood.  Hit <Enter>",
     7},
    {"a name left by F2, searched after N", {keyTab}, "Maria", {keyF2, 'n', keyF1}, notFound, 2},
};

// A refused entry keeps the user in the field with the text as typed (a Sex letter upper-cased);
// the message, if any, waits for a key and is then cleared. The scan never starts.
TEST(IndividualSearch, RefusedEntryKeepsTheUserInTheField) {
    const TestDatabase db(searchPeople());
    for (const RefusedCase& c : refusedCases) {
        // A new console for each case keeps the waits and beeps of one case out of the next.
        RecordingConsole console;
        console.addKeys(c.reachField);
        console.addKeys(keyScript({c.text}));
        console.addKeys(c.leavingKeys);
        const bool hasMessage = !c.message.empty();
        if (hasMessage) {
            // The key that clears the message must not reach the field as well: without a pick
            // list F3 would beep there, and the count of beeps below would show it.
            console.addKeys({keyF3});
        }
        console.addKeys({keyF2, yes});
        IndividualRecord record;
        EXPECT_EQ(runSearch(console, db.databaseDir, record), -1) << c.name;

        // The script ends with F2 and Y, so the last wait but one shows the form as the user finds
        // it after the refusal, and the wait before that one shows the message.
        const size_t quitKey = console.waits.size() - 2;
        const ScreenModel& back = console.waits[quitKey];
        const SearchField& field = searchField(c.field);
        if (hasMessage) {
            EXPECT_EQ(rowText(console.waits[quitKey - 1], 23), c.message) << c.name;
        }
        EXPECT_EQ(rowText(back, 23), "") << c.name;
        EXPECT_EQ(back.cursorRow, field.row) << c.name;
        EXPECT_EQ(back.cursorColumn, field.column) << c.name;
        const std::string_view shown = c.shown != nullptr ? c.shown : c.text;
        // Columns count from 1 and the row's bytes from 0, hence the 1 taken off. The comparison
        // covers the length of the text, so a leading blank must still be there.
        EXPECT_EQ(
            rowBytes(back, field.row).substr(static_cast<size_t>(field.column - 1), shown.size()),
            shown)
            << c.name;
        EXPECT_EQ(console.beeps, 0) << c.name;
        // The scan announces itself on row 23, so this text at any wait would mean that the
        // refused entry had been searched for.
        for (const std::string& row : rowAtEveryWait(console, 23)) {
            EXPECT_NE(row, "Searching ...") << c.name;
        }
    }
}

// The third Tab puts mary into Given2, so the user quits from a field other than Surname and the
// return to Surname can be told from simply staying put.
TEST(IndividualSearch, DeclinedQuitReturnsToSurnameWithTheTextsKept) {
    const TestDatabase db(searchPeople());
    RecordingConsole console;
    console.addKeys(
        keyScript({"smith", keyTab, keyTab, keyTab, "mary", keyF2, 'q', 'n', keyF3, keyF2, 'y'}));
    IndividualRecord record;
    EXPECT_EQ(runSearch(console, db.databaseDir, record), -1);

    const std::vector<std::string> prompts = rowAtEveryWait(console, 23);
    // Five letters, three Tabs, four letters and six further keys make 18 waits. F2 is taken at
    // wait 12, q at 13 and n at 14, so wait 15 is the first one back in the form.
    ASSERT_EQ(prompts.size(), 18U);
    EXPECT_EQ(prompts[13], "Are you sure? (Y/N)");
    EXPECT_EQ(prompts[14], "Are you sure? (Y/N)");  // q is no answer: asked again
    const ScreenModel& back = console.waits[15];
    EXPECT_EQ(rowText(back, 23), "");
    EXPECT_EQ(back.cursorRow, 3);
    EXPECT_EQ(back.cursorColumn, 10);
    EXPECT_EQ(rowText(back, 3), "Surname: smith             Given1:                   Sex:");
    EXPECT_EQ(rowText(back, 4), "Given2: mary               Given3:                   Title:");
}

TEST(IndividualSearch, FormShowsTheKeyLegendInMessageColours) {
    RecordingConsole console;
    console.addKeys({keyF2, yes});
    IndividualRecord record;
    // No database files are prepared, since showing the form and quitting it must work without
    // them.
    runSearch(console, Database("/no/database/"), record);
    const ScreenModel& form = console.waits[0];
    EXPECT_EQ(rowText(form, 25), "F1 - Search   F2 - Quit");
    // The two parts of the legend fill columns 1 to 11 and 15 to 23; the cells checked are the
    // first, one in the gap and the last.
    EXPECT_EQ(cellAt(form, 25, 1), (ScreenCell{'F', 14, 4}));
    EXPECT_EQ(cellAt(form, 25, 12), ScreenCell{});  // between the two keys: as it was
    EXPECT_EQ(cellAt(form, 25, 23), (ScreenCell{'t', 14, 4}));
    EXPECT_EQ(cellAt(form, 3, 10), (ScreenCell{' ', 7, 1}));
}

// Only F1 is scripted, so the search has to return without asking for another key.
TEST(IndividualSearch, ACountOfZeroEndsTheScanAtOnce) {
    const TestDatabase db(FamilyDatabase{});
    RecordingConsole console;
    console.addKeys({keyF1});
    IndividualRecord record;
    EXPECT_EQ(runSearch(console, db.databaseDir, record), 0);
    EXPECT_EQ(rowText(console.screen, 23), "Searching ...");
    // There is no wait after the message, so the search must itself present the screen for the
    // user to see it.
    EXPECT_GE(console.presents, 1);
}

// Only the file of individuals is removed, so smith still passes the check against the name store
// and the failure comes from the scan. It must reach the caller as an error, not as a search
// without a match.
TEST(IndividualSearch, AMissingIndividualsFileIsAFailureOfTheScan) {
    TestDatabase db(searchPeople());
    db.removeFile("INDIV2.DAT");
    RecordingConsole console;
    console.addKeys(keyScript({"smith", keyF1}));
    EXPECT_EQ(errorCodeOf([&] {
                  searchIndividual(console, db.databaseDir, normalTestColours, messageTestColours);
              }),
              ErrorCode::fileNotFound);
}

}  // namespace
}  // namespace kinfolio
