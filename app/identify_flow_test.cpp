// Identifying the starting individual end to end: the confirmation on the search form, the
// search, the help screen and the refusal of a deleted individual (the RIN prompt and its range
// check are in rin_entry_test.cpp).

#include <gtest/gtest.h>

#include "app/flow_test_fixture.h"
#include "app/main_flow.h"

namespace kinfolio {
namespace {

using namespace flowtest;

class IdentifyFlow : public ::testing::Test {
  protected:
    void SetUp() override { writeFamilyDatabase(folder_.path); }

    // A run that opens the family database and then takes the keys.
    void start(FlowRun& run, const std::vector<int>& keys) {
        openDatabaseKeys(run.console, folder_.path);
        run.console.addKeys(keys);
    }

    TemporaryDirectory folder_;
};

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

// "2.  Do not know RIN" and the ends of the search: a match taken goes on to the output menu; a
// deleted individual is refused once taken, no match says so, and F2 with Y gives up silently,
// each back to the identify menu.
struct SearchEndCase {
    const char* name;
    const char* typed;      // into the search form
    std::vector<int> keys;  // then, up to the next menu
    const char* message;    // shown at row 23 on the way; nullptr: no message
    bool toOutputMenu;
};

void PrintTo(const SearchEndCase& c, std::ostream* os) {
    *os << c.name;
}

class SearchFromTheFlow : public IdentifyFlow,
                          public ::testing::WithParamInterface<SearchEndCase> {};

TEST_P(SearchFromTheFlow, EndsWhereTheSearchLeadsTo) {
    const SearchEndCase& c = GetParam();
    FlowRun run;
    start(run, {'2'});
    run.console.type(c.typed);
    run.console.addKeys(c.keys);
    run.console.addKeys({'0'});
    EXPECT_EQ(run.run(), 0);
    if (c.message != nullptr) {
        const ScreenModel* message = waitShowing(run.console, 23, c.message);
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(textAt(*message, 23, 1, std::string_view(c.message).size()), c.message);
        EXPECT_EQ(coloursAt(*message, 23, 1), (ColourPair{14, 4}));
    } else {
        EXPECT_EQ(waitsShowing(run.console, 23, "No match found."), 0);
        EXPECT_EQ(waitsShowing(run.console, 23, "Individual record is deleted."), 0);
    }
    const std::string lastMenu = rowText(run.console.waits.back(), 10);
    if (c.toOutputMenu) {
        EXPECT_NE(lastMenu.find("What is the location of the output?"), std::string::npos);
    } else {
        EXPECT_NE(lastMenu.find("Identify Starting Individual"), std::string::npos);
        EXPECT_EQ(waitsShowing(run.console, 10, "What is the location of the output?"), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    IdentifyFlow, SearchFromTheFlow,
    ::testing::Values(
        SearchEndCase{
            "MatchTaken", "SMITH", {keyF1, 'Y'}, "RIN = 1  Is this the match? (Y/N)", true},
        SearchEndCase{
            "NoMatch", "GRAY\rJohn", {keyF1, keyEnter}, "No match found.  Hit <Enter>", false},
        SearchEndCase{"GivenUp", "", {keyF2, 'Y'}, nullptr, false},
        SearchEndCase{"DeletedMatchTaken",
                      "GONE",
                      {keyF1, 'Y', keyEnter},
                      "Individual record is deleted.  Hit <Enter>",
                      false}),
    [](const ::testing::TestParamInfo<SearchEndCase>& param) {
        return std::string(param.param.name);
    });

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
