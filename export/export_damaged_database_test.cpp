// Damaged databases through kinfolio-export: what can be read is exported, each record that cannot
// be read or whose link leads nowhere gets one line on standard error (20 at most, then the
// count), the status is 1, and the file never points to a record it does not hold. Gedcom.pm and
// the importer both take every file written; the database is never written.
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <set>

#include "db/database_files.h"
#include "db/notes.h"
#include "import/gedcom_import.h"
#include "tests/support/gedcom_judges.h"
#include "tests/support/test_database.h"
#include "tests/support/worksheet_fixtures.h"

namespace kinfolio {
namespace {

using worksheet_fixtures::family;

// Three generations: RIN 1 married twice (RINs 2 and 3), children 4 to 7 in the first marriage
// and 8 in the second; RIN 4 married RIN 9 and has RIN 10. RIN 1 has notes over three blocks.
FamilyDatabase familyDatabase() {
    // A person's RIN is the position in this list plus one, so people[0] is RIN 1. The families
    // below, the damage rows and the expected messages all rely on these numbers, so a new person
    // belongs at the end.
    FamilyDatabase database;
    database.people = {
        testPerson("Angus", "Drummond"),      testPerson("Margaret", "Reid", 'F'),
        testPerson("Elspeth", "Ross", 'F'),   testPerson("Robert", "Drummond"),
        testPerson("Agnes", "Drummond", 'F'), testPerson("Isobel", "Drummond", 'F'),
        testPerson("Walter", "Drummond"),     testPerson("Fergus", "Drummond"),
        testPerson("Janet", "Kerr", 'F'),     testPerson("Hamish", "Drummond"),
    };
    // The note has 600 bytes, the byte 1 that ends a line, and 9 more: 610 in all. The rows that
    // damage block 3 need it to reach that far, and a shorter note would leave them nothing to
    // break.
    database.people[0].notes = std::string(600, 'n') + "\x01" + "Last line";
    database.people[0].birth.date = testDate(9, 3, 1841);
    // Marriages are numbered in this order from 1: RINs 1 and 2 are marriage 1, RINs 1 and 3
    // marriage 2, RINs 4 and 9 marriage 3. RIN 1 is the husband twice, which gives the rows a
    // marriage chain of two to damage.
    database.families = {family(1, 2, {4, 5, 6, 7}, testDate(1, 6, 1865), {"Dumfries"}),
                         family(1, 3, {8}), family(4, 9, {10})};
    return database;
}

using Damage = std::function<void(DatabaseImage&)>;

// Builds a change to one individual without making it yet. The capture by value copies the change
// itself although it arrives by reference, so the result may outlive the temporary lambda it was
// made from.
Damage individual(int32_t rin, const std::function<void(IndividualRecord&)>& change) {
    return [=](DatabaseImage& image) {
        // Only the fields that the change touches differ afterwards, because the whole record is
        // taken out of the image, edited and stored back in its place.
        IndividualRecord record = imageIndividual(image, rin);
        change(record);
        storeIndividual(image, rin, record);
    };
}

// Works as individual() does, but the number is a marriage number, counted in the order of the
// families in familyDatabase().
Damage marriage(int32_t number, const std::function<void(MarriageRecord&)>& change) {
    return [=](DatabaseImage& image) {
        MarriageRecord record = imageMarriage(image, number);
        change(record);
        storeMarriage(image, number, record);
    };
}

// Overwrites the ten characters that follow the first byte of the file, where the header keeps its
// count as text. The records stay as they are, so count and file length disagree.
Damage headerCount(bool individuals, std::string count) {
    return [=](DatabaseImage& image) {
        std::vector<uint8_t>& file = individuals ? image.individuals : image.marriages;
        // The captured count is constant inside the lambda, hence the copy. Padding to ten wipes
        // out every old digit: "30000" becomes five digits and five blanks, while "9999999999"
        // fills the field and is too large for 32 bits.
        std::string text = count;
        text.resize(10, ' ');
        std::copy(text.begin(), text.end(), file.begin() + 1);
    };
}

// The GEDCOM 7.0 exports of the database, in both kinds, as the FamilySearch checker sees them:
// no error, and no warning but those that say our declared tags are not in its registry.
void expectCleanGedcom7(const std::string& databaseDir, const TemporaryDirectory& output) {
    // The option goes into the command unquoted, so the empty one adds no argument. It is also
    // part of the file name, which keeps the two exports apart.
    for (const std::string options : {"", "--exact"}) {
        SCOPED_TRACE("GEDCOM 7.0 " + options);
        const std::string file = output.file("export7" + options + ".ged");
        const ShellRun run = runShellCommand(
            std::string(KINFOLIO_BINARY_DIR) + "/kinfolio-export --gedcom 7 " + options + " " +
            shellQuoted(databaseDir) + " " + shellQuoted(file) + " 2>/dev/null </dev/null");
        // Status 0 means a sound database and 1 means that problems were reported; in both cases a
        // file was written. At 2 there is nothing to check, so the assertion leaves this function,
        // though the caller's loop goes on with the next row.
        ASSERT_LE(run.status, 1) << run.output;
        const Gedcom7Verdict verdict = checkGedcom7(file);
        EXPECT_EQ(verdict.missing + verdict.failure, "");
        EXPECT_EQ(verdict.errorCount, 0) << verdict.report;
        EXPECT_EQ(warningsBesideOurExtensions(verdict), std::vector<std::string>{});
        // Checks both directions: the plain export must give no warning at all, and the exact one
        // must give some, since its own tags are not in the registry. An exact export without
        // warnings would mean that those tags were not written.
        EXPECT_EQ(verdict.warningCount != 0, !options.empty()) << verdict.report;
    }
}

struct ExportRun {
    ShellRun run;
    std::string text;  // the file written; empty when none
    // Standard error cut into lines, without their line ends and in the order written.
    std::vector<std::string> messages;
};

// Runs the tool once on a damaged copy of the family and takes everything the tests need into
// memory, because both directories are removed on return. The Gedcom.pm check is made here for the
// same reason.
ExportRun exportDamaged(const std::vector<Damage>& damage, const std::string& missingFile = {}) {
    DatabaseImage image = buildDatabaseImage(familyDatabase());
    // The changes are made in order and before any file is written, so the files on disk are
    // already damaged and TestDatabase compares against those damaged bytes when it closes.
    for (const Damage& change : damage) {
        change(image);
    }
    TestDatabase database(image);
    if (!missingFile.empty()) {
        database.removeFile(missingFile);
    }
    // The output has a directory of its own, so that neither the export nor the captured messages
    // land among the database files.
    const TemporaryDirectory output;
    const std::string file = output.file("export.ged");
    ExportRun result;
    result.run = runShellCommand(std::string(KINFOLIO_BINARY_DIR) + "/kinfolio-export --exact " +
                                 shellQuoted(database.directory.path) + " " + shellQuoted(file) +
                                 " 2>" + shellQuoted(output.file("stderr")) + " </dev/null");
    result.text = readFileBytes(file);
    std::string line;
    // A line is added only when its line end is met, so text after the last one would not reach
    // the messages.
    for (char c : readFileBytes(output.file("stderr"))) {
        if (c != '\n') {
            line += c;
        } else {
            result.messages.push_back(line);
            line.clear();
        }
    }
    // A run that stopped before writing leaves the text empty, and there is then no file to
    // validate.
    if (!result.text.empty()) {
        const GedcomPmVerdict verdict = validateWithGedcomPm(file);
        EXPECT_TRUE(verdict.valid) << verdict.report << verdict.failure;
    }
    return result;
}

// Every pointer of the file names a record the file holds, and the importer takes the file.
void expectSoundFile(const std::string& text) {
    // Records and pointers are first gathered from the whole text and compared afterwards, because
    // a pointer may come before the record it names.
    std::set<std::string> records;
    std::vector<std::string> pointers;
    // Matches the start of a line such as "0 @I1@ INDI"; a level 0 line without an identifier,
    // such as "0 HEAD", is passed over.
    const std::regex record("^0 (@[A-Z0-9]+@) ");
    // Has to match the whole line, such as "1 HUSB @I1@", so an identifier inside a longer value
    // does not count as a pointer. A tag with an underscore does not match either.
    const std::regex pointer("^[1-9] [A-Z]+ (@[A-Z0-9]+@)$");
    size_t start = 0;
    for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        // The line needs a name of its own because the match holds positions inside it; the parts
        // kept are copied out as strings before the next turn.
        const std::string line = text.substr(start, end - start);
        std::smatch match;
        if (std::regex_search(line, match, record)) {
            records.insert(match[1]);
        }
        if (std::regex_match(line, match, pointer)) {
            pointers.push_back(match[1]);
        }
        start = end + 1;
    }
    for (const std::string& target : pointers) {
        EXPECT_TRUE(records.contains(target)) << target << " is not in the file";
    }
    const GedcomImport imported = importGedcom(text);
    // The first error is read only when the check fails, which is when there is one, so front() is
    // not called on an empty list.
    EXPECT_TRUE(imported.errors.empty()) << imported.errors.front();
}

// The start of every message expected from the tool; the rows leave it out and the tests put it in
// front.
const std::string tool = "kinfolio-export: ";

// One damaged database and what the tool must say about it. A row without problems stands for a
// sound database and expects status 0.
struct DamageRow {
    const char* name;
    std::vector<Damage> damage;
    std::vector<std::string> problems;  // the lines before the count line
};

// Links are stored from both sides: a marriage leads to its first child and from there through the
// siblings, while each child names its parents' marriage. One broken link can therefore give
// several lines, first for the marriage and then for the persons it no longer reaches, and a row
// must list them all in the tool's order.
const std::vector<DamageRow>& damageRows() {
    // Built at the first call and shared by both tests. The header takes the place of one record,
    // so RIN n starts at n * 92: cutting at 9 * 92 + 40 = 868 keeps 40 bytes of RIN 9 and nothing
    // of RIN 10.
    static const std::vector<DamageRow> rows = {
        {"the sound database", {}, {}},
        {"a child chain that loops",
         {individual(7, [](IndividualRecord& r) { r.nextSibling = 5; })},
         {"marriage 1: the children come back to RIN 5"}},
        {"a husband's marriage chain that comes back to itself",
         {marriage(1, [](MarriageRecord& r) { r.husbandNextMarriage = 1; })},
         {"RIN 1: the marriages come back to marriage 1",
          "marriage 2: RIN 1 is named, but its marriages do not lead here"}},
        {"a wife past the 16-bit range and a child past the file",
         {marriage(1,
                   [](MarriageRecord& r) {
                       // The lowest 16-bit value, which is also what 32768 becomes when stored in
                       // 16 bits. RIN 2 still leads to marriage 1, hence its own line about not
                       // being named there.
                       r.wife = -32768;
                       // The chain now starts outside the file, so RINs 4 to 7 are never reached
                       // although each still names marriage 1 as its parents'. That gives the last
                       // four lines of this row.
                       r.firstChild = 32767;
                   })},
         {"marriage 1: the wife, RIN -32768, is not an individual of the database",
          "marriage 1: the children lead to RIN 32767, which is not in the database",
          "RIN 2: marriage 1 of its marriages does not name it",
          "RIN 4: its parents' marriage 1 does not list it among the children",
          "RIN 5: its parents' marriage 1 does not list it among the children",
          "RIN 6: its parents' marriage 1 does not list it among the children",
          "RIN 7: its parents' marriage 1 does not list it among the children"}},
        {"a deleted child and a child of another marriage in the chain",
         {individual(5, [](IndividualRecord& r) { r.sex = 'D'; }),
          individual(6, [](IndividualRecord& r) { r.parentsMarriage = 3; })},
         {"marriage 1: the child RIN 5 is deleted",
          "marriage 1: RIN 6 is among the children, but its parents' marriage is 3",
          "RIN 6: its parents' marriage 3 does not list it among the children"}},
        {"two marriages that share one chain of children",
         {marriage(2, [](MarriageRecord& r) { r.firstChild = 4; })},
         {"marriage 2: the children run into those of marriage 1 at RIN 4, and end there",
          "RIN 8: its parents' marriage 2 does not list it among the children"}},
        {"a chain of children that runs into the first child of a later marriage",
         {individual(7, [](IndividualRecord& r) { r.nextSibling = 8; })},
         {"marriage 1: the children run into those of marriage 2 at RIN 8, and end there"}},
        {"a marriage whose first child is another's, whose chain leads on to its own",
         {marriage(3, [](MarriageRecord& r) { r.firstChild = 6; }),
          individual(7, [](IndividualRecord& r) { r.nextSibling = 10; })},
         {"marriage 1: RIN 10 is among the children, but its parents' marriage is 3",
          "marriage 3: the children run into those of marriage 1 at RIN 6, and end there",
          "RIN 10: its parents' marriage 3 does not list it among the children"}},
        {"a marriage chain into a marriage past the count",
         {marriage(2, [](MarriageRecord& r) { r.husbandNextMarriage = 40; })},
         {"RIN 1: the marriages lead to marriage 40, which is not in the database"}},
        {"a note chain that loops",
         {[](DatabaseImage& image) {
             // The first block of this note is block 1, as the expected message shows; its blocks
             // follow one another, so first + 2 is the third and last.
             const NoteRef first = imageIndividual(image, 1).notesRef;
             // Block b starts at b * noteBlockLength, and its first word leads to the next block.
             // Storing the first block there turns the chain 1, 2, 3 into 1, 2, 3, 1.
             storeWord(image.notes, static_cast<size_t>(first + 2) * noteBlockLength, first);
         }},
         {"RIN 1: the notes end early, the note comes back to block 1"}},
        {"a notes reference past the notes file and a name past the name store",
         {individual(2,
                     [](IndividualRecord& r) {
                         // One is added to a note reference to get its record number, so -1 gives
                         // record 0, which the read refuses. The surname is reported before the
                         // notes although it is set after them: the lines follow the export, not
                         // the damage.
                         r.notesRef = -1;
                         r.surname = 3000;
                     })},
         {"RIN 2: the surname is left out, name 3000 is not in NAME2.DAT",
          "RIN 2: the notes end early, note block -1 is not in NOTES2.DAT"}},
        {"a notes file cut inside the last block of a note: what is there is exported",
         {[](DatabaseImage& image) { image.notes.resize(3 * noteBlockLength + 100); }},
         {"RIN 1: the notes end early, NOTES2.DAT ends inside note block 3"}},
        {"the individuals cut inside RIN 9",
         {[](DatabaseImage& image) { image.individuals.resize(9 * 92 + 40); }},
         {"INDIV2.DAT: the header counts 10 individuals, the file holds 9; the others are left out",
          "RIN 9: the file ends inside the record; the rest reads as zero bytes",
          "marriage 3: the children lead to RIN 10, which is not in the database",
          "marriage 3: RIN 9 is named, but its marriages do not lead here"}},
        {"counts far past the files",
         {headerCount(true, "30000"), headerCount(false, "9999999999")},
         {"INDIV2.DAT: the header counts 30000 individuals, the file holds 10; the others are "
          "left out",
          "MARR2.DAT: the header count does not fit in 32 bits; the 3 marriages the file holds "
          "are read"}},
    };
    return rows;
}

TEST(ExportDamagedDatabase, EachDamageIsReportedAndLeftOut) {
    for (const DamageRow& row : damageRows()) {
        SCOPED_TRACE(row.name);
        const ExportRun exported = exportDamaged(row.damage);
        // Only the row without problems ends with 0; leaving something out must show in the status
        // even though a file was written.
        EXPECT_EQ(exported.run.status, row.problems.empty() ? 0 : 1);
        std::vector<std::string> expected;
        for (const std::string& problem : row.problems) {
            expected.push_back(tool + problem);
        }
        // The closing line counts the problems, as in "7 problems in the database" for the row
        // with the lost wife and children, and uses the singular for one. A sound database gets no
        // line at all. These rows stay below the limit of 20, so none has the "not shown" part.
        if (!row.problems.empty()) {
            expected.push_back(tool + std::to_string(row.problems.size()) +
                               (row.problems.size() == 1 ? " problem" : " problems") +
                               " in the database; everything else was exported");
        }
        // Whole lists are compared, so an extra, missing or misplaced line fails as well as a
        // wrong one.
        EXPECT_EQ(exported.messages, expected);
        expectSoundFile(exported.text);
    }
}

// Whatever the damage, the GEDCOM 7.0 exports are as clean as those of a sound database.
TEST(ExportDamagedDatabase, EachGedcom7ExportIsClean) {
    // Without the checker the test is skipped rather than failed, before any database is built.
    if (const std::string missing = gedcom7CheckerMissing(); !missing.empty()) {
        GTEST_SKIP() << missing;
    }
    for (const DamageRow& row : damageRows()) {
        SCOPED_TRACE(row.name);
        // Each row starts from a new image, so that the damage of one does not carry over into the
        // next.
        DatabaseImage image = buildDatabaseImage(familyDatabase());
        for (const Damage& change : row.damage) {
            change(image);
        }
        const TestDatabase database(image);
        const TemporaryDirectory output;
        expectCleanGedcom7(database.directory.path, output);
    }
}

TEST(ExportDamagedDatabase, TwentyProblemsAreShownThenTheCount) {
    std::vector<Damage> damage;
    // Three references that lead to no name in each of ten individuals make 30 problems: two past
    // the end of the name store and one below zero.
    for (int32_t rin = 1; rin <= 10; ++rin) {
        damage.push_back(individual(rin, [](IndividualRecord& r) {
            r.given1 = 5000;
            r.birthPlace[0] = 5001;
            r.deathPlace[3] = -3;
        }));
    }
    const ExportRun exported = exportDamaged(damage);
    EXPECT_EQ(exported.run.status, 1);
    // 20 problems and the count line make 21. This has to stop the test on a mismatch, because
    // messages 0 and 20 are read next.
    ASSERT_EQ(exported.messages.size(), 21U);
    EXPECT_EQ(exported.messages[0],
              tool + "RIN 1: the given name is left out, name 5000 is not in NAME2.DAT");
    EXPECT_EQ(exported.messages[20],
              tool + "30 problems (10 not shown) in the database; everything else was exported");
    expectSoundFile(exported.text);
}

TEST(ExportDamagedDatabase, AMissingFileStopsTheExportBeforeAnythingIsWritten) {
    for (std::string_view name : {individualFileName, marriageFileName, nameFileName}) {
        SCOPED_TRACE(name);
        const ExportRun exported = exportDamaged({}, std::string(name));
        // Status 2 sets a run that wrote nothing apart from one that left something out, which
        // ends with 1.
        EXPECT_EQ(exported.run.status, 2);
        EXPECT_EQ(exported.text, "");
        ASSERT_EQ(exported.messages.size(), 1U);
        // Only the end is compared, since the message begins with the path of a temporary
        // directory that differs from run to run.
        EXPECT_TRUE(exported.messages[0].ends_with("/" + std::string(name) +
                                                   " is missing; nothing written"))
            << exported.messages[0];
    }
    // Without a notes file the rest is exported, and the notes it held are missed.
    const ExportRun withoutNotes = exportDamaged({}, std::string(notesFileName));
    EXPECT_EQ(withoutNotes.run.status, 1);
    // RIN 1 is the only person with notes, so a lost notes file is a single problem, reported at
    // its first block.
    EXPECT_EQ(withoutNotes.messages,
              (std::vector<std::string>{
                  tool + "RIN 1: the notes end early, note block 1 is not in NOTES2.DAT",
                  tool + "1 problem in the database; everything else was exported"}));
    // The blank before and the line end after the tag limit the count to lines that end in INDI,
    // one for each of the ten people.
    EXPECT_EQ(countOccurrences(withoutNotes.text, " INDI\n"), 10);
    // Not even an empty NOTE line may remain for RIN 1, as no block of its note could be read.
    EXPECT_EQ(countOccurrences(withoutNotes.text, "NOTE"), 0);
}

}  // namespace
}  // namespace kinfolio
