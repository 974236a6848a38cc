// The export's work: a generated database of 32,767 individuals with notes read once into memory
// and written as a GEDCOM file, against the physical limit of the same run: one sequential read of
// the four database files. The ratio of the two is printed at the end.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "db/database_files.h"
#include "import/database_reading.h"
#include "import/database_writer.h"
#include "import/gedcom_export.h"
#include "tests/support/generated_database.h"

namespace kinfolio {
namespace {

constexpr int32_t individuals = 32767;

class BenchFolder {
  public:
    BenchFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kinfolio-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot create a temporary directory");
        }
        path = pattern;
        writeDatabaseFiles(path, buildDatabaseImage(generatedFamilyDatabase(individuals)));
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;
    ~BenchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }

    std::string databaseDir() const { return path + "/"; }
    std::string output() const { return path + "/export.ged"; }

    std::string path;
};

const BenchFolder& folder() {
    static const BenchFolder bench;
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
        writeFile(folder().output(), exported.text);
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
            std::FILE* file =
                std::fopen((folder().databaseDir() + std::string(name)).c_str(), "rb");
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

// The console report, remembering the time of each benchmark for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            seconds[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
};

}  // namespace
}  // namespace kinfolio

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    kinfolio::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double work = reporter.seconds["exportDatabase"];
    const double limit = reporter.seconds["readDatabaseFiles"];
    if (work > 0 && limit > 0) {
        std::cout << "export of " << kinfolio::individuals << " individuals: " << work
                  << " ms, one read of the four files: " << limit << " ms, ratio " << work / limit
                  << " (target: within 30)\n";
    }
    benchmark::Shutdown();
}
