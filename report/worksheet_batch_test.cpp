// Many worksheets at once, made side by side on threads: the bytes are those of one thread, and
// those are the file output of each accepted RIN in turn.

#include "report/worksheet_batch.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "db/individual_record.h"
#include "import/database_writer.h"
#include "report/file_target.h"
#include "report/worksheet.h"
#include "tests/support/generated_database.h"
#include "tests/support/test_database.h"
#include "tests/support/test_helpers.h"

namespace kinfolio {
namespace {

struct BatchRun {
    std::string bytes;
    std::optional<ErrorCode> error;
};

BatchRun runBatch(const Database& database, BatchFormat format, unsigned threads) {
    BatchSettings settings;
    settings.database = database;
    settings.counts = readDatabaseCounts(database);
    settings.includeNotes = true;
    settings.format = format;
    settings.threads = threads;
    BatchRun run;
    PrinterControl control;
    WorksheetBatch batch(settings, control,
                         [&](std::string_view bytes) { run.bytes.append(bytes); });
    size_t lastDone = 0;
    run.error = errorCodeOf([&] {
        batch.writeAll(acceptedRins(settings), [&](size_t done) {
            EXPECT_GT(done, lastDone);
            lastDone = done;
        });
        batch.finish();
    });
    return run;
}

// The file output of each accepted RIN, one after the other, as the program writes it.
std::string fileOutputOfEveryRin(const Database& database) {
    BatchSettings settings;
    settings.database = database;
    settings.counts = readDatabaseCounts(database);
    std::string bytes;
    for (const int32_t rin : acceptedRins(settings)) {
        const WorksheetRequest request{database, settings.counts, rin,
                                       readIndividual(database, rin), true};
        FileTarget target(bytes);
        writeWorksheet(request, target);
    }
    return bytes;
}

TEST(WorksheetBatch, WorksheetsMadeSideBySideAreTheFileOutputOfEachRinInTurn) {
    const Database database = heldDatabase(buildDatabaseImage(generatedFamilyDatabase(1500)));
    const std::string expected = fileOutputOfEveryRin(database);
    for (const unsigned threads : {1U, 3U}) {
        const BatchRun run = runBatch(database, BatchFormat::text, threads);
        EXPECT_EQ(run.error, std::nullopt);
        EXPECT_TRUE(run.bytes == expected) << threads << " threads";
    }
    for (const BatchFormat format : {BatchFormat::utf8, BatchFormat::html}) {
        EXPECT_TRUE(runBatch(database, format, 1).bytes == runBatch(database, format, 4).bytes);
    }
}

// A damaged record far into the file ends the batch with its error, after the same worksheets
// as without threads.
TEST(WorksheetBatch, DamagedRecordEndsTheBatchAfterTheSameWorksheetsOnAnyNumberOfThreads) {
    DatabaseImage image = buildDatabaseImage(generatedFamilyDatabase(1500));
    int32_t damaged = 1200;
    while (imageIndividual(image, damaged).sex == 'D') {
        ++damaged;
    }
    IndividualRecord record = imageIndividual(image, damaged);
    record.parentsMarriage = -5;
    storeIndividual(image, damaged, record);
    const Database database = heldDatabase(image);
    const BatchRun alone = runBatch(database, BatchFormat::text, 1);
    EXPECT_EQ(alone.error, ErrorCode::badRecordNumber);
    EXPECT_FALSE(alone.bytes.empty());
    const BatchRun sideBySide = runBatch(database, BatchFormat::text, 4);
    EXPECT_EQ(sideBySide.error, ErrorCode::badRecordNumber);
    EXPECT_TRUE(sideBySide.bytes == alone.bytes);
}

}  // namespace
}  // namespace kinfolio
