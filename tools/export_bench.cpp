// The export's work: a generated database of 32,767 individuals with notes read once into memory
// and written as a GEDCOM file on one thread, against the physical limit of the same run: writing
// the same bytes from memory to the same file. Each format (5.5.1 and 7.0) in each kind (exact,
// and for other programs) is a case of its own; the ratios are printed at the end. The time of the
// writer that builds such a database, the image of its four files, is measured too.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "db/database.h"
#include "export/gedcom_export.h"
#include "import/database_writer.h"
#include "tests/support/generated_database.h"
#include "tools/support/bench_support.h"

namespace kinfolio {
namespace {

constexpr int32_t individuals = 32767;
constexpr int32_t importedIndividuals = 32760;  // as the import's benchmark makes them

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

// A format and kind of export, as the cases name it.
struct ExportForm {
    ExportKind kind;
    GedcomVersion version;
};

// The bytes of one export, made before the write alone is timed.
const std::string& exportedBytes(const ExportForm& form) {
    static const std::array<std::string, 4> bytes = [] {
        std::array<std::string, 4> texts;
        const Database database = loadDatabase(folder().databaseDir());
        for (size_t i = 0; i < texts.size(); ++i) {
            texts[i] =
                exportGedcom(database, i % 2 == 0 ? ExportKind::exact : ExportKind::otherPrograms,
                             i < 2 ? GedcomVersion::v551 : GedcomVersion::v70)
                    .text;
        }
        return texts;
    }();
    return bytes[(form.kind == ExportKind::exact ? 0 : 1) +
                 (form.version == GedcomVersion::v551 ? 0 : 2)];
}

// One export as kinfolio-export makes it: the database into memory, the GEDCOM text written to
// the file as it is made.
void exportDatabase(benchmark::State& state, ExportForm form) {
    folder();  // the database is written before the timing starts
    for (auto _ : state) {
        OutputFile file(state);
        const GedcomExport exported =
            exportGedcom(loadDatabase(folder().databaseDir()), form.kind, form.version,
                         [&](std::string_view text) { file.write(text); });
        file.close();
        if (!exported.problems.empty()) {
            state.SkipWithError("the generated database has problems");
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(exportedBytes(form).size()));
}

// The same bytes from memory into the same file, in one write.
void sameBytesFromMemory(benchmark::State& state, ExportForm form) {
    const std::string& bytes = exportedBytes(form);
    for (auto _ : state) {
        OutputFile file(state);
        file.write(bytes);
        file.close();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
    state.counters["bytes"] = static_cast<double>(bytes.size());
}

// The database the export reads, built by the writer: the image of its four files made from the
// families in memory. The writer makes every database of the import, so its time is part of it.
void buildImage(benchmark::State& state) {
    static const FamilyDatabase database = generatedFamilyDatabase(importedIndividuals);
    for (auto _ : state) {
        const DatabaseImage image = buildDatabaseImage(database);
        benchmark::DoNotOptimize(image.names.data());
    }
}

// Each time of a single run of these varies by a tenth from run to run, so each is the median of
// several runs.
constexpr int repetitions = 9;
BENCHMARK(buildImage)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(repetitions)
    ->ReportAggregatesOnly(true);
#define EXPORT_CASES(name, kind, version)                                   \
    BENCHMARK_CAPTURE(exportDatabase, name, ExportForm{kind, version})      \
        ->Unit(benchmark::kMillisecond)                                     \
        ->Repetitions(repetitions)                                          \
        ->ReportAggregatesOnly(true);                                       \
    BENCHMARK_CAPTURE(sameBytesFromMemory, name, ExportForm{kind, version}) \
        ->Unit(benchmark::kMillisecond)                                     \
        ->Repetitions(repetitions)                                          \
        ->ReportAggregatesOnly(true)
EXPORT_CASES(exact_551, ExportKind::exact, GedcomVersion::v551);
EXPORT_CASES(others_551, ExportKind::otherPrograms, GedcomVersion::v551);
EXPORT_CASES(exact_70, ExportKind::exact, GedcomVersion::v70);
EXPORT_CASES(others_70, ExportKind::otherPrograms, GedcomVersion::v70);

}  // namespace
}  // namespace kinfolio

int main(int argc, char** argv) {
    // The names of the cases, and the words of each.
    static const std::array<std::pair<std::string, std::string>, 4> forms = {{
        {"exact_551", "GEDCOM 5.5.1 exact"},
        {"others_551", "GEDCOM 5.5.1 for other programs"},
        {"exact_70", "GEDCOM 7.0 exact"},
        {"others_70", "GEDCOM 7.0 for other programs"},
    }};
    static std::vector<std::string> names;  // the ratios name these
    names.reserve(2 * forms.size());
    std::vector<kinfolio::Ratio> ratios;
    for (const auto& [form, words] : forms) {
        names.push_back("exportDatabase/" + form);
        names.push_back("sameBytesFromMemory/" + form);
        const std::string work =
            words + " export of " + std::to_string(kinfolio::individuals) + " individuals";
        ratios.push_back(
            {{names[names.size() - 2], work}, {names.back(), "the same bytes from memory"}, 12});
    }
    return kinfolio::runBenchmarks(argc, argv, ratios);
}
