// The export's work: a generated database of 32,767 individuals with notes read once into memory
// and written as a GEDCOM file, against the physical limit of the same run: one sequential read of
// the four database files. The ratio of the two is printed at the end.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "db/database_files.h"
#include "import/database_reading.h"
#include "import/gedcom_export.h"
#include "tests/support/generated_database.h"
#include "tools/support/bench_support.h"

namespace kinfolio {
namespace {

constexpr int32_t individuals = 32767;

const BenchFolder& folder() {
    static const BenchFolder bench(generatedFamilyDatabase(individuals));
    return bench;
}

void writeFile(const std::string& path, const std::string& text) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr || std::fwrite(text.data(), 1, text.size(), file) != text.size() ||
        std::fclose(file) != 0) {
        throw std::runtime_error("cannot write " + path);
    }
}

// One export as kinfolio-export makes it: the database into memory, the GEDCOM text, the file.
void exportDatabase(benchmark::State& state) {
    size_t bytes = 0;
    for (auto _ : state) {
        const GedcomExport exported = exportGedcom(readDatabaseImage(folder().databaseDir()));
        if (!exported.problems.empty()) {
            state.SkipWithError("the generated database has problems");
        }
        writeFile(folder().file("export.ged"), exported.text);
        bytes = exported.text.size();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}

// The four files read from start to end, once each, in large blocks.
void readDatabaseFiles(benchmark::State& state) {
    std::vector<char> buffer(1 << 20);
    for (auto _ : state) {
        size_t total = 0;
        for (std::string_view name : databaseFileNames) {
            std::FILE* file = std::fopen(folder().file(name).c_str(), "rb");
            if (file == nullptr) {
                state.SkipWithError("a database file is missing");
                break;
            }
            for (size_t got; (got = std::fread(buffer.data(), 1, buffer.size(), file)) > 0;) {
                total += got;
            }
            std::fclose(file);
        }
        benchmark::DoNotOptimize(total);
    }
}

BENCHMARK(exportDatabase)->Unit(benchmark::kMillisecond);
BENCHMARK(readDatabaseFiles)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kinfolio

int main(int argc, char** argv) {
    return kinfolio::runBenchmarks(
        argc, argv,
        {{{"exportDatabase", "export of " + std::to_string(kinfolio::individuals) + " individuals"},
          {"readDatabaseFiles", "one read of the four files"},
          30}});
}
