/*
 * Makes temporary folders for benchmarks to work in, and runs the benchmarks with a reporter that
 * keeps their times as it prints them. Ratios are worked out only after the whole run, because the
 * two sides are looked up by name among the kept times. A side that left no time drops its ratio
 * line without an error.
 */
#include "tools/support/bench_support.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "db/database_files.h"

namespace kinfolio {

BenchFolder::BenchFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "kinfolio-bench-XXXXXX").string();
    // mkdtemp replaces the X's in the string's own buffer, so pattern holds the real path only
    // after it succeeds.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary directory");
    }
    path_ = pattern;
}

// Once the delegated constructor has returned, the destructor runs even if writing the files
// throws, so a half-filled folder is removed too.
BenchFolder::BenchFolder(const FamilyDatabase& database) : BenchFolder() {
    writeDatabaseFiles(path_, buildDatabaseImage(database));
}

BenchFolder::~BenchFolder() {
    // The error_code overload reports a failed removal here instead of throwing out of a
    // destructor; the folder is then left behind.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string BenchFolder::file(std::string_view name) const {
    return path_ + "/" + std::string(name);
}

std::vector<std::string> BenchFolder::databaseFiles() const {
    std::vector<std::string> files;
    for (std::string_view name : databaseFileNames) {
        files.push_back(file(name));
    }
    return files;
}

RatioReporter::RatioReporter()
    : ConsoleReporter(::isatty(STDOUT_FILENO) == 1 ? OO_Defaults : OO_Tabular) {}

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        if (run.error_occurred) {
            continue;
        }
        const BenchTime time{run.GetAdjustedRealTime(), run.GetAdjustedCPUTime(), run.time_unit};
        // Kept under the whole name and under the function's alone, which options such as
        // min_time or process_time do not change.
        for (const std::string& name : {run.run_name.str(), run.run_name.function_name}) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                // Each repetition overwrites the one before. Benchmarks run with several arguments
                // also share the function's name, so under it the last one reported stays.
                lastRun_[name] = time;
            } else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                median_[name] = time;
            }
        }
    }
}

std::optional<BenchTime> RatioReporter::time(std::string_view name) const {
    if (const auto median = median_.find(name); median != median_.end()) {
        return median->second;
    }
    if (const auto last = lastRun_.find(name); last != lastRun_.end()) {
        return last->second;
    }
    return std::nullopt;
}

void printRatio(const RatioReporter& reporter, const Ratio& ratio) {
    const std::optional<BenchTime> work = reporter.time(ratio.work.benchmark);
    const std::optional<BenchTime> limit = reporter.time(ratio.limit.benchmark);
    // A limit of zero would be a divisor below, so no line is printed.
    if (!work || !limit || limit->real <= 0 || limit->cpu <= 0) {
        return;
    }
    // The ratio is taken in one unit, whatever each benchmark reports in.
    const double workScale = benchmark::GetTimeUnitMultiplier(work->unit);
    // The multiplier is units per second: 132 ms / 1e3 = 0.132 s against 25800 us / 1e6 = 0.0258 s
    // gives 5.12.
    const double limitScale = benchmark::GetTimeUnitMultiplier(limit->unit);
    std::printf("%s: %.4g %s (CPU %.4g), %s: %.4g %s (CPU %.4g), ratio %.2f (CPU %.2f)",
                ratio.work.words.c_str(), work->real, benchmark::GetTimeUnitString(work->unit),
                work->cpu, ratio.limit.words.c_str(), limit->real,
                benchmark::GetTimeUnitString(limit->unit), limit->cpu,
                (work->real / workScale) / (limit->real / limitScale),
                (work->cpu / workScale) / (limit->cpu / limitScale));
    // The target is only printed; a ratio beyond it does not change the exit status.
    if (ratio.target > 0) {
        std::printf(", target: within %g", ratio.target);
    }
    std::printf("\n");
}

int runBenchmarks(int argc, char** argv, const std::vector<Ratio>& ratios) {
    benchmark::Initialize(&argc, argv);
    // Initialize has taken its own flags out of argv, so whatever remains is an unknown argument
    // and ends the program before any benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::fflush(stdout);
    for (const Ratio& ratio : ratios) {
        printRatio(reporter, ratio);
    }
    benchmark::Shutdown();
    return 0;
}

}  // namespace kinfolio
