// The way back: a database exported by kinfolio-export and imported again by the importer is the
// same database. Every individual stands at its RIN and every marriage at its number, deleted
// RINs are deleted again, the bytes kept under underscore tags are back, and the worksheet of
// every RIN (file form, with notes) is byte for byte the one of the original.
#include <gtest/gtest.h>

#include "db/database_counts.h"
#include "import/database_reading.h"
#include "import/gedcom_export.h"
#include "import/gedcom_import.h"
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
    int differences = 0;
    for (int32_t rin = 1; rin <= counts.individualCount && differences < 5; ++rin) {
        const IndividualRecord record = imageIndividual(before, rin);
        EXPECT_EQ(withoutStoreRefs(imageIndividual(after, rin)), withoutStoreRefs(record))
            << "RIN " << rin;
        if (record.sex == 'D')
            continue;
        const std::string sheet =
            worksheet_fixtures::worksheetFile(original.databaseDir, rin, true);
        const std::string again = worksheet_fixtures::worksheetFile(rebuilt.databaseDir, rin, true);
        EXPECT_EQ(again, sheet) << "the worksheet of RIN " << rin;
        differences += again == sheet ? 0 : 1;
    }
    for (int32_t number = 1; number <= counts.marriageCount; ++number) {
        EXPECT_EQ(withoutStoreRefs(imageMarriage(after, number)),
                  withoutStoreRefs(imageMarriage(before, number)))
            << "marriage " << number;
    }
}

TEST(GedcomRoundTrip, TheSampleComesBackWorksheetForWorksheet) {
    const GedcomImport sample =
        importGedcom(readFileBytes(std::string(KINFOLIO_SOURCE_DIR) + "/sample/family.ged"));
    ASSERT_EQ(sample.errors, std::vector<std::string>{});
    const TestDatabase original(sample.database);
    const TemporaryDirectory output;
    const std::string file = output.file("sample.ged");
    const ShellRun run =
        runShellCommand(std::string(KINFOLIO_BINARY_DIR) + "/kinfolio-export " +
                        shellQuoted(original.directory.path) + " " + shellQuoted(file));
    ASSERT_EQ(run.status, 0) << run.output;
    expectSameDatabase(original, readFileBytes(file));
}

}  // namespace
}  // namespace kinfolio
