// The GEDCOM 7.0 export (kinfolio-export --gedcom 7) as the FamilySearch GEDCOM 7 type checker
// sees it, and the forms that set it apart from 5.5.1. The checker is first held to what it says
// of FamilySearch's own test files, so that a clean verdict on ours means something.
#include <gtest/gtest.h>

#include <filesystem>

#include "export/gedcom_export.h"
#include "tests/support/gedcom_judges.h"
#include "tests/support/sample_database.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/test_database.h"
#include "tests/support/test_people.h"

namespace kinfolio {
namespace {

// The checker's verdict on a file, or a skip when node or the checker is not there.
#define CHECK_GEDCOM7(verdict, path)                   \
    const Gedcom7Verdict verdict = checkGedcom7(path); \
    if (!(verdict).missing.empty()) {                  \
        GTEST_SKIP() << (verdict).missing;             \
    }                                                  \
    ASSERT_EQ((verdict).failure, "")

// The checker finds no fault in FamilySearch's files but the two its README names: it refuses
// ages with a bound ("< 0y", 60 of them in age.ged) and records without a substructure (6 in
// xref.ged).
TEST(Gedcom7Checker, AnswersOnFamilySearchsOwnFilesAsItsReadmeSays) {
    if (const std::string missing = gedcom7CheckerMissing(); !missing.empty()) {
        GTEST_SKIP() << missing;
    }
    const struct {
        const char* file;
        int errors;
        const char* eachError;  // what every error says
    } files[] = {
        {"age.ged", 60, "https://gedcom.io/terms/v7/AGE: Invalid age: \""},
        {"date.ged", 0, ""},
        {"escapes.ged", 0, ""},
        {"extension-record.ged", 0, ""},
        {"lang.ged", 0, ""},
        {"maximal70.ged", 0, ""},
        {"minimal70.ged", 0, ""},
        {"notes-1.ged", 0, ""},
        {"remarriage1.ged", 0, ""},
        {"same-sex-marriage.ged", 0, ""},
        {"voidptr.ged", 0, ""},
        {"xref.ged", 6, "Empty structure: https://gedcom.io/terms/v7/record-INDI with no "},
    };
    size_t seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(gedcom7TestFiles())) {
        seen += entry.path().extension() == ".ged" ? 1 : 0;
    }
    EXPECT_EQ(seen, std::size(files)) << "a test file came or went in " << gedcom7TestFiles();
    for (const auto& each : files) {
        SCOPED_TRACE(each.file);
        CHECK_GEDCOM7(verdict, gedcom7TestFiles() + "/" + each.file);
        EXPECT_EQ(verdict.errorCount, each.errors) << verdict.report;
        EXPECT_EQ(verdict.errors.size(), static_cast<size_t>(each.errors));
        for (const std::string& error : verdict.errors) {
            EXPECT_TRUE(error.starts_with(each.eachError)) << error;
        }
    }
    // And it does warn: of an extension tag the header does not declare.
    CHECK_GEDCOM7(extensions, gedcom7TestFiles() + "/extension-record.ged");
    EXPECT_NE(extensions.report.find("warning: Undocumented extension record _LOC"),
              std::string::npos)
        << extensions.report;
}

struct ExportedSeven {
    ShellRun run;
    std::string path;
    std::string text;
};

ExportedSeven exportSeven(const std::string& databaseDir, const TemporaryDirectory& output,
                          const std::string& options) {
    ExportedSeven exported;
    exported.path = output.file(options.empty() ? "others.ged" : "exact.ged");
    exported.run = runShellCommand(std::string(KINFOLIO_BINARY_DIR) + "/kinfolio-export " +
                                   options + " --gedcom 7 " + shellQuoted(databaseDir) + " " +
                                   shellQuoted(exported.path) + " </dev/null");
    exported.text = readFileBytes(exported.path);
    return exported;
}

// The sample in both kinds: no error and no warning, but in the exact kind those that say our
// declared tags are not in FamilySearch's registry.
TEST(Gedcom7Export, TheSampleIsCleanInBothKinds) {
    const TemporaryDirectory folder;
    importSampleDatabase(folder.file("db"));
    for (const std::string options : {"", "--exact"}) {
        SCOPED_TRACE(options.empty() ? "for other programs" : "exact");
        const ExportedSeven exported = exportSeven(folder.file("db"), folder, options);
        ASSERT_TRUE(exported.run.status == 0) << exported.run.output;
        CHECK_GEDCOM7(verdict, exported.path);
        EXPECT_EQ(verdict.errorCount, 0) << verdict.report;
        if (options.empty()) {
            EXPECT_EQ(verdict.warningCount, 0) << verdict.report;
        } else {
            EXPECT_EQ(warningsBesideOurExtensions(verdict), std::vector<std::string>{});
            EXPECT_NE(exported.text.find("\n1 SCHMA\n2 TAG _AUX1 "
                                         "https://kinfolio.example/gedcom/_AUX1\n"),
                      std::string::npos);
        }
        EXPECT_TRUE(exported.text.starts_with("0 HEAD\n1 GEDC\n2 VERS 7.0\n"));
        for (const char* gone : {"\n1 CHAR ", "\n2 CONC ", "\n1 RIN "}) {
            EXPECT_EQ(exported.text.find(gone), std::string::npos) << gone;
        }
        // The sample's double years, as 7.0 writes them.
        EXPECT_NE(exported.text.find("\n2 DATE JULIAN 12 FEB 1781\n3 PHRASE 12 FEB 1780/81\n"),
                  std::string::npos);
        EXPECT_NE(exported.text.find("\n0 @I1@ INDI\n"), std::string::npos);
        EXPECT_NE(exported.text.find("\n1 REFN 1\n2 TYPE RIN\n"), std::string::npos);
    }
}

// What 7.0 writes apart from 5.5.1, in a file for other programs: a long note line stays one
// line, only a leading "@" is doubled, a "/" of a name part is the fraction slash in NAME, an age
// at death is an AGE with its word as the PHRASE, and a date without a year has no DATE (and is
// counted as left out).
TEST(Gedcom7Export, FormsOfTheVersion) {
    FamilyDatabase family;
    PersonEntry person = testPerson("Ann@x", "@Smith/Jones", 'F');
    person.notes = std::string(400, 'n') + "@" + '\x01' + "@home" + '\x01';
    person.birth.date = packDate({0, 3, 12, qualifierNone});
    person.death.date = packDate({0, 20, 0, qualifierNone});   // INFANT
    person.burial.date = packDate({0, 24, 0, qualifierNone});  // CHILD, on a burial a phrase
    family.people = {person, testPerson("Bob", "Smith")};
    family.people[1].death.date = packDate({0, 24, 0, qualifierNone});
    const TestDatabase database(family);
    const GedcomExport exported = exportGedcom(loadDatabase(database.databaseDir),
                                               ExportKind::otherPrograms, GedcomVersion::v70);
    const std::string& text = exported.text;
    EXPECT_NE(text.find("\n1 NOTE " + std::string(400, 'n') + "@\n2 CONT @@home\n2 CONT\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\n1 NAME Ann@x /@Smith\u2044Jones/\n2 GIVN Ann@x\n"
                        "2 SURN @@Smith/Jones\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\n1 DEAT\n2 AGE 0y\n3 PHRASE INFANT\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n1 DEAT\n2 AGE\n3 PHRASE CHILD\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("\n1 BIRT\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("\n1 BURI\n"), std::string::npos) << text;
    EXPECT_EQ(exported.leftOut.packedDates, 2);

    const TemporaryDirectory folder;
    const std::string path = folder.file("seven.ged");
    writeFileBytes(path, text);
    CHECK_GEDCOM7(verdict, path);
    EXPECT_EQ(verdict.errorCount + verdict.warningCount, 0) << verdict.report;
}

}  // namespace
}  // namespace kinfolio
