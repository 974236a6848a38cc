// GEDCOM 7.0 files imported: the forms that differ from 5.5.1 land where their 5.5.1 forms do,
// and FamilySearch's own 7.0 test files, written by others, are read with a warning for what a
// database does not hold.
#include "import/gedcom7_reading.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "gedcom/gedcom_date.h"
#include "import/gedcom_import.h"
#include "tests/support/gedcom_judges.h"
#include "tests/support/test_helpers.h"

namespace kinfolio {
namespace {

const std::string head7 = "0 HEAD\n1 GEDC\n2 VERS 7.0\n";

// The warnings of an import by kind, the counted ones too.
std::map<std::string, size_t> warningKinds(const GedcomImport& imported) {
    std::map<std::string, size_t> kinds;
    for (const ImportWarning& warning : imported.warnings) {
        ++kinds[warning.kind];
    }
    for (const auto& [kind, count] : imported.uncountedWarnings) {
        kinds[kind] += count;
    }
    return kinds;
}

TEST(Gedcom7Reading, KnowsAVersion7HeadFromOthers) {
    EXPECT_TRUE(isGedcom7(head7 + "0 TRLR\n"));
    EXPECT_TRUE(isGedcom7("0 HEAD\n1 SOUR X\n1 GEDC\n2 VERS 7.0.14\n0 TRLR\n"));
    EXPECT_FALSE(isGedcom7("0 HEAD\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n0 TRLR\n"));
    // A VERS of another structure of the head, or one after the head, is not the version.
    EXPECT_FALSE(isGedcom7("0 HEAD\n1 SOUR X\n2 VERS 7.0\n1 GEDC\n2 VERS 5.5.1\n0 TRLR\n"));
    EXPECT_FALSE(isGedcom7("0 HEAD\n0 @I1@ INDI\n1 GEDC\n2 VERS 7.0\n0 TRLR\n"));
}

// Each case: the lines of one individual @I1@ (after its 0 line) and what the database then holds.
struct SevenCase {
    const char* name;
    std::string lines;
    std::function<void(const PersonEntry&)> check;
    std::map<std::string, size_t> warnings;
};

TEST(Gedcom7Reading, FormsOfTheVersionAreStoredAsTheir551Forms) {
    const std::vector<SevenCase> cases = {
        {"only a leading @ is an escape",
         "1 NAME Ann@x /@Smith/\n1 NOTE me@example.com\n2 CONT @@me and @@@ too\n",
         [](const PersonEntry& p) {
             EXPECT_EQ(p.given1, "Ann@x");
             EXPECT_EQ(p.notes, "me@example.com\x01@me and @@@ too");
         },
         {}},
        {"a shared note",
         "1 SNOTE @N1@\n0 @N1@ SNOTE A shared @ note\n1 CONT its second line\n",
         [](const PersonEntry& p) { EXPECT_EQ(p.notes, "A shared @ note\x01its second line"); },
         {}},
        {"a double year written as its later year with the 5.5.1 form as the phrase",
         "1 BIRT\n2 DATE JULIAN 12 FEB 1700\n3 PHRASE 12 FEB 1699/00\n2 PLAC Salem, Essex, MA, "
         "USA\n",
         [](const PersonEntry& p) {
             EXPECT_EQ(p.birth.date, packDate({1699, 2, 12, qualifierNone}, 1));
             EXPECT_EQ(p.birth.place[0], "Salem");
         },
         {}},
        {"a phrase without a date",
         "1 CHR\n2 DATE\n3 PHRASE SUBMITTED\n1 BURI\n2 DATE\n3 PHRASE 12 MAR\n",
         [](const PersonEntry& p) {
             EXPECT_EQ(p.christening.date, packDate({0, 14, 0, qualifierNone}));
             EXPECT_EQ(p.burial.date, packDate({0, 3, 12, qualifierNone}));
         },
         {}},
        {"a phrase beside a date that is not one: the date, and a warning",
         "1 BIRT\n2 DATE 1 JAN 1900\n3 PHRASE New Year's Day\n",
         [](const PersonEntry& p) {
             EXPECT_EQ(p.birth.date, packDate({1900, 1, 1, qualifierNone}));
         },
         {{"phrase", 1}}},
        {"a Julian date with a qualifier",
         "1 DEAT\n2 DATE BEF JULIAN 1 MAR 1700\n",
         [](const PersonEntry& p) {
             EXPECT_EQ(p.death.date, packDate({1700, 3, 12, qualifierBefore}));
         },
         {{"calendar", 1}}},
        {"ages at death as AGE and PHRASE",
         "1 DEAT\n2 AGE\n3 PHRASE CHILD\n",
         [](const PersonEntry& p) {
             EXPECT_EQ(p.death.date, packDate({0, 24, 0, qualifierNone}));
         },
         {}},
        {"a stillbirth",
         "1 DEAT\n2 AGE 0y\n3 PHRASE STILLBORN\n",
         [](const PersonEntry& p) {
             EXPECT_EQ(p.death.date, packDate({0, 19, 0, qualifierNone}));
         },
         {}},
        {"the ID and the record number, both REFN",
         "1 REFN A-12\n1 REFN 7\n2 TYPE RIN\n",
         [](const PersonEntry& p) { EXPECT_EQ(p.idText, "A-12"); },
         {}},
        {"a link to no one",
         "1 NAME Ann /Smith/\n1 FAMS @VOID@\n2 NOTE the second wife\n1 FAMC @VOID@\n",
         [](const PersonEntry& p) {
             EXPECT_EQ(p.surname, "Smith");
             EXPECT_EQ(p.notes, "");
         },
         {}},
        {"sex X", "1 SEX X\n", [](const PersonEntry& p) { EXPECT_EQ(p.sex, 'U'); }, {{"sex", 1}}},
    };
    for (const SevenCase& each : cases) {
        SCOPED_TRACE(each.name);
        const GedcomImport imported =
            importGedcom(head7 + "0 @I1@ INDI\n" + each.lines + "0 TRLR\n");
        ASSERT_EQ(imported.errors, std::vector<std::string>{});
        ASSERT_FALSE(imported.database.people.empty());
        each.check(imported.database.people.front());
        EXPECT_EQ(warningKinds(imported), each.warnings);
    }
}

// The record number of a REFN of TYPE RIN places the person; 7.0 allows a record without a
// cross-reference, which is numbered after the others.
TEST(Gedcom7Reading, RecordNumbersAndRecordsWithoutCrossReference) {
    const GedcomImport imported = importGedcom(head7 +
                                               "0 @X@ INDI\n1 NAME Ann /Smith/\n1 REFN 3\n"
                                               "2 TYPE RIN\n"
                                               "0 INDI\n1 NAME Bob /Smith/\n0 TRLR\n");
    ASSERT_EQ(imported.errors, std::vector<std::string>{});
    ASSERT_EQ(imported.database.people.size(), 4U);
    EXPECT_EQ(imported.database.people[2].given1, "Ann");
    EXPECT_EQ(imported.database.people[3].given1, "Bob");
    EXPECT_EQ(imported.database.people[3].idText, "");
}

// Files others wrote: every one is read with no error (and without a crash), and what a database
// cannot hold is told: a date phrase, a range, a calendar, sex X (a second event of a kind is
// kept in the notes and counted in the summary).
TEST(Gedcom7Reading, FamilySearchsTestFilesAreRead) {
    const struct {
        const char* file;
        size_t people, families;
        std::map<std::string, size_t> warnings;
    } files[] = {
        {"age.ged", 1, 0, {}},
        {"date.ged",
         8,
         0,
         {{"calendar", 1}, {"date range", 3}, {"estimated date", 1}, {"calculated date", 1}}},
        {"escapes.ged", 1, 0, {}},
        {"extension-record.ged", 1, 0, {}},
        {"lang.ged", 0, 0, {}},
        {"maximal70.ged", 4, 2, {{"phrase", 8}, {"sex", 1}, {"title", 1}}},
        {"minimal70.ged", 0, 0, {}},
        {"notes-1.ged", 0, 0, {}},
        {"remarriage1.ged", 3, 2, {}},
        // A wife of SEX M and a husband of SEX U: the marriage chain follows the husband.
        {"same-sex-marriage.ged", 2, 1, {{"sex", 1}}},
        {"voidptr.ged", 2, 1, {{"sex", 1}}},
        {"xref.ged", 7, 0, {}},
    };
    for (const auto& each : files) {
        SCOPED_TRACE(each.file);
        const std::string path = gedcom7TestFiles() + "/" + each.file;
        if (!std::filesystem::exists(path)) {
            GTEST_SKIP() << path << " is not there";
        }
        const GedcomImport imported = importGedcom(readFileBytes(path));
        ASSERT_EQ(imported.errors, std::vector<std::string>{});
        EXPECT_EQ(imported.database.people.size(), each.people);
        EXPECT_EQ(imported.database.families.size(), each.families);
        EXPECT_EQ(warningKinds(imported), each.warnings);
    }
    // The escapes of escapes.ged: only the leading "@" of a line is one.
    const GedcomImport escapes = importGedcom(readFileBytes(gedcom7TestFiles() + "/escapes.ged"));
    ASSERT_EQ(escapes.database.people.size(), 1U);
    EXPECT_EQ(escapes.database.people[0].notes,
              "me@example.com is an example email address.\x01"
              "@me and @I are example social media handles.\x01"
              "@@@@ has four @ characters where only the first is escaped.");
}

}  // namespace
}  // namespace kinfolio
