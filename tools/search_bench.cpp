// The individual search's scan: where a user waits. Each run fills in a Sex criterion that no
// record holds and presses F1, so the scan reads every individual and offers none.

#include <benchmark/benchmark.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "db/database_files.h"
#include "db/packed_date.h"
#include "search/individual_search.h"
#include "tests/support/test_console.h"
#include "tools/support/bench_support.h"
#include "ui/key_codes.h"

namespace kinfolio {
namespace {

FamilyDatabase searchedFamilies(int count) {
    FamilyDatabase database;
    for (int i = 0; i < count; ++i) {
        PersonEntry person;
        person.surname = "Surname" + std::to_string(i % 700);
        person.given1 = "Given" + std::to_string(i % 300);
        person.sex = i % 2 == 0 ? 'M' : 'F';
        person.birth.date = packDate(DateFields{1800 + i % 200, 1 + i % 12, 1 + i % 28});
        person.birth.place = {"Town" + std::to_string(i % 400), "County" + std::to_string(i % 90),
                              "State" + std::to_string(i % 50), "Country"};
        database.people.push_back(person);
    }
    return database;
}

// A database of count individuals in a fresh folder, removed at the end of the program. Files
// copied from DOS disks often come with lower-case names, which each open has to look up.
struct BenchDatabase {
    BenchDatabase(int count, bool lowerCaseNames) : folder(searchedFamilies(count)) {
        if (lowerCaseNames) {
            for (std::string_view name : databaseFileNames) {
                std::string lower(name);
                for (char& c : lower) {
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                }
                std::filesystem::rename(folder.file(name), folder.file(lower));
            }
        }
    }
    std::string databaseDir() const { return folder.databaseDir(); }

    BenchFolder folder;
};

const BenchDatabase& benchDatabase(int count, bool lowerCaseNames) {
    static std::map<std::pair<int, bool>, std::unique_ptr<BenchDatabase>> databases;
    auto& database = databases[{count, lowerCaseNames}];
    if (!database) {
        database = std::make_unique<BenchDatabase>(count, lowerCaseNames);
    }
    return *database;
}

void fullScanWithoutAMatch(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const bool lowerCaseNames = state.range(1) != 0;
    const std::string databaseDir = benchDatabase(count, lowerCaseNames).databaseDir();
    for (auto _ : state) {
        TestConsole console({keyTab, keyTab, '1', keyF1});
        const SearchResult result = searchIndividual(console, databaseDir, {7, 1}, {14, 4});
        benchmark::DoNotOptimize(result.rin);
        if (result.outcome != SearchOutcome::noMatch) {
            state.SkipWithError("the scan offered an individual");
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
}

BENCHMARK(fullScanWithoutAMatch)
    ->ArgNames({"individuals", "lowerCaseNames"})
    ->ArgsProduct({{5000, 30000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kinfolio
