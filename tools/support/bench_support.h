#pragma once
// What the benchmarks share: a fresh folder for the files they work on (a database of the writer,
// usually), and the report that sets the time of the work against the physical limit measured in
// the same run.

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/database_writer.h"

namespace kinfolio {

// A fresh folder under the system's temporary directory, removed with everything in it when the
// value goes.
class BenchFolder {
  public:
    BenchFolder();
    // With the four files of the database in it.
    explicit BenchFolder(const FamilyDatabase& database);
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;
    ~BenchFolder();

    // The folder as the readers take it, ending in "/".
    std::string databaseDir() const { return path_ + "/"; }
    // The path of an entry of the folder.
    std::string file(std::string_view name) const;
    // The paths of the four database files, as an output file is checked against them.
    std::vector<std::string> databaseFiles() const;

  private:
    std::string path_;  // without a separator at the end
};

// The time of one benchmark, per iteration, in its own unit.
struct BenchTime {
    double real = 0;
    double cpu = 0;
    benchmark::TimeUnit unit = benchmark::kMillisecond;
};

// The console table as usual, with the time of each benchmark kept: the median of its
// repetitions when it ran more than once (--benchmark_repetitions), else its one run.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    // In colour on a terminal only, so that a log of the run holds plain text.
    RatioReporter();
    void ReportRuns(const std::vector<Run>& runs) override;

    // The benchmark's time, or nothing when it did not run (filtered out, or skipped).
    std::optional<BenchTime> time(std::string_view name) const;

  private:
    std::map<std::string, BenchTime, std::less<>> lastRun_;
    std::map<std::string, BenchTime, std::less<>> median_;
};

// One side of a ratio: the benchmark's name and the words that say what it does.
struct RatioSide {
    std::string_view benchmark;
    std::string words;
};

// The work set against its physical limit; a target of 0 is none.
struct Ratio {
    RatioSide work;
    RatioSide limit;
    double target = 0;
};

// When both benchmarks ran, prints one line with both times (real, and CPU in brackets), the
// ratio of the work to the limit and the target, if any:
//   every worksheet as text: 132.0 ms (CPU 122.0), the same bytes from memory: 25.8 ms
//   (CPU 15.7), ratio 5.12 (CPU 7.77), target: within 3
void printRatio(const RatioReporter& reporter, const Ratio& ratio);

// The main function of a benchmark program: the benchmarks the command line asks for (the usual
// --benchmark_ flags), the table, then the line of each ratio.
int runBenchmarks(int argc, char** argv, const std::vector<Ratio>& ratios);

}  // namespace kinfolio
