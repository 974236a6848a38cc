#include "import/gedcom_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/individual_record.h"
#include "db/marriage_record.h"
#include "import/gedcom_import.h"
#include "tests/support/test_database.h"

namespace kinfolio {
namespace {

// The marriages of RIN 1 in the order of its chain in the written database.
std::vector<int> chainOfFirstPerson(const TestDatabase& database) {
    std::vector<int> chain;
    for (int16_t number = readIndividual(database.databaseDir, 1).ownMarriage;
         number != 0 && chain.size() < 5;) {
        chain.push_back(number);
        const MarriageRecord marriage = readMarriage(database.databaseDir, number);
        number = marriage.husband == 1 ? marriage.husbandNextMarriage : marriage.wifeNextMarriage;
    }
    return chain;
}

// A person's marriages are chained in the order of its FAMS lines, those it does not name after
// them in their own order; FAMS lines that lead to no family of the person change nothing.
TEST(GedcomRecords, AMarriageChainFollowsTheFamsLinesThenTheFamiliesOrder) {
    struct Case {
        const char* what;
        std::string fams;  // the FAMS lines of @I1@, husband in @F1@ and @F2@ (not in @F3@)
        std::vector<int> chain;
    };
    const std::vector<Case> cases = {
        {"in the order of the families", "1 FAMS @F1@\n1 FAMS @F2@\n", {1, 2}},
        {"against the order of the families", "1 FAMS @F2@\n1 FAMS @F1@\n", {2, 1}},
        {"no FAMS lines", "", {1, 2}},
        {"only the later family", "1 FAMS @F2@\n", {2, 1}},
        {"only the first family", "1 FAMS @F1@\n", {1, 2}},
        {"a family the person is not in, first", "1 FAMS @F3@\n1 FAMS @F2@\n", {2, 1}},
        {"a family the person is not in, in rising order", "1 FAMS @F1@\n1 FAMS @F3@\n", {1, 2}},
        {"a family given twice", "1 FAMS @F2@\n1 FAMS @F2@\n1 FAMS @F1@\n", {2, 1}},
    };
    for (const Case& c : cases) {
        const GedcomImport imported = importGedcom(
            "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME A /B/\n1 SEX M\n" + c.fams +
            "0 @I2@ INDI\n1 NAME C /D/\n1 SEX F\n0 @I3@ INDI\n1 NAME E /F/\n1 SEX M\n"
            "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n"
            "0 @F3@ FAM\n1 HUSB @I3@\n1 WIFE @I2@\n0 TRLR\n");
        ASSERT_EQ(imported.errors, std::vector<std::string>{}) << c.what;
        EXPECT_EQ(chainOfFirstPerson(TestDatabase(imported.database)), c.chain) << c.what;
    }
}

}  // namespace
}  // namespace kinfolio
