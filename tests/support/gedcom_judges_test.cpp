// The outside judges themselves: each must pass a sound family file and catch a link that goes
// one way only, or a test that leans on it would pass whatever it is given.
#include "tests/support/gedcom_judges.h"

#include <gtest/gtest.h>

#include "tests/support/temporary_directory.h"
#include "tests/support/test_helpers.h"

namespace kinfolio {
namespace {

constexpr std::string_view soundFamily = R"(0 HEAD
1 SOUR JUDGES
1 SUBM @U1@
1 GEDC
2 VERS 5.5.1
2 FORM LINEAGE-LINKED
1 CHAR UTF-8
0 @U1@ SUBM
1 NAME Tester
0 @I1@ INDI
1 NAME John /Smith/
1 SEX M
1 BIRT
2 DATE 12 FEB 1699/00
1 DEAT
2 DATE (SUBMITTED)
1 FAMS @F1@
0 @I2@ INDI
1 NAME Mary /Jones/
1 SEX F
1 FAMS @F1@
0 @I3@ INDI
1 NAME Åsa /Smith/
1 SEX F
1 FAMC @F1@
0 @F1@ FAM
1 HUSB @I1@
1 WIFE @I2@
1 CHIL @I3@
0 TRLR
)";

// The same file without the mother's link back to her family.
std::string oneWayFamily() {
    std::string text(soundFamily);
    const size_t mother = text.find("1 NAME Mary");
    const size_t link = text.find("1 FAMS @F1@\n", mother);
    return text.erase(link, std::string_view("1 FAMS @F1@\n").size());
}

struct JudgeCase {
    const char* name;
    std::string text;
    bool sound;
};

class GedcomJudges : public testing::TestWithParam<JudgeCase> {};

TEST_P(GedcomJudges, PassTheSoundFileAndCatchTheOneWayLink) {
    const TemporaryDirectory directory;
    const std::string file = directory.file("family.ged");
    writeFileBytes(file, GetParam().text);

    const GrampsReading gramps = readWithGramps(file);
    ASSERT_EQ(gramps.failure, "");
    EXPECT_EQ(gramps.noErrors, GetParam().sound) << gramps.report;
    EXPECT_EQ(gramps.people, 3);
    EXPECT_EQ(gramps.families, 1);
    EXPECT_EQ(gramps.dateValues, 1);
    EXPECT_EQ(gramps.dateTexts, std::vector<std::string>{"(SUBMITTED)"});

    const GedcomPmVerdict gedcomPm = validateWithGedcomPm(file);
    ASSERT_EQ(gedcomPm.failure, "");
    EXPECT_EQ(gedcomPm.valid, GetParam().sound) << gedcomPm.report;
}

INSTANTIATE_TEST_SUITE_P(Files, GedcomJudges,
                         testing::Values(JudgeCase{"Sound", std::string(soundFamily), true},
                                         JudgeCase{"OneWayLink", oneWayFamily(), false}),
                         [](const testing::TestParamInfo<JudgeCase>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
}  // namespace kinfolio
