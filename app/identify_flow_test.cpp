// Identifying the starting individual end to end: the RIN prompt and its range check, the
// confirmation on the search form, the search, the help screen and the refusal of a deleted
// individual.

#include <gtest/gtest.h>

#include "app/flow_test_fixture.h"
#include "app/main_flow.h"

namespace kinfolio {
namespace {

using namespace flowtest;

class IdentifyFlow : public ::testing::Test {
  protected:
    void SetUp() override { writeFamilyDatabase(folder.path); }

    // A run that opens the family database and then takes the keys.
    void start(FlowRun& run, const std::vector<int>& keys) {
        openDatabaseKeys(run.console, folder.path);
        run.console.addKeys(keys);
    }

    TemporaryDirectory folder;
};

std::vector<int> rinEntryKeys(std::string_view entry) {
    std::vector<int> keys = {'1'};
    for (const int key : typed(entry)) {
        keys.push_back(key);
    }
    return keys;
}

TEST_F(IdentifyFlow, RinOutsideOneToTheCountGivesTheRangeMessage) {
    for (const char* entry : {"0", "-1", "9", "", "  -2147483648 "}) {
        SCOPED_TRACE(entry);
        FlowRun run;
        start(run, rinEntryKeys(entry));
        run.console.addKeys({keyEnter, '0'});
        EXPECT_EQ(run.run(), 0);
        const ScreenModel* prompt = waitShowing(run.console, 17, "Which RIN? ");
        ASSERT_NE(prompt, nullptr);
        EXPECT_EQ(textAt(*prompt, 17, 33, 11), "Which RIN? ");
        EXPECT_EQ(coloursAt(*prompt, 17, 33), (ColourPair{7, 1}));
        const ScreenModel* message = waitShowing(run.console, 18, "RINs must be between");
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(textAt(*message, 18, 15, 43), "RINs must be between 1 and 8 .  Hit <Enter>");
        EXPECT_EQ(coloursAt(*message, 18, 15), (ColourPair{14, 4}));
        EXPECT_EQ(coloursAt(*message, 18, 57), (ColourPair{14, 4}));
        // The key after the message leads back to the identify menu, where '0' ends the run.
        EXPECT_NE(rowText(run.console.waits.back(), 10).find("Identify Starting Individual"),
                  std::string::npos);
        EXPECT_EQ(waitsShowing(run.console, 23, "Is this the individual?"), 0);
    }
}

// A database without individuals refuses every RIN, 1 included.
TEST(IdentifyEmptyDatabase, EveryRinIsOutOfRange) {
    TemporaryDirectory folder;
    writeDatabaseFiles(folder.path, buildDatabaseImage(FamilyDatabase{}));
    FlowRun run;
    openDatabaseKeys(run.console, folder.path);
    run.console.addKeys(rinEntryKeys("1"));
    run.console.addKeys({keyEnter, '0'});
    EXPECT_EQ(run.run(), 0);
    const ScreenModel* message = waitShowing(run.console, 18, "RINs must be between");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(textAt(*message, 18, 15, 43), "RINs must be between 1 and 0 .  Hit <Enter>");
    EXPECT_EQ(waitsShowing(run.console, 23, "Is this the individual?"), 0);
}

TEST_F(IdentifyFlow, EntryThatIsNotOneNumberIsAskedAgain) {
    for (const char* entry : {"12,3", "abc", "1.5", "99999999999", "+"}) {
        SCOPED_TRACE(entry);
        FlowRun run;
        start(run, rinEntryKeys(entry));
        run.console.addKeys(typed("2"));
        run.console.addKeys({'N', '0'});
        EXPECT_EQ(run.run(), 0);
        const ScreenModel* redo = waitShowing(run.console, 18, "Redo from start");
        ASSERT_NE(redo, nullptr);
        EXPECT_EQ(textAt(*redo, 18, 1, 15), "Redo from start");
        EXPECT_EQ(textAt(*redo, 19, 1, 2), "? ");
        EXPECT_EQ(waitsShowing(run.console, 18, "RINs must be between"), 0);
        EXPECT_NE(waitShowing(run.console, 23, "RIN = 2  Is this the individual? (Y/N)"), nullptr);
    }
}

// 1 and the count are in range: the individual on the search form and the question at row 23.
TEST_F(IdentifyFlow, FirstAndLastRinAreShownForConfirmation) {
    const struct {
        int32_t rin;
        const char* question;
        const char* surname;
    } cases[] = {{1, "RIN = 1  Is this the individual? (Y/N)", "SMITH"},
                 {smithFamilySize, "RIN = 8  Is this the individual? (Y/N)", "GONE"}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.rin);
        FlowRun run;
        start(run, rinEntryKeys(std::to_string(test.rin)));
        run.console.addKeys({'n', '0'});
        EXPECT_EQ(run.run(), 0);
        const ScreenModel* form = waitShowing(run.console, 23, "Is this the individual?");
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(rowText(*form, 23), test.question);
        EXPECT_EQ(coloursAt(*form, 23, 1), (ColourPair{14, 4}));
        EXPECT_EQ(textAt(*form, 3, 10, std::string_view(test.surname).size()), test.surname);
        EXPECT_EQ(waitsShowing(run.console, 10, "What is the location of the output?"), 0);
    }
}

// Only Y and N answer the confirmation; Enter, the cursor and function keys, Escape and other
// letters are ignored.
TEST_F(IdentifyFlow, ConfirmationIgnoresEveryKeyButYAndN) {
    const struct {
        int answer;
        bool toOutputMenu;
    } cases[] = {{'Y', true}, {'y', true}, {'N', false}, {'n', false}};
    for (const auto& test : cases) {
        SCOPED_TRACE(static_cast<char>(test.answer));
        FlowRun run;
        start(run, rinEntryKeys("1"));
        run.console.addKeys({keyEnter, keyUp, keyDown, keyF1, keyEscape, 'x', '1', test.answer});
        run.console.addKeys({'0'});
        EXPECT_EQ(run.run(), 0);
        EXPECT_EQ(waitsShowing(run.console, 23, "Is this the individual? (Y/N)"), 8);
        const ScreenModel& last = run.console.waits.back();
        EXPECT_EQ(
            rowText(last, 10).find("What is the location of the output?") != std::string::npos,
            test.toOutputMenu);
        EXPECT_EQ(rowText(last, 10).find("Identify Starting Individual") != std::string::npos,
                  !test.toOutputMenu);
    }
}

// A deleted individual is shown and confirmed like any other; only after Y is it refused.
TEST_F(IdentifyFlow, DeletedIndividualIsRefusedAfterTheConfirmation) {
    FlowRun run;
    start(run, rinEntryKeys(std::to_string(rinDeleted)));
    run.console.addKeys({'Y', keyEnter, '0'});
    EXPECT_EQ(run.run(), 0);
    const ScreenModel* question = waitShowing(run.console, 23, "Is this the individual?");
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(textAt(*question, 3, 10, 4), "GONE");
    const ScreenModel* refusal = waitShowing(run.console, 23, "Individual record is deleted.");
    ASSERT_NE(refusal, nullptr);
    EXPECT_EQ(textAt(*refusal, 23, 1, 60),
              "Individual record is deleted.  Hit <Enter>                  ");
    EXPECT_EQ(coloursAt(*refusal, 23, 1), (ColourPair{14, 4}));
    EXPECT_EQ(coloursAt(*refusal, 23, 60), (ColourPair{7, 1}));
    EXPECT_EQ(waitsShowing(run.console, 10, "What is the location of the output?"), 0);
    EXPECT_NE(rowText(run.console.waits.back(), 10).find("Identify Starting Individual"),
              std::string::npos);
}

TEST_F(IdentifyFlow, SearchedIndividualGoesOnToTheOutputMenu) {
    FlowRun run;
    start(run, {'2'});
    run.console.type("SMITH");
    run.console.addKeys({keyF1, 'Y', '0'});
    EXPECT_EQ(run.run(), 0);
    EXPECT_NE(waitShowing(run.console, 23, "RIN = 1  Is this the match? (Y/N)"), nullptr);
    EXPECT_NE(rowText(run.console.waits.back(), 10).find("What is the location of the output?"),
              std::string::npos);
}

TEST_F(IdentifyFlow, SearchWithoutAMatchSaysSo) {
    FlowRun run;
    start(run, {'2'});
    run.console.type("GRAY\rJohn");
    run.console.addKeys({keyF1, keyEnter, '0'});
    EXPECT_EQ(run.run(), 0);
    const ScreenModel* message = waitShowing(run.console, 23, "No match found.");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(textAt(*message, 23, 1, 28), "No match found.  Hit <Enter>");
    EXPECT_EQ(coloursAt(*message, 23, 1), (ColourPair{14, 4}));
    EXPECT_NE(rowText(run.console.waits.back(), 10).find("Identify Starting Individual"),
              std::string::npos);
}

TEST_F(IdentifyFlow, AbandonedSearchGoesBackSilently) {
    FlowRun run;
    start(run, {'2', keyF2, 'Y', '0'});
    EXPECT_EQ(run.run(), 0);
    EXPECT_EQ(waitsShowing(run.console, 23, "No match found."), 0);
    EXPECT_NE(rowText(run.console.waits.back(), 10).find("Identify Starting Individual"),
              std::string::npos);
}

TEST_F(IdentifyFlow, DeletedIndividualFoundBySearchIsRefused) {
    FlowRun run;
    start(run, {'2'});
    run.console.type("GONE");
    run.console.addKeys({keyF1, 'Y', keyEnter, '0'});
    EXPECT_EQ(run.run(), 0);
    EXPECT_NE(waitShowing(run.console, 23, "Individual record is deleted.  Hit <Enter>"), nullptr);
    EXPECT_EQ(waitsShowing(run.console, 10, "What is the location of the output?"), 0);
}

TEST_F(IdentifyFlow, HelpScreenWaitsForAKeyAndGoesBack) {
    FlowRun run;
    start(run, {'3', 'x', '0'});
    EXPECT_EQ(run.run(), 0);
    const ScreenModel* help = waitShowing(run.console, 1, "Help Screen");
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(coloursAt(*help, 1, 1), (ColourPair{7, 1}));
    EXPECT_EQ(textAt(*help, 24, 33, 11), "Hit <Enter>");
    EXPECT_EQ(coloursAt(*help, 24, 33), (ColourPair{14, 4}));
    EXPECT_EQ(coloursAt(*help, 24, 1), (ColourPair{7, 1}));
    EXPECT_NE(rowText(run.console.waits.back(), 10).find("Identify Starting Individual"),
              std::string::npos);
}

}  // namespace
}  // namespace kinfolio
