// The batch program's work: every worksheet of a database of 32,767 individuals as text into one
// file, against the physical limit of the same run: writing the same bytes from memory to the
// same file. The same worksheets as printed pages (PDF) are set against the text. The ratios are
// printed at the end.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "db/database.h"
#include "db/database_counts.h"
#include "db/packed_date.h"
#include "import/database_writer.h"
#include "platform/output_file.h"
#include "report/worksheet_batch.h"
#include "tools/support/bench_support.h"

namespace kinfolio {
namespace {

constexpr int32_t individuals = 32767;

// Four generations a family: a couple, married on a date at a place, with three children who
// each marry into the next couple; every fifth person has a few lines of notes.
FamilyDatabase generatedFamilies() {
    FamilyDatabase database;
    for (int32_t i = 0; i < individuals; ++i) {
        PersonEntry person;
        person.surname = "Surname" + std::to_string(i % 700);
        person.given1 = "Given" + std::to_string(i % 300);
        person.given2 = "Middle" + std::to_string(i % 40);
        person.sex = i % 2 == 0 ? 'M' : 'F';
        person.idText = "ID" + std::to_string(i);
        person.birth.date = packDate(DateFields{1800 + i % 200, 1 + i % 12, 1 + i % 28});
        person.birth.place = {"Town" + std::to_string(i % 400), "County" + std::to_string(i % 90),
                              "State" + std::to_string(i % 50), "Country"};
        person.death.date = packDate(DateFields{1860 + i % 200, 1 + i % 12, 1 + i % 28});
        person.death.place = person.birth.place;
        if (i % 5 == 0) {
            person.notes =
                "Farmer in the county all his life.\x01"
                "Listed in the census of every decade from his birth on, and in "
                "the church book of his parish.\x01\x01Sources: parish register.";
        }
        database.people.push_back(person);
    }
    // Couple k is people 2k+1 and 2k+2 (RINs); their children are the husbands and wives of the
    // couples 3k+1 to 3k+3, so each person is a child of one family at most.
    const int32_t couples = individuals / 2;
    for (int32_t k = 0; k < couples; ++k) {
        FamilyEntry family;
        family.husband = 2 * k + 1;
        family.wife = 2 * k + 2;
        for (int32_t c = 3 * k + 1; c <= 3 * k + 3 && c < couples; ++c) {
            family.children.push_back(2 * c + 1 + (c % 2));
        }
        family.date = packDate(DateFields{1830 + k % 150, 1 + k % 12, 1 + k % 28});
        family.place = {"Town" + std::to_string(k % 400), "", "State1", "Country"};
        database.families.push_back(family);
    }
    return database;
}

const BenchFolder& folder() {
    static const BenchFolder bench(generatedFamilies());
    return bench;
}

// One run of the batch program's work: the database into memory, every accepted RIN, the
// document into a staged file put in place at the end. Gives the bytes written.
std::string writeAllWorksheets(bool keepBytes, BatchFormat format = BatchFormat::text) {
    BatchSettings settings;
    settings.database = loadDatabase(folder().databaseDir());
    settings.counts = readDatabaseCounts(settings.database);
    settings.includeNotes = true;
    settings.threads = batchThreads();
    settings.format = format;
    std::string kept;
    StagedFile file(folder().file("worksheets.txt"), folder().databaseFiles());
    PrinterControl control;
    WorksheetBatch batch(settings, control, [&](std::string_view bytes) {
        file.write(bytes);
        if (keepBytes) {
            kept.append(bytes);
        }
    });
    batch.writeAll(acceptedRins(settings), [](size_t) {});
    batch.finish();
    file.commit();
    return kept;
}

const std::string& worksheetBytes() {
    static const std::string bytes = writeAllWorksheets(true);
    return bytes;
}

void everyWorksheetAsText(benchmark::State& state) {
    folder();  // the database is written before the timing starts
    for (auto _ : state) {
        writeAllWorksheets(false);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(worksheetBytes().size()));
}

void everyWorksheetAsPdf(benchmark::State& state) {
    folder();
    for (auto _ : state) {
        writeAllWorksheets(false, BatchFormat::pdf);
    }
}

void sameBytesFromMemory(benchmark::State& state) {
    const std::string& bytes = worksheetBytes();
    for (auto _ : state) {
        StagedFile file(folder().file("worksheets.txt"), folder().databaseFiles());
        file.write(bytes);
        file.commit();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
    state.counters["bytes"] = static_cast<double>(bytes.size());
}

// CPU times are the whole process's, as the file is written on a thread of its own. The write
// alone is short and varies with what else the machine does, so it gets more runs than the work.
BENCHMARK(everyWorksheetAsText)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(everyWorksheetAsPdf)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(sameBytesFromMemory)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->MinTime(2);

}  // namespace
}  // namespace kinfolio

int main(int argc, char** argv) {
    return kinfolio::runBenchmarks(argc, argv,
                                   {{{"everyWorksheetAsText", "every worksheet as text"},
                                     {"sameBytesFromMemory", "the same bytes from memory"},
                                     3},
                                    {{"everyWorksheetAsPdf", "every worksheet as printed pages"},
                                     {"everyWorksheetAsText", "every worksheet as text"},
                                     20}});
}
