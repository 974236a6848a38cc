// The importer's work: a generated database of 32,760 individuals with notes, exported as an
// exact GEDCOM file, read back and written as the four database files, against the physical
// limit of the same run: reading the same file and writing the same four files. The ratio is
// printed at the end, and then the peak memory of kinfolio-import on that file against the
// file's size.
//
// The memory is the largest resident set of a kinfolio-import process (getrusage of the waited
// child): what a user's machine gives the program, its heap with the allocator's overhead, the
// memory of the libraries and the stack, which counting the bytes of operator new would miss.
// On Linux a process made by fork, or by vfork as posix_spawn does, takes into that maximum the
// resident set of its parent's memory at the exec, and this benchmark holds the database and the
// file. So the program is started through a fresh process of this benchmark (--peak-memory-of),
// small when it forks, which waits for the program and tells its maximum.

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "db/database.h"
#include "db/database_files.h"
#include "export/gedcom_export.h"
#include "import/database_writer.h"
#include "import/gedcom_import.h"
#include "tests/support/generated_database.h"
#include "tools/support/bench_support.h"

extern char** environ;

namespace kinfolio {
namespace {

namespace fs = std::filesystem;

constexpr int32_t individuals = 32760;
constexpr std::string_view peakMemoryOption = "--peak-memory-of";
constexpr double memoryTarget = 4;  // times the file's size

std::string readFile(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        throw std::runtime_error("cannot read " + path);
    }
    std::string bytes;
    bytes.resize(static_cast<size_t>(fs::file_size(path)));
    const size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    if (got != bytes.size()) {
        throw std::runtime_error("cannot read " + path);
    }
    return bytes;
}

// The family file and the folder the imported database goes into, made once.
struct ImportFiles {
    ImportFiles() {
        const std::string source = folder.file("source");
        fs::create_directory(source);
        fs::create_directory(output);
        writeDatabaseFiles(source, buildDatabaseImage(generatedFamilyDatabase(individuals)));
        const std::string text = exportGedcom(loadDatabase(source + "/"), ExportKind::exact).text;
        std::FILE* file = std::fopen(gedcom.c_str(), "wb");
        if (file == nullptr || std::fwrite(text.data(), 1, text.size(), file) != text.size() ||
            std::fclose(file) != 0) {
            throw std::runtime_error("cannot write " + gedcom);
        }
        size = text.size();
    }

