// Many worksheets at once, made side by side on threads: the bytes are those of one thread, and
// those are the file output of each accepted RIN in turn.

#include "report/worksheet_batch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "db/individual_record.h"
#include "import/database_writer.h"
#include "report/file_target.h"
#include "report/print_stream_pdf.h"
#include "report/worksheet.h"
#include "tests/support/generated_database.h"
#include "tests/support/multiplying_family.h"
#include "tests/support/test_database.h"
#include "tests/support/test_helpers.h"

namespace kinfolio {
namespace {

struct BatchRun {
    std::string bytes;
    std::optional<ErrorCode> error;
    size_t largestPiece = 0;  // the most bytes handed to the sink at once
};

// How much of a worksheet and of a block the batch may hold; the batch's own bounds unless set.
struct HeldBounds {
    size_t worksheet = BatchSettings{}.heldWorksheetBytes;
    size_t block = BatchSettings{}.heldBlockBytes;
};

BatchRun runBatch(const Database& database, BatchFormat format, unsigned threads,
                  HeldBounds bounds = {}) {
    BatchSettings settings;
    settings.database = database;
    settings.counts = readDatabaseCounts(database);
    settings.includeNotes = true;
    settings.format = format;
    settings.threads = threads;
    settings.heldWorksheetBytes = bounds.worksheet;
    settings.heldBlockBytes = bounds.block;
    BatchRun run;
    PrinterControl control;
    WorksheetBatch batch(settings, control, [&](std::string_view bytes) {
        run.bytes.append(bytes);
        run.largestPiece = std::max(run.largestPiece, bytes.size());
    });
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
// as without threads, and as when worksheets go out in pieces.
void expectTheSameEndOnAnyThreads(const Database& database) {
    const BatchRun alone = runBatch(database, BatchFormat::text, 1);
    EXPECT_EQ(alone.error, ErrorCode::badRecordNumber);
    EXPECT_FALSE(alone.bytes.empty());
    const BatchRun sideBySide = runBatch(database, BatchFormat::text, 4);
    EXPECT_EQ(sideBySide.error, ErrorCode::badRecordNumber);
    EXPECT_TRUE(sideBySide.bytes == alone.bytes);
    const BatchRun inPieces =
        runBatch(database, BatchFormat::text, 4, {.worksheet = 300, .block = 5000});
    EXPECT_EQ(inPieces.error, ErrorCode::badRecordNumber);
    EXPECT_TRUE(inPieces.bytes == alone.bytes);
}

// The damage is met at the start of the worksheet (its parents) or inside one (a sibling link, read
// when the parents' worksheet lists their children).
TEST(WorksheetBatch, DamagedRecordEndsTheBatchAfterTheSameWorksheetsOnAnyNumberOfThreads) {
    for (const bool inside : {false, true}) {
        SCOPED_TRACE(inside ? "inside a worksheet" : "at its start");
        DatabaseImage image = buildDatabaseImage(generatedFamilyDatabase(1500));
        int32_t damaged = 1200;
        while (imageIndividual(image, damaged).sex == 'D' ||
               (inside && imageIndividual(image, damaged).parentsMarriage == 0)) {
            ++damaged;
        }
        IndividualRecord record = imageIndividual(image, damaged);
        (inside ? record.nextSibling : record.parentsMarriage) = -5;
        storeIndividual(image, damaged, record);
        expectTheSameEndOnAnyThreads(heldDatabase(image));
    }
}

// A PDF document without the time it was made.
std::string withoutCreationDate(const std::string& document) {
    static const std::regex creationDate(R"(/CreationDate \(D:[0-9]+Z\))");
    return std::regex_replace(document, creationDate, "/CreationDate ()");
}

// Worksheets that outgrow what the batch holds go out in pieces as they are made, in every form:
// the bytes are those made whole.
TEST(WorksheetBatch, WorksheetsLargerThanTheBoundGiveTheSameBytesInEveryForm) {
    const std::vector<std::pair<const char*, Database>> databases = {
        {"generated", heldDatabase(buildDatabaseImage(generatedFamilyDatabase(60)))},
        {"multiplying", heldDatabase(multiplyingFamily(5,
                                                       "Many\x01notes of\x01"
                                                       "Adam"))},
    };
    for (const auto& [name, database] : databases) {
        for (const BatchFormat format :
             {BatchFormat::text, BatchFormat::utf8, BatchFormat::html, BatchFormat::pdf}) {
            if (format == BatchFormat::pdf && !pdfPagesAvailable()) {
                continue;  // the Windows build makes no PDF
            }
            const BatchRun whole = runBatch(database, format, 1);
            ASSERT_EQ(whole.error, std::nullopt) << name;
            const std::string expected = withoutCreationDate(whole.bytes);
            for (const HeldBounds bounds : {HeldBounds{.worksheet = 1, .block = 1},
                                            HeldBounds{.worksheet = 700, .block = 3000}}) {
                for (const unsigned threads : {1U, 3U}) {
                    const BatchRun pieces = runBatch(database, format, threads, bounds);
                    EXPECT_EQ(pieces.error, std::nullopt);
                    EXPECT_TRUE(withoutCreationDate(pieces.bytes) == expected)
                        << name << ", format " << static_cast<int>(format) << ", bounds "
                        << bounds.worksheet << "/" << bounds.block << ", " << threads << " threads";
                }
            }
        }
    }
}

// A family whose worksheet runs to megabytes: the batch never hands it on whole, and the bytes
// are the program's file output.
TEST(WorksheetBatch, HoldsAtMostTheBoundOfAnEnormousWorksheet) {
    const Database database = heldDatabase(multiplyingFamily(12));
    const std::string expected = fileOutputOfEveryRin(database);
    const HeldBounds bounds;
    ASSERT_GT(expected.size(), bounds.block + 2 * bounds.worksheet);
    const BatchRun run = runBatch(database, BatchFormat::text, 4);
    EXPECT_EQ(run.error, std::nullopt);
    EXPECT_TRUE(run.bytes == expected);
    // A piece is at most a block made ahead and the worksheet that took it past its bound, or the
    // bound of one worksheet and the entry that took it past.
    EXPECT_LE(run.largestPiece, bounds.block + bounds.worksheet + 1024);
}

}  // namespace
}  // namespace kinfolio
