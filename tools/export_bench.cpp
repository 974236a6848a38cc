// The export's work: a generated database of 32,767 individuals with notes read once into memory
// and written as a GEDCOM file on one thread, against the physical limit of the same run: writing
// the same bytes from memory to the same file. The ratio is printed at the end.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>

#include "db/database.h"
#include "export/gedcom_export.h"
#include "tests/support/generated_database.h"
#include "tools/support/bench_support.h"

namespace kinfolio {
namespace {

constexpr int32_t individuals = 32767;

const BenchFolder& folder() {
    static const BenchFolder bench(generatedFamilyDatabase(individuals));
    return bench;
}

// The output file as the export writes it: a new file, the text written in the pieces it comes
// in, closed. The file of the run before is removed first, outside the timing: a file emptied to
// be written again would have its old bytes sent to the disk on closing, and freeing the pages of
// the old file is no part of the work either.
class OutputFile {
  public:
    explicit OutputFile(benchmark::State& state) : path_(folder().file("export.ged")) {
        state.PauseTiming();
        std::remove(path_.c_str());
        state.ResumeTiming();
        file_ = std::fopen(path_.c_str(), "wb");
        if (file_ == nullptr) {
            throw std::runtime_error("cannot write " + path_);
        }
    }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile() {
        if (file_ != nullptr) {
            std::fclose(file_);
        }
    }
    void write(std::string_view text) {
        if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) {
            throw std::runtime_error("cannot write " + path_);
        }
    }
    void close() {
        std::FILE* file = file_;
        file_ = nullptr;
        if (std::fclose(file) != 0) {
            throw std::runtime_error("cannot write " + path_);
        }
    }

  private:
    std::string path_;
    std::FILE* file_ = nullptr;
};

// The bytes of one export, made before the write alone is timed.
const std::string& exportedBytes() {
    static const std::string bytes = exportGedcom(loadDatabase(folder().databaseDir())).text;
    return bytes;
}

// One export as kinfolio-export makes it: the database into memory, the GEDCOM text written to
// the file as it is made.
void exportDatabase(benchmark::State& state) {
    folder();  // the database is written before the timing starts
    for (auto _ : state) {
        OutputFile file(state);
        const GedcomExport exported = exportGedcom(
            loadDatabase(folder().databaseDir()), [&](std::string_view text) { file.write(text); });
        file.close();
        if (!exported.problems.empty()) {
            state.SkipWithError("the generated database has problems");
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(exportedBytes().size()));
}

// The same bytes from memory into the same file, in one write.
void sameBytesFromMemory(benchmark::State& state) {
    const std::string& bytes = exportedBytes();
    for (auto _ : state) {
        OutputFile file(state);
        file.write(bytes);
        file.close();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
    state.counters["bytes"] = static_cast<double>(bytes.size());
}

// Each time of a single run of these varies by a tenth from run to run, so each is the median of
// several runs.
constexpr int repetitions = 9;
BENCHMARK(exportDatabase)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(repetitions)
    ->ReportAggregatesOnly(true);
BENCHMARK(sameBytesFromMemory)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(repetitions)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace kinfolio

int main(int argc, char** argv) {
    const std::string work = "export of " + std::to_string(kinfolio::individuals) + " individuals";
    return kinfolio::runBenchmarks(
        argc, argv,
        {{{"exportDatabase", work}, {"sameBytesFromMemory", "the same bytes from memory"}, 12}});
}
