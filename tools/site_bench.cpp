// The family website of a generated database of 32,767 individuals with notes, as kinfolio-site
// writes it (the database read into memory, every page made and staged), against writing the same
// bytes from memory into the same files. The ratio is printed at the end.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "db/database.h"
#include "db/database_counts.h"
#include "report/site_folder.h"
#include "report/site_writer.h"
#include "tests/support/generated_database.h"
#include "tools/support/bench_support.h"

namespace kinfolio {
namespace {

namespace fs = std::filesystem;

constexpr int32_t individuals = 32767;

const BenchFolder& folder() {
    static const BenchFolder bench(generatedFamilyDatabase(individuals));
    return bench;
}

// The site's files as it gives them, kept in memory.
class KeptFiles : public SiteFiles {
  public:
    void makeFolder(const std::string& path) override { folders.push_back(path); }
    void writeFile(const std::string& path, std::string_view bytes) override {
        files.emplace_back(path, std::string(bytes));
    }

    std::vector<std::string> folders;
    std::vector<std::pair<std::string, std::string>> files;
};

const KeptFiles& siteFiles() {
    static const KeptFiles kept = [] {
        KeptFiles files;
        const Database database = loadDatabase(folder().databaseDir());
        writeSite(database, readDatabaseCounts(database), files);
        return files;
    }();
    return kept;
}

// The site's folder of the run before is removed first, outside the timing.
std::string freshSiteFolder(benchmark::State& state) {
    const std::string site = folder().file("site");
    state.PauseTiming();
    fs::remove_all(site);
    state.ResumeTiming();
    return site;
}

size_t siteBytes() {
    size_t total = 0;
    for (const auto& [path, bytes] : siteFiles().files) {
        total += bytes.size();
    }
    return total;
}

// One site as kinfolio-site writes it.
void writeWholeSite(benchmark::State& state) {
    siteFiles();  // the database is written before the timing starts
    for (auto _ : state) {
        const std::string site = freshSiteFolder(state);
        const Database database = loadDatabase(folder().databaseDir());
        SiteFolder files(site, folder().databaseFiles());
        const SiteReport report = writeSite(database, readDatabaseCounts(database), files);
        if (report.pages == 0) {
            state.SkipWithError("no page was written");
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(siteBytes()));
}

// The same files with the same bytes, each opened, written in one piece and closed.
void sameBytesFromMemory(benchmark::State& state) {
    const KeptFiles& kept = siteFiles();
    for (auto _ : state) {
        const std::string site = freshSiteFolder(state);
        fs::create_directory(site);
        for (const std::string& path : kept.folders) {
            fs::create_directory(site + "/" + path);
        }
        for (const auto& [path, bytes] : kept.files) {
            const std::string name = site + "/" + path;
            std::FILE* file = std::fopen(name.c_str(), "wb");
            if (file == nullptr ||
                std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
                std::fclose(file) != 0) {
                throw std::runtime_error("cannot write " + name);
            }
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(siteBytes()));
    state.counters["files"] = static_cast<double>(kept.files.size());
}

constexpr int repetitions = 5;
BENCHMARK(writeWholeSite)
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
    const std::string work = "site of " + std::to_string(kinfolio::individuals) + " individuals";
    return kinfolio::runBenchmarks(
        argc, argv,
        {{{"writeWholeSite", work}, {"sameBytesFromMemory", "the same files from memory"}, 5}});
}
