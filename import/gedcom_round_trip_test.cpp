// The way back: a database exported by kinfolio-export and imported again by the importer is the
// same database. Every individual stands at its RIN and every marriage at its number, deleted
// RINs are deleted again, the bytes kept under underscore tags are back, and the worksheet of
// every RIN (file form, with notes) is byte for byte the one of the original. On the sample, and
// on a generated database of 32,767 individuals, whose export Gramps and Gedcom.pm judge too
// (GedcomLarge: a CTest test of its own, with more time than the others).
#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <memory>
#include <thread>

#include "base/program_error.h"
#include "db/database.h"
#include "db/database_counts.h"
#include "import/database_reading.h"
#include "import/gedcom_import.h"
#include "report/file_target.h"
#include "tests/support/gedcom_judges.h"
#include "tests/support/generated_database.h"
#include "tests/support/test_database.h"
#include "tests/support/worksheet_fixtures.h"

namespace kinfolio {
namespace {

// The record with the parts that depend on where the writer put names and notes taken out.
IndividualRecord withoutStoreRefs(IndividualRecord record) {
    record.surname = record.given1 = record.given2 = record.given3 = record.title = 0;
    record.birthPlace = record.christeningPlace = record.deathPlace = record.burialPlace = {};
    record.notesRef = 0;
    return record;
}

MarriageRecord withoutStoreRefs(MarriageRecord record) {
    record.marriagePlace = {};
    return record;
}

// The worksheet of a RIN as the output file would hold it, with notes.
std::string worksheetBytes(const Database& database, int32_t rin) {
    std::string bytes;
    FileTarget target(bytes);
    try {
        writeWorksheet(worksheet_fixtures::worksheetRequest(database, rin, true), target);
    } catch (const ProgramError& error) {
        bytes += "<" + std::string(error.what()) + ">";
    }
    return bytes;
}

// The RINs whose worksheets differ between the two databases. Each worksheet stands alone, so a
// few threads share the RINs; the files are read from memory.
std::vector<int32_t> differentWorksheets(const std::string& original, const std::string& rebuilt,
                                         const std::vector<int32_t>& rins) {
    const Database before = loadDatabase(original);
    const Database after = loadDatabase(rebuilt);
    const size_t threads = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 4);
    std::vector<char> differs(rins.size(), 0);
    std::vector<std::thread> workers;
    for (size_t first = 0; first < threads; ++first) {
        workers.emplace_back([&, first] {
            for (size_t i = first; i < rins.size(); i += threads) {
                differs[i] = worksheetBytes(before, rins[i]) != worksheetBytes(after, rins[i]);
            }
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    std::vector<int32_t> different;
    for (size_t i = 0; i < rins.size(); ++i) {
        if (differs[i]) {
            different.push_back(rins[i]);
        }
    }
    return different;
}

void expectSameDatabase(const TestDatabase& original, const std::string& exported) {
    const GedcomImport imported = importGedcom(exported);
    ASSERT_EQ(imported.errors, std::vector<std::string>{});
    EXPECT_EQ(imported.warnings, std::vector<ImportWarning>{});
    const TestDatabase rebuilt(imported.database);

    const DatabaseCounts counts = readDatabaseCounts(original.databaseDir);
    const DatabaseCounts rebuiltCounts = readDatabaseCounts(rebuilt.databaseDir);
    ASSERT_EQ(rebuiltCounts.individualCount, counts.individualCount);
    ASSERT_EQ(rebuiltCounts.marriageCount, counts.marriageCount);
    const DatabaseImage before = readDatabaseImage(original.databaseDir);
    const DatabaseImage after = readDatabaseImage(rebuilt.databaseDir);
    std::vector<int32_t> rins;
    for (int32_t rin = 1; rin <= counts.individualCount; ++rin) {
        const IndividualRecord record = imageIndividual(before, rin);
        EXPECT_EQ(withoutStoreRefs(imageIndividual(after, rin)), withoutStoreRefs(record))
            << "RIN " << rin;
        if (record.sex != 'D') {
            rins.push_back(rin);
        }
    }
    for (int32_t number = 1; number <= counts.marriageCount; ++number) {
        EXPECT_EQ(withoutStoreRefs(imageMarriage(after, number)),
                  withoutStoreRefs(imageMarriage(before, number)))
            << "marriage " << number;
    }
    const std::vector<int32_t> different =
        differentWorksheets(original.databaseDir, rebuilt.databaseDir, rins);
    EXPECT_EQ(different, std::vector<int32_t>{}) << "of " << rins.size() << " worksheets";
    if (!different.empty()) {
        EXPECT_EQ(worksheetBytes(rebuilt.databaseDir, different[0]),
                  worksheetBytes(original.databaseDir, different[0]));
    }
}

// The database exported by kinfolio-export into a file of its own.
struct ExportedFile {
    explicit ExportedFile(const TestDatabase& database) : path(directory.file("export.ged")) {
        run = runShellCommand(std::string(KINFOLIO_BINARY_DIR) + "/kinfolio-export " +
                              shellQuoted(database.directory.path) + " " + shellQuoted(path));
        text = readFileBytes(path);
    }
    TemporaryDirectory directory;
    std::string path;
    ShellRun run;
    std::string text;
};

TEST(GedcomRoundTrip, TheSampleComesBackWorksheetForWorksheet) {
    const GedcomImport sample =
        importGedcom(readFileBytes(std::string(KINFOLIO_SOURCE_DIR) + "/sample/family.ged"));
    ASSERT_EQ(sample.errors, std::vector<std::string>{});
    const TestDatabase original(sample.database);
    const ExportedFile exported(original);
    ASSERT_EQ(exported.run.status, 0) << exported.run.output;
    expectSameDatabase(original, exported.text);
}

// The generated database of 32,767 individuals and its export, made once for the suite. Gramps
// and Gedcom.pm take minutes over it, so they start at once and read while the round trip runs.
class GedcomLarge : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        database = std::make_unique<TestDatabase>(generatedFamilyDatabase(32767));
        exported = std::make_unique<ExportedFile>(*database);
        gramps = std::async(std::launch::async, readWithGramps, exported->path);
        gedcomPm = std::async(std::launch::async, validateWithGedcomPm, exported->path);
    }
    static void TearDownTestSuite() {
        if (gramps.valid()) {
            gramps.wait();
        }
        if (gedcomPm.valid()) {
            gedcomPm.wait();
        }
        exported.reset();
        database.reset();
    }
    void SetUp() override { ASSERT_EQ(exported->run.status, 0) << exported->run.output; }

    static std::unique_ptr<TestDatabase> database;
    static std::unique_ptr<ExportedFile> exported;
    static std::future<GrampsReading> gramps;
    static std::future<GedcomPmVerdict> gedcomPm;
};

std::unique_ptr<TestDatabase> GedcomLarge::database;
std::unique_ptr<ExportedFile> GedcomLarge::exported;
std::future<GrampsReading> GedcomLarge::gramps;
std::future<GedcomPmVerdict> GedcomLarge::gedcomPm;

TEST_F(GedcomLarge, EveryWorksheetComesBack) {
    expectSameDatabase(*database, exported->text);
}

TEST_F(GedcomLarge, GrampsAndGedcomPmReadItWithoutAnError) {
    const GrampsReading reading = gramps.get();
    ASSERT_EQ(reading.failure, "");
    EXPECT_TRUE(reading.noErrors) << reading.report.substr(0, 4000);
    EXPECT_EQ(reading.people, countOccurrences(exported->text, " INDI\n"));
    EXPECT_EQ(reading.families, countOccurrences(exported->text, " FAM\n"));
    EXPECT_EQ(static_cast<int>(reading.dateTexts.size()) + reading.dateValues,
              countOccurrences(exported->text, "\n2 DATE "));
    for (const std::string& date : reading.dateTexts) {
        ASSERT_TRUE(date.starts_with("(") && date.ends_with(")")) << date;
    }
    const GedcomPmVerdict verdict = gedcomPm.get();
    ASSERT_EQ(verdict.failure, "");
    EXPECT_TRUE(verdict.valid) << verdict.report.substr(0, 4000);
}

}  // namespace
}  // namespace kinfolio
