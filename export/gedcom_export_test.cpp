// The export as other programs read it: kinfolio-export run on the sample and on a generated
// database, its file judged by Gramps and Gedcom.pm, and the exact lines of a small family.
#include "export/gedcom_export.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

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
    const std::string exportedLine = "Exported " + std::to_string(individuals) +
                                     " individuals and " + std::to_string(families) +
                                     " families to " + file + "\n";
    EXPECT_TRUE(run.output.ends_with(exportedLine)) << run.output;
    const std::string leftOut = run.output.substr(0, run.output.size() - exportedLine.size());
    if (!leftOut.empty()) {
        EXPECT_TRUE(
            leftOut.starts_with("kinfolio-export: left out what only an exact copy needs: ") &&
            leftOut.ends_with("; --exact keeps them\n"))
            << leftOut;
    }
    EXPECT_EQ(countOccurrences(text, "\n1 _"), 0) << "no underscore tag reaches another program";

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
    EXPECT_EQ(grampsJunk(gramps.xml), std::vector<std::string>{});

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

// The file for other programs holds the standard lines and the note of unread bytes, and says
// what it left out; the exact one holds every tag.
TEST(Export, SmallFamilyGivesTheseLines) {
    const TestDatabase database(smallFamily());
    const struct {
        const char* option;
        const char* golden;
        const char* leftOut;
    } kinds[] = {
        {"", "export/small_other_programs.ged",
         "kinfolio-export: left out what only an exact copy needs: 1 packed date, 1 sex byte; "
         "--exact keeps them\n"},
        {"--exact ", "export/small.ged", ""},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.golden);
        const TemporaryDirectory output;
        const std::string file = output.file("small.ged");
        const ShellRun run =
            runExport(kind.option + shellQuoted(database.directory.path) + " " + shellQuoted(file));
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(run.output, std::string(kind.leftOut) +
                                  "Exported 4 individuals and 2 families to " + file + "\n");
        expectGolden(kind.golden, readFileBytes(file));
        const ShellRun toOutput =
            runExport(kind.option + shellQuoted(database.directory.path) + " - 2>/dev/null");
        EXPECT_EQ(toOutput.output, readFileBytes(file));
    }
}

// The note of unread bytes is read back as those bytes, not as a note; the notes stay as they
// were.
TEST(Export, UnreadBytesOfAFileForOtherProgramsComeBack) {
    const FamilyDatabase original = smallFamily();
    const TestDatabase database(original);
    const GedcomExport exported =
        exportGedcom(loadDatabase(database.databaseDir), ExportKind::otherPrograms);
    const GedcomImport imported = importGedcom(exported.text);
    ASSERT_EQ(imported.errors, std::vector<std::string>{});
    EXPECT_EQ(imported.warnings.size(), 0U);
    ASSERT_EQ(imported.database.people.size(), original.people.size());
    ASSERT_EQ(imported.database.families.size(), original.families.size());
    for (size_t i : {0, 1, 3, 4}) {
        EXPECT_EQ(imported.database.people[i].unread, original.people[i].unread) << i;
        EXPECT_EQ(imported.database.people[i].notes, original.people[i].notes) << i;
        EXPECT_EQ(imported.database.people[i].title, original.people[i].title) << i;
    }
    for (size_t i : {0, 1}) {
        EXPECT_EQ(imported.database.families[i].unread, original.families[i].unread) << i;
        EXPECT_EQ(imported.database.families[i].unreadChar, original.families[i].unreadChar) << i;
    }
}

// The nobility titles and name suffixes of each person of a Gramps XML tree, by Gramps id.
struct GrampsTitles {
    std::vector<std::string> titles;    // descriptions of the person's Nobility Title events
    std::vector<std::string> suffixes;  // the suffixes of the person's names
};

std::string elementText(const std::string& xml, size_t from, size_t to, const std::string& tag) {
    const size_t start = xml.find("<" + tag + ">", from);
    if (start == std::string::npos || start > to) {
        return {};
    }
    const size_t valueStart = start + tag.size() + 2;
    return xml.substr(valueStart, xml.find("</" + tag + ">", valueStart) - valueStart);
}