    BenchFolder folder;
    std::string gedcom = folder.file("family.ged");
    std::string output = folder.file("imported");
    size_t size = 0;
};

const ImportFiles& files() {
    static const ImportFiles made;
    return made;
}

// The four files of the run before are removed first, outside the timing: writing over a file
// would send its old bytes to the disk on closing, and freeing them is no part of the work.
void removeDatabase(benchmark::State& state) {
    state.PauseTiming();
    for (std::string_view name : databaseFileNames) {
        fs::remove(fs::path(files().output) / name);
    }
    state.ResumeTiming();
}

// The database the import makes, for the writes of the limit.
const DatabaseImage& importedImage() {
    static const DatabaseImage image =
        buildDatabaseImage(importGedcom(readFile(files().gedcom)).database);
    return image;
}

// One import as kinfolio-import makes it: the file read whole, its records read, the database
// built and its four files written.
void importFile(benchmark::State& state) {
    files();  // the file is made before the timing starts
    for (auto _ : state) {
        removeDatabase(state);
        const GedcomImport imported = importGedcom(readFile(files().gedcom));
        if (!imported.errors.empty() || warningCount(imported) != 0) {
            state.SkipWithError("the exported file does not import cleanly");
            break;
        }
        writeDatabaseFiles(files().output, buildDatabaseImage(imported.database));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(files().size));
}

// The same file read whole, and the same four files written from memory.
void readFileWriteDatabase(benchmark::State& state) {
    const DatabaseImage& image = importedImage();
    for (auto _ : state) {
        removeDatabase(state);
        const std::string bytes = readFile(files().gedcom);
        benchmark::DoNotOptimize(bytes.data());
        writeDatabaseFiles(files().output, image);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(files().size));
    state.counters["bytes"] = static_cast<double>(files().size);
}

// The folder this benchmark was started from, where the programs are built too.
fs::path programFolder() {
    return fs::read_symlink("/proc/self/exe").parent_path();
}

// The largest resident set, in KiB, of a process that runs the command; nothing when it could not
// be run or failed. Started through a fresh process of this benchmark (see the top).
std::optional<long> peakMemoryOf(const std::vector<std::string>& command) {
    const std::string self = (programFolder() / "kinfolio-import_bench").string();
    std::vector<std::string> words{self, std::string(peakMemoryOption)};
    words.insert(words.end(), command.begin(), command.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    int pipe[2];
    if (::pipe(pipe) != 0) {
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe[0]);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe[1]);
    std::string answer;
    char buffer[64];
    ssize_t got = 0;
    while (spawned == 0 && (got = ::read(pipe[0], buffer, sizeof buffer)) > 0) {
        answer.append(buffer, static_cast<size_t>(got));
    }
    ::close(pipe[0]);
    int status = 0;
    if (spawned != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0 || answer.empty()) {
        return std::nullopt;
    }
    return std::stol(answer);
}

// The other side of peakMemoryOf, in the fresh process: runs the command with its output thrown
// away, waits for it and prints its largest resident set in KiB. Fails when the command does
// (kinfolio-import ends with 1 for warnings, which the exported file must not give either).
int measurePeakMemory(char** command) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        ::execv(command[0], command);
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        return 1;
    }
    std::printf("%ld\n", usage.ru_maxrss);
    return 0;
}

std::optional<long> measuredPeak;  // KiB, of the last run of importPeakMemory

// The peak memory of kinfolio-import on the file, into a fresh folder each time.
void importPeakMemory(benchmark::State& state) {
    const std::string tool = (programFolder() / "kinfolio-import").string();
    for (auto _ : state) {
        state.PauseTiming();
        const std::string output = files().folder.file("measured");
        fs::remove_all(output);
        state.ResumeTiming();
        measuredPeak = peakMemoryOf({tool, files().gedcom, output});
        if (!measuredPeak) {
            state.SkipWithError(("kinfolio-import failed on " + files().gedcom).c_str());
            break;
        }
    }
    if (measuredPeak) {
        state.counters["peak_MiB"] = static_cast<double>(*measuredPeak) / 1024;
        state.counters["file_MiB"] = static_cast<double>(files().size) / (1024 * 1024);
    }
}

// Each time of a single run of these varies by a tenth from run to run, so each is the median of
// several runs.
constexpr int repetitions = 5;
BENCHMARK(importFile)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(repetitions)
    ->ReportAggregatesOnly(true);
BENCHMARK(readFileWriteDatabase)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(repetitions)
    ->ReportAggregatesOnly(true);
// The peak is the same every run.
BENCHMARK(importPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

void printPeakMemory() {
    if (!measuredPeak) {
        return;
    }
    const double peak = static_cast<double>(*measuredPeak) * 1024;
    std::printf(
        "peak memory of kinfolio-import: %.1f MiB, the file: %.1f MiB, %.2f times the file's "
        "size, target: within %g\n",
        peak / (1024 * 1024), static_cast<double>(files().size) / (1024 * 1024),
        peak / static_cast<double>(files().size), memoryTarget);
}

}  // namespace
}  // namespace kinfolio

int main(int argc, char** argv) {
    if (argc > 2 && argv[1] == kinfolio::peakMemoryOption) {
        return kinfolio::measurePeakMemory(argv + 2);
    }
    const std::string work = "import of " + std::to_string(kinfolio::individuals) + " individuals";
    const int status = kinfolio::runBenchmarks(
        argc, argv,
        {{{"importFile", work},
          {"readFileWriteDatabase", "reading the file and writing the four files"},
          20}});
    kinfolio::printPeakMemory();
    return status;
}
