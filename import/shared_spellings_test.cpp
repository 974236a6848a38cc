#include "import/shared_spellings.h"

#include <gtest/gtest.h>

#include "base/code_page_437.h"
#include "db/name_store.h"
#include "import/gedcom_import.h"
#include "tests/support/test_database.h"

namespace kinfolio {
namespace {

std::vector<std::string> texts(const std::vector<ImportWarning>& warnings) {
    std::vector<std::string> result;
    for (const ImportWarning& warning : warnings) {
        result.push_back(warning.kind + ": " + warning.text);
    }
    return result;
}

const std::string head = "0 HEAD\n1 CHAR UTF-8\n";

// Names that differ from one before them only in case read back in that spelling: the import says
// so once, with the count and the first examples, and gives every changed name one by one.
TEST(SharedSpellings, NamesStoredInTheSpellingOfAnotherAreToldOnceAndListedOneByOne) {
    const GedcomImport imported = importGedcom(
        head +
        "0 @I1@ INDI\n1 NAME John /LeRoy/\n1 BIRT\n2 PLAC Great Falls, Cascade, Montana, USA\n"
        "0 @I2@ INDI\n1 NAME Ann /Leroy/\n1 BIRT\n2 PLAC Great Falls, Cascade, MONTANA, usa\n"
        // (a husband and wife of no given sex: one warning of another kind)
        "0 @I3@ INDI\n1 NAME Jean /DuBois/\n"
        "0 @I4@ INDI\n1 NAME john /Dubois/\n"
        "0 @I5@ INDI\n1 NAME Mary /LEROY/\n"
        "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 PLAC Paris, , , france\n"
        "0 @I6@ INDI\n1 NAME Marc /Leroy/\n1 BIRT\n2 PLAC Paris, , , FRANCE\n"
        "0 TRLR\n");
    ASSERT_EQ(imported.errors, std::vector<std::string>{});
    ASSERT_EQ(imported.warnings.size(), 2U);
    EXPECT_EQ(imported.warnings[0].kind, "sex");
    EXPECT_EQ(texts({imported.warnings[1]}),
              std::vector<std::string>{
                  "spellings: 8 names and places are stored in the spelling of another that "
                  "differs from it only in case, since a database keeps one text for both: "
                  "\"Leroy\" as \"LeRoy\" (@I2@ (Ann Leroy), line 7), \"MONTANA\" as "
                  "\"Montana\" (@I2@ (Ann Leroy), line 7), \"usa\" as \"USA\" (@I2@ (Ann "
                  "Leroy), line 7), \"Dubois\" as \"DuBois\" (@I4@ (john Dubois), line 13), "
                  "\"john\" as \"John\" (@I4@ (john Dubois), line 13), ..."});
    const std::string kept = "\", the spelling given first";
    EXPECT_EQ(
        texts(imported.details),
        (std::vector<std::string>{
            "spelling: line 7: @I2@ (Ann Leroy): the surname \"Leroy\" is stored as \"LeRoy" + kept,
            "spelling: line 7: @I2@ (Ann Leroy): the birth place \"MONTANA\" is stored as "
            "\"Montana" +
                kept,
            "spelling: line 7: @I2@ (Ann Leroy): the birth place \"usa\" is stored as \"USA" + kept,
            "spelling: line 13: @I4@ (john Dubois): the surname \"Dubois\" is stored as "
            "\"DuBois" +
                kept,
            "spelling: line 13: @I4@ (john Dubois): the given name \"john\" is stored as "
            "\"John" +
                kept,
            "spelling: line 15: @I5@ (Mary LEROY): the surname \"LEROY\" is stored as "
            "\"LeRoy" +
                kept,
            // The people's texts are given to the name store before the marriages'.
            "spelling: line 22: @I6@ (Marc Leroy): the surname \"Leroy\" is stored as "
            "\"LeRoy" +
                kept,
            "spelling: line 17: @F1@: the marriage place \"france\" is stored as \"FRANCE" + kept,
        }));

    // What the warning says is what the database reads back.
    const TestDatabase database(imported.database);
    EXPECT_EQ(nameText(database.databaseDir, readIndividual(database.databaseDir, 2).surname),
              "LeRoy");
    EXPECT_EQ(nameText(database.databaseDir, readIndividual(database.databaseDir, 4).given1),
              "John");
    EXPECT_EQ(
        nameText(database.databaseDir, readMarriage(database.databaseDir, 1).marriagePlace[3]),
        "FRANCE");
}

// Within one person the store is given the surname, the given names, the title and then the
// levels of the birth, christening, death and burial places, whatever the order of the file's
// lines: the spelling given first in that order is the one kept, told, and read back.
TEST(SharedSpellings, TheSpellingKeptIsTheFirstInTheOrderOfTheStore) {
    struct Case {
        const char* what;
        std::string lines;  // of @I1@
        NameRef (*field)(const IndividualRecord&);
        const char* kept;
    };
    const std::vector<Case> cases = {
        {"surname before the given names", "1 NAME Smith /SMITH/\n",
         [](const IndividualRecord& r) { return r.given1; }, "SMITH"},
        {"the given names in order", "1 NAME Ann ANN /X/\n",
         [](const IndividualRecord& r) { return r.given2; }, "Ann"},
        {"given names before the title", "1 NAME Lord /X/\n1 TITL LORD\n",
         [](const IndividualRecord& r) { return r.title; }, "Lord"},
        {"title before the places", "1 NAME A /B/\n1 TITL Paris\n1 BIRT\n2 PLAC PARIS, , , F\n",
         [](const IndividualRecord& r) { return r.birthPlace[0]; }, "Paris"},
        {"birth before christening",
         "1 NAME A /B/\n1 CHR\n2 PLAC Ulm, , , F\n1 BIRT\n2 PLAC ULM, , , F\n",
         [](const IndividualRecord& r) { return r.christeningPlace[0]; }, "ULM"},
        {"death before burial",
         "1 NAME A /B/\n1 BURI\n2 PLAC Lund, , , F\n1 DEAT\n2 PLAC lund, , , F\n",
         [](const IndividualRecord& r) { return r.burialPlace[0]; }, "lund"},
        {"the levels of a place in order", "1 NAME A /B/\n1 BIRT\n2 PLAC York, YORK, , F\n",
         [](const IndividualRecord& r) { return r.birthPlace[1]; }, "York"},
    };
    for (const Case& c : cases) {
        const GedcomImport imported = importGedcom(head + "0 @I1@ INDI\n" + c.lines + "0 TRLR\n");
        ASSERT_EQ(imported.errors, std::vector<std::string>{}) << c.what;
        ASSERT_EQ(imported.details.size(), 1U) << c.what;
        EXPECT_NE(imported.details[0].text.find("is stored as \"" + std::string(c.kept) + "\""),
                  std::string::npos)
            << c.what << ": " << imported.details[0].text;
        const TestDatabase database(imported.database);
        EXPECT_EQ(nameText(database.databaseDir, c.field(readIndividual(database.databaseDir, 1))),
                  c.kept)
            << c.what;
    }
}

TEST(SharedSpellings, OneSpellingOfEachTextGivesNoWarning) {
    const GedcomImport imported =
        importGedcom(head +
                     "0 @I1@ INDI\n1 NAME John /LeRoy/\n0 @I2@ INDI\n1 NAME Ann /LeRoy/\n"
                     "0 @I3@ INDI\n1 NAME Jean /Leroi/\n0 TRLR\n");
    ASSERT_EQ(imported.errors, std::vector<std::string>{});
    EXPECT_EQ(texts(imported.warnings), std::vector<std::string>{});
    EXPECT_EQ(texts(imported.details), std::vector<std::string>{});
}

}  // namespace
}  // namespace kinfolio