std::map<std::string, GrampsTitles> grampsTitles(const std::string& xml) {
    std::map<std::string, std::string> titleOfEvent;  // by handle
    for (size_t at = xml.find("<event "); at != std::string::npos;
         at = xml.find("<event ", at + 1)) {
        const size_t end = xml.find("</event>", at);
        if (elementText(xml, at, end, "type") == "Nobility Title") {
            const size_t handle = xml.find("handle=\"", at) + 8;
            titleOfEvent[xml.substr(handle, xml.find('"', handle) - handle)] =
                elementText(xml, at, end, "description");
        }
    }
    std::map<std::string, GrampsTitles> result;
    for (size_t at = xml.find("<person "); at != std::string::npos;
         at = xml.find("<person ", at + 1)) {
        const size_t end = xml.find("</person>", at);
        const size_t id = xml.find(" id=\"", at) + 5;
        GrampsTitles& person = result[xml.substr(id, xml.find('"', id) - id)];
        for (size_t ref = xml.find("<eventref hlink=\"", at); ref < end;
             ref = xml.find("<eventref hlink=\"", ref + 1)) {
            const size_t handle = ref + 17;
            const auto title =
                titleOfEvent.find(xml.substr(handle, xml.find('"', handle) - handle));
            if (title != titleOfEvent.end()) {
                person.titles.push_back(title->second);
            }
        }
        for (size_t suffix = xml.find("<suffix>", at); suffix < end;
             suffix = xml.find("<suffix>", suffix + 1)) {
            person.suffixes.push_back(elementText(xml, suffix, end, "suffix"));
        }
    }
    return result;
}

// The PAF 2.2 file Debian ships carries each title as 1 TITL; imported and exported again, each
// person has the same Nobility Title in Gramps as in the original file, and no name suffix.
TEST(Export, TitlesOfAPafFileReachGrampsAsNobilityTitles) {
    const std::string royal = "/usr/share/doc/libgedcom-perl/examples/royal.ged";
    ASSERT_TRUE(std::filesystem::exists(royal))
        << royal << " is not installed (scripts/install-deps.sh)";
    const TemporaryDirectory directory;
    const ShellRun imported =
        runShellCommand(std::string(KINFOLIO_BINARY_DIR) + "/kinfolio-import " +
                        shellQuoted(royal) + " " + shellQuoted(directory.file("db")));
    ASSERT_TRUE(imported.status == 0 || imported.status == 1) << imported.output;
    const std::string file = directory.file("export.ged");
    const ShellRun run = runExport(shellQuoted(directory.file("db")) + " " + shellQuoted(file));
    ASSERT_EQ(run.status, 0) << run.output;

    const GrampsReading original = readWithGramps(royal);
    ASSERT_EQ(original.failure, "");
    const GrampsReading exported = readWithGramps(file);
    ASSERT_EQ(exported.failure, "");
    EXPECT_TRUE(exported.noErrors) << exported.report;
    EXPECT_EQ(grampsJunk(exported.xml), std::vector<std::string>{});
    const std::map<std::string, GrampsTitles> before = grampsTitles(original.xml);
    const std::map<std::string, GrampsTitles> after = grampsTitles(exported.xml);
    size_t titled = 0;
    for (const auto& [id, person] : before) {
        if (person.titles.empty()) {
            continue;
        }
        ++titled;
        const auto found = after.find(id);
        ASSERT_NE(found, after.end()) << id;
        EXPECT_EQ(found->second.titles, person.titles) << id;
        EXPECT_EQ(found->second.suffixes, std::vector<std::string>{}) << id;
    }
    EXPECT_EQ(titled, 58U);
}

// Wrong calls end with status 2 and the usage; a file of the database, in any case of its name,
// is never the output, and an output that cannot be written leaves nothing behind.
TEST(Export, CommandLineAndOutputFile) {
    const TestDatabase database(smallFamily());
    const std::string dir = shellQuoted(database.directory.path);
    EXPECT_EQ(runExport("--version").output, "kinfolio-export 1.0.0\n");
    EXPECT_EQ(runExport("--help").status, 0);
    const std::string usage = "usage: kinfolio-export [--exact] [--gedcom 5|7] DIR FILE\n";
    const struct {
        std::string words;
        std::string before;  // what stands before the usage
    } wrongCalls[] = {
        {"", ""},
        {dir, ""},
        {dir + " a b", ""},
        {"--gedcom 6 " + dir + " a",
         "kinfolio-export: --gedcom takes 5 (GEDCOM 5.5.1) or 7 "
         "(GEDCOM 7.0)\n"},
        {"--gedcom", "kinfolio-export: --gedcom takes 5 (GEDCOM 5.5.1) or 7 (GEDCOM 7.0)\n"},
        {"--exact --seven " + dir + " a", "kinfolio-export: unknown option --seven\n"},
    };
    for (const auto& wrong : wrongCalls) {
        const ShellRun run = runExport(wrong.words);
        EXPECT_EQ(run.status, 2) << wrong.words;
        EXPECT_TRUE(run.output.starts_with(wrong.before + usage)) << run.output;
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
