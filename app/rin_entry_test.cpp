// The number typed at "Which RIN? ": what it is read as, and what the prompt answers on the Smith
// family of eight individuals.

#include "app/rin_entry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "app/flow_test_fixture.h"
#include "app/main_flow.h"

namespace kinfolio {
namespace {

using namespace flowtest;

struct RinEntryCase {
    const char* name;
    const char* entry;
    std::optional<int32_t> value;  // nullopt: "Redo from start"
};

void PrintTo(const RinEntryCase& c, std::ostream* os) {
    *os << '"' << c.entry << '"';
}

// "Which RIN? " at row 17, then the range message for a database of count individuals, and the
// identify menu again; no individual was offered.
void expectRangeMessage(const FlowRun& run, int32_t count) {
    const ScreenModel* prompt = waitShowing(run.console, 17, "Which RIN? ");
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(textAt(*prompt, 17, 33, 11), "Which RIN? ");
    EXPECT_EQ(coloursAt(*prompt, 17, 33), (ColourPair{7, 1}));
    const ScreenModel* message = waitShowing(run.console, 18, "RINs must be between");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(textAt(*message, 18, 15, 43),
              "RINs must be between 1 and " + std::to_string(count) + " .  Hit <Enter>");
    EXPECT_EQ(coloursAt(*message, 18, 15), (ColourPair{14, 4}));
    EXPECT_EQ(coloursAt(*message, 18, 57), (ColourPair{14, 4}));
    // The key after the message leads back to the identify menu, where '0' ends the run.
    EXPECT_NE(rowText(run.console.waits.back(), 10).find("Identify Starting Individual"),
              std::string::npos);
    EXPECT_EQ(waitsShowing(run.console, 23, "Is this the individual?"), 0);
}

class RinPrompt : public ::testing::TestWithParam<RinEntryCase> {};

// An entry that is not one whole number is asked again ("2" then answers it); a number outside 1
// to the count gives the range message; 1 to the count shows the individual on the search form
// with the question at row 23.
TEST_P(RinPrompt, TypedEntryIsReadAndAnswered) {
    const RinEntryCase& c = GetParam();
    EXPECT_EQ(parseRinEntry(c.entry), c.value);

    const TemporaryDirectory folder;
    writeFamilyDatabase(folder.path);
    FlowRun run;
    openDatabaseKeys(run.console, folder.path);
    run.console.addKeys(rinEntryKeys(c.entry));
    if (!c.value) {
        run.console.addKeys(typed("2"));
        run.console.addKeys({'N', '0'});
        EXPECT_EQ(run.run(), 0);
        const ScreenModel* redo = waitShowing(run.console, 18, "Redo from start");
        ASSERT_NE(redo, nullptr);
        EXPECT_EQ(textAt(*redo, 18, 1, 15), "Redo from start");
        EXPECT_EQ(textAt(*redo, 19, 1, 2), "? ");
        EXPECT_EQ(waitsShowing(run.console, 18, "RINs must be between"), 0);
        EXPECT_NE(waitShowing(run.console, 23, "RIN = 2  Is this the individual? (Y/N)"), nullptr);
    } else if (*c.value < 1 || *c.value > smithFamilySize) {
        run.console.addKeys({keyEnter, '0'});
        EXPECT_EQ(run.run(), 0);
        expectRangeMessage(run, smithFamilySize);
    } else {
        run.console.addKeys({'n', '0'});
        EXPECT_EQ(run.run(), 0);
        const ScreenModel* form = waitShowing(run.console, 23, "Is this the individual?");
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(rowText(*form, 23),
                  "RIN = " + std::to_string(*c.value) + "  Is this the individual? (Y/N)");
        EXPECT_EQ(coloursAt(*form, 23, 1), (ColourPair{14, 4}));
        const std::string surname = smithFamily(rinJohn).people[*c.value - 1].surname;
        EXPECT_EQ(textAt(*form, 3, 10, surname.size()), surname);
        EXPECT_EQ(waitsShowing(run.console, 10, "What is the location of the output?"), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    RinEntry, RinPrompt,
    ::testing::Values(
        RinEntryCase{"First", "1", 1}, RinEntryCase{"Last", "8", 8},
        RinEntryCase{"PastTheCount", "9", 9}, RinEntryCase{"Zero", "0", 0},
        RinEntryCase{"TwoDigits", "57", 57}, RinEntryCase{"Empty", "", 0},
        RinEntryCase{"BlanksOnly", "   ", 0}, RinEntryCase{"BlanksAround", "  12  ", 12},
        RinEntryCase{"PlusSign", "+7", 7}, RinEntryCase{"MinusOne", "-1", -1},
        RinEntryCase{"MinusZero", "-0", 0}, RinEntryCase{"LeadingZeros", "007", 7},
        RinEntryCase{"Highest", "2147483647", 2147483647},
        RinEntryCase{"Lowest", "-2147483648", INT32_MIN},
        RinEntryCase{"LowestInBlanks", "  -2147483648 ", INT32_MIN},
        RinEntryCase{"PastTheHighest", "2147483648", std::nullopt},
        RinEntryCase{"PastTheLowest", "-2147483649", std::nullopt},
        RinEntryCase{"ElevenDigits", "99999999999", std::nullopt},
        RinEntryCase{"TwentyThreeDigits", "99999999999999999999999", std::nullopt},
        RinEntryCase{"Comma", "12,3", std::nullopt}, RinEntryCase{"CommaAlone", ",", std::nullopt},
        RinEntryCase{"Letters", "abc", std::nullopt},
        RinEntryCase{"TrailingLetter", "12a", std::nullopt},
        RinEntryCase{"Decimal", "1.5", std::nullopt}, RinEntryCase{"Exponent", "1e3", std::nullopt},
        RinEntryCase{"BlankAfterTheSign", "- 5", std::nullopt},
        RinEntryCase{"TwoNumbers", "1 2", std::nullopt},
        RinEntryCase{"PlusAlone", "+", std::nullopt},
        RinEntryCase{"TwoSigns", "--1", std::nullopt}),
    [](const ::testing::TestParamInfo<RinEntryCase>& param) {
        return std::string(param.param.name);
    });

// A database without individuals refuses every RIN, 1 included.
TEST(RinPromptOnAnEmptyDatabase, EveryRinIsOutOfRange) {
    const TemporaryDirectory folder;
    writeDatabaseFiles(folder.path, buildDatabaseImage(FamilyDatabase{}));
    FlowRun run;
    openDatabaseKeys(run.console, folder.path);
    run.console.addKeys(rinEntryKeys("1"));
    run.console.addKeys({keyEnter, '0'});
    EXPECT_EQ(run.run(), 0);
    expectRangeMessage(run, 0);
}

}  // namespace
}  // namespace kinfolio
