// Record numbers of an imported file: RINs and marriage numbers kept from the file where they
// fit, the others numbered compactly, and a file too large for a database refused.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "import/gedcom_import.h"

namespace kinfolio {
namespace {

// Writes small GEDCOM texts in memory, runs them through importGedcom and checks which number each
// record ends up with. fileOf turns a list of records into such a text, using the cross-reference
// without its @ signs as the given name. rinsByName reads the names back from the imported
// database, so a record can be followed from its place in the file to its number. A number is a
// position in the result counted from 1: entry 0 holds RIN 1 or marriage 1.
struct Record {
    std::string xref;
    std::string rinLine;  // the value of 1 RIN, or empty for none
};

// A file of individuals each named after its cross-reference, and one family per pair of them.
std::string fileOf(const std::vector<Record>& people, const std::vector<Record>& families = {}) {
    std::string text = "0 HEAD\n1 CHAR UTF-8\n";
    for (const Record& person : people) {
        text += "0 " + person.xref + " INDI\n1 NAME " +
                person.xref.substr(1, person.xref.size() - 2) + " /X/\n1 SEX M\n";
        if (!person.rinLine.empty()) {
            // The value is written as it stands, so " 4 " leaves two blanks before the digit and
            // one after it.
            text += "1 RIN " + person.rinLine + "\n";
        }
    }
    for (size_t i = 0; i < families.size(); ++i) {
        // Family i takes person 2 * i as husband and names no wife, so n families need at least 2n
        // - 1 people.
        text += "0 " + families[i].xref + " FAM\n1 HUSB " + people[2 * i].xref + "\n";
        if (!families[i].rinLine.empty()) {
            text += "1 RIN " + families[i].rinLine + "\n";
        }
    }
    return text + "0 TRLR\n";
}

// The RIN each individual got, by the name it bears, and the husband's name of each marriage.
std::map<std::string, int> rinsByName(const GedcomImport& imported) {
    std::map<std::string, int> rins;
    for (size_t i = 0; i < imported.database.people.size(); ++i) {
        // A RIN that no INDI record took is stored with sex D; fileOf gives its people SEX M, so
        // this skips the gaps only.
        if (imported.database.people[i].sex != 'D') {
            rins["@" + imported.database.people[i].given1 + "@"] = static_cast<int>(i) + 1;
        }
    }
    return rins;
}

TEST(GedcomNumbering, RinLinesAndNumericCrossReferencesAreKeptTheOthersFollow) {
    struct Case {
        const char* what;
        std::vector<Record> people;
        std::map<std::string, int> rins;
    };
    // Numbers are given in three steps: cross-references that fit, then RIN lines, then the rest
    // in file order. In the second case @I3@ and @I1@ first take 3 and 1; @A@ asks for the taken
    // 3, @B@ gets 2, and the 7 of @I1@ is ignored because it already has a number. @A@ then
    // follows the highest, 3, as 4. In the last case @a@ takes 32767, the limit, so @b@ and @c@ go
    // to the lowest free numbers, 1 and 3.
    const std::vector<Case> cases = {
        {"cross-references as RINs, gaps kept",
         {{"@I3@", ""}, {"@I1@", ""}, {"@I7@", ""}},
         {{"@I3@", 3}, {"@I1@", 1}, {"@I7@", 7}}},
        {"a RIN line numbers a record whose cross-reference has no number, after them all",
         {{"@A@", "3"}, {"@I3@", ""}, {"@B@", "2"}, {"@I1@", "7"}},
         {{"@I3@", 3}, {"@I1@", 1}, {"@B@", 2}, {"@A@", 4}}},
        {"numbers that do not fit, or were taken first, follow in file order",
         {{"@I0@", ""}, {"@I2@", ""}, {"@P2@", ""}, {"@I40000@", ""}, {"@I1@", "32768"}},
         {{"@I0@", 3}, {"@I2@", 2}, {"@P2@", 4}, {"@I40000@", 5}, {"@I1@", 1}}},
        {"large ids of online services are numbered from 1",
         {{"@I500001@", ""}, {"@I500007@", ""}, {"@X@", ""}},
         {{"@I500001@", 1}, {"@I500007@", 2}, {"@X@", 3}}},
        {"digits alone and a RIN line with blanks",
         {{"@12@", ""}, {"@Abc@", " 4 "}},
         {{"@12@", 12}, {"@Abc@", 4}}},
        {"in rising order with gaps, the gaps deleted",
         {{"@I2@", ""}, {"@I4@", ""}, {"@I5@", ""}},
         {{"@I2@", 2}, {"@I4@", 4}, {"@I5@", 5}}},
        {"a record without a number among them in rising order",
         {{"@I2@", ""}, {"@X@", ""}, {"@I5@", ""}, {"@I6@", ""}},
         {{"@I2@", 2}, {"@X@", 7}, {"@I5@", 5}, {"@I6@", 6}}},
        {"after the highest number the free ones below it are used",
         {{"@I32766@", ""}, {"@a@", ""}, {"@b@", ""}, {"@I2@", ""}, {"@c@", ""}},
         {{"@I32766@", 32766}, {"@a@", 32767}, {"@b@", 1}, {"@I2@", 2}, {"@c@", 3}}},
    };
    for (const Case& c : cases) {
        const GedcomImport imported = importGedcom(fileOf(c.people));
        // The message is built only when the check fails, so front() is not called on an empty
        // list.
        ASSERT_TRUE(imported.errors.empty()) << c.what << ": " << imported.errors.front();
        // Whole maps are compared, so a lost or an extra individual fails as well as a wrong
        // number.
        EXPECT_EQ(rinsByName(imported), c.rins) << c.what;
    }
}

TEST(GedcomNumbering, MarriagesKeepTheirNumbersTheSameWay) {
    const std::vector<Record> people = {{"@I1@", ""}, {"@I2@", ""}, {"@I3@", ""},
                                        {"@I4@", ""}, {"@I5@", ""}, {"@I6@", ""}};
    const GedcomImport imported =
        importGedcom(fileOf(people, {{"@F0@", ""}, {"@Fx@", "2"}, {"@F3@", ""}}));
    ASSERT_TRUE(imported.errors.empty()) << imported.errors.front();
    const std::vector<FamilyEntry>& families = imported.database.families;
    // Three families give four entries, because the list reaches up to the highest number given, 4
    // for @F0@.
    ASSERT_EQ(families.size(), 4U);
    EXPECT_EQ(families[1].husband, 3);  // @Fx@ by its RIN line
    EXPECT_EQ(families[2].husband, 5);  // @F3@ by its cross-reference
    EXPECT_EQ(families[3].husband, 1);  // @F0@ after the highest
    EXPECT_EQ(families[0].husband, 0);  // marriage 1 is in no FAM record: an empty marriage
}

TEST(GedcomNumbering, OneSummaryLineAndTheOldCrossReferenceAsTheId) {
    std::vector<Record> people = {{"@I0@", ""}, {"@I1@", ""}};
    for (int i = 0; i < 30; ++i) {
        people.push_back({"@P" + std::to_string(500000 + i) + "@", ""});
    }
    // The number in @F0000@ is 0, below the lowest allowed, so the only marriage is renumbered
    // too.
    std::string text = fileOf(people, {{"@F0000@", ""}});
    // A REFN line gives this individual an ID of its own, which the old cross-reference must not
    // replace.
    text.insert(text.find("1 NAME P500001"), "1 REFN own id\n");
    // 14 is the length of "@P500029@ INDI". The cross-reference can be changed here without
    // breaking a link, since the one family names only @I0@.
    text.replace(text.find("@P500029@ INDI"), 14, "@LONGER_THAN_10@ INDI");
    const GedcomImport imported = importGedcom(text);
    ASSERT_TRUE(imported.errors.empty()) << imported.errors.front();
    EXPECT_TRUE(imported.warnings.empty());
    // Only @I1@ keeps its number, which leaves 31 of 32. The five examples are used up by
    // individuals, so the marriage is counted but not shown.
    EXPECT_EQ(imported.notes,
              std::vector<std::string>{
                  "renumbered 31 of 32 individuals and 1 of 1 marriages whose RIN or "
                  "cross-reference did not fit (@I0@ is RIN 2, @P500000@ is RIN 3, @P500001@ is "
                  "RIN 4, @P500002@ is RIN 5, @P500003@ is RIN 6, ...); an individual without an "
                  "ID keeps its old cross-reference as its ID"});
    const std::vector<PersonEntry>& stored = imported.database.people;
    ASSERT_EQ(stored.size(), 32U);
    EXPECT_EQ(stored[0].idText, "");  // kept its number
    EXPECT_EQ(stored[1].idText, "I0");
    EXPECT_EQ(stored[2].idText, "P500000");
    EXPECT_EQ(stored[3].idText, "own id");
    EXPECT_EQ(stored[31].idText, "");  // too long for the 10 bytes of an ID
}

TEST(GedcomNumbering, MoreIndividualsThanADatabaseHoldsAreRefusedInOneMessage) {
    std::string text = "0 HEAD\n";
    // One more than the highest RIN, 32767.
    for (int i = 1; i <= 32768; ++i) {
        text += "0 @I" + std::to_string(i) + "@ INDI\n1 NAME A /B/\n";
    }
    text += "0 TRLR\n";
    const GedcomImport imported = importGedcom(text);
    // Comparing the whole list also proves that no second error is added for @I32768@, whose own
    // number does not fit.
    EXPECT_EQ(imported.errors,
              std::vector<std::string>{
                  "the file holds 32,768 individuals; a database holds at most 32,767"});
    EXPECT_TRUE(imported.database.people.empty());
}

}  // namespace
}  // namespace kinfolio
