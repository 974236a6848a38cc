// The export as other programs read it: kinfolio-export run on the sample and on a generated
// database, its file judged by Gramps and Gedcom.pm, and the exact lines of a small family.
#include "export/gedcom_export.h"

#include <gtest/gtest.h>

#include "import/gedcom_import.h"
#include "tests/support/gedcom_judges.h"
#include "tests/support/generated_database.h"
#include "tests/support/golden_file.h"
#include "tests/support/test_database.h"
#include "tests/support/worksheet_fixtures.h"

namespace kinfolio {
namespace {

using worksheet_fixtures::event;
using worksheet_fixtures::family;

FamilyDatabase sampleFamily() {
    const GedcomImport imported =
        importGedcom(readFileBytes(std::string(KINFOLIO_SOURCE_DIR) + "/sample/family.ged"));
    EXPECT_TRUE(imported.errors.empty());
    return imported.database;
}

ShellRun runExport(const std::string& arguments) {
    return runShellCommand(std::string(KINFOLIO_BINARY_DIR) + "/kinfolio-export " + arguments +
                           " </dev/null");
}

struct JudgedCase {
    const char* name;
    FamilyDatabase (*database)();
};

class ExportJudged : public testing::TestWithParam<JudgedCase> {};

// Every exported individual and family reaches Gramps, without an error, and every date
// Gramps keeps as text only is one of the date phrases written on purpose.
TEST_P(ExportJudged, GrampsAndGedcomPmReadItWithoutAnError) {
    const TestDatabase database(GetParam().database());
    const TemporaryDirectory output;
    const std::string file = output.file("export.ged");
    const ShellRun run = runExport(shellQuoted(database.directory.path) + " " + shellQuoted(file));
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string text = readFileBytes(file);
    const int individuals = countOccurrences(text, " INDI\n");
    const int families = countOccurrences(text, " FAM\n");
    EXPECT_EQ(run.output, "Exported " + std::to_string(individuals) + " individuals and " +
                              std::to_string(families) + " families to " + file + "\n");

    const GrampsReading gramps = readWithGramps(file);
    ASSERT_EQ(gramps.failure, "");
    EXPECT_TRUE(gramps.noErrors) << gramps.report;
    EXPECT_EQ(gramps.people, individuals);
    EXPECT_EQ(gramps.families, families);
    EXPECT_EQ(static_cast<int>(gramps.dateTexts.size()) + gramps.dateValues,
              countOccurrences(text, "\n2 DATE "));
    for (const std::string& date : gramps.dateTexts) {
        EXPECT_TRUE(date.starts_with("(") && date.ends_with(")")) << date;
    }

    const GedcomPmVerdict gedcomPm = validateWithGedcomPm(file);
    ASSERT_EQ(gedcomPm.failure, "");
    EXPECT_TRUE(gedcomPm.valid) << gedcomPm.report;
}

INSTANTIATE_TEST_SUITE_P(
    Databases, ExportJudged,
    testing::Values(JudgedCase{"Sample", sampleFamily},
                    JudgedCase{"Generated", [] { return generatedFamilyDatabase(2000); }}),
    [](const testing::TestParamInfo<JudgedCase>& param) { return std::string(param.param.name); });

// A small family with every kind of line: names with a title, the four events, a death age, a
// double year, a date phrase, places with an empty level, an ID, notes over CONT and CONC, an
// "@", a deleted RIN, unread bytes, a sex byte other than M and F, a second marriage first in
// its husband's chain.
FamilyDatabase smallFamily() {
    FamilyDatabase database;
    PersonEntry father = testPerson("John", "Smith");
    father.given2 = "Henry";
    father.title = "Jr.";
    father.birth = event(testDate(12, 2, 1699), {"Salem", "", "Essex"});
    father.birth.date[3] = 1;
    father.christening = event(testDate(0, 3, 1700, qualifierAbout), {});
    father.death = event(testDate(0, 0, 1750, qualifierBefore), {"Lund", "Malm\x94hus", "", ""});
    father.burial = event(testDate(12, 3, 0), {});
    father.idText = "AB-12";
    father.notes = "Weaver @ Salem\x01\x01" + std::string(300, 'x') + " end";
    father.unread[1] = {{1, 2, 3}, -2};
    father.marriages = {2, 1};
    PersonEntry mother = testPerson("\x82lise", "Durand", 'F');
    mother.death.date = packDate({0, 19, 0, qualifierNone});
    PersonEntry deleted;
    deleted.sex = 'D';
    PersonEntry child = testPerson("Anna", "Smith", 'X');
    child.birth.date = packDate({0, 14, 0, qualifierNone});
    child.christening.date = packDate({1850, 2, 30, qualifierNone});
    PersonEntry second = testPerson("Mary", "Jones", 'F');
    database.people = {father, mother, deleted, child, second};
    database.families = {family(1, 2, {4}, testDate(1, 5, 1720), {"Salem"}), family(1, 5, {})};
    database.families[0].unread = {{0, 0, 9}, 0};
    database.families[1].unreadChar = 0x7F;
    return database;
}

TEST(Export, SmallFamilyGivesTheseLines) {
    const TestDatabase database(smallFamily());
    const TemporaryDirectory output;
    const std::string file = output.file("small.ged");
    const ShellRun run = runExport(shellQuoted(database.directory.path) + " " + shellQuoted(file));
    ASSERT_EQ(run.status, 0) << run.output;
    expectGolden("export/small.ged", readFileBytes(file));
    const ShellRun toOutput = runExport(shellQuoted(database.directory.path) + " - 2>/dev/null");
    EXPECT_EQ(toOutput.output, readFileBytes(file));
}

// Wrong calls end with status 2 and the usage; a file of the database, in any case of its name,
// is never the output, and an output that cannot be written leaves nothing behind.
TEST(Export, CommandLineAndOutputFile) {
    const TestDatabase database(smallFamily());
    const std::string dir = shellQuoted(database.directory.path);
    EXPECT_EQ(runExport("--version").output, "kinfolio-export 1.0.0\n");
    EXPECT_EQ(runExport("--help").status, 0);
    for (const std::string& wrong : {std::string(), dir, dir + " a b"}) {
        const ShellRun run = runExport(wrong);
        EXPECT_EQ(run.status, 2) << wrong;
        EXPECT_TRUE(run.output.starts_with("usage: kinfolio-export DIR FILE\n")) << run.output;
    }
    for (const std::string name : {"INDIV2.DAT", "notes2.dat"}) {
        const ShellRun run = runExport(dir + " " + shellQuoted(database.directory.file(name)));
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.output, "kinfolio-export: " + database.directory.file(name) +
                                  " is a file of the database; nothing written\n");
    }
    const TemporaryDirectory output;
    const ShellRun run = runExport(dir + " " + shellQuoted(output.file("missing/x.ged")));
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.output, "kinfolio-export: cannot write " + output.file("missing/x.ged") +
                              ": No such file or directory; nothing written\n");
    EXPECT_TRUE(std::filesystem::is_empty(output.path));
}

}  // namespace
}  // namespace kinfolio
