// Printing through the print service (a private cupsd, tests/support/cups_server.h) against the
// physical limit measured in the same run: the same writes, in the same pieces, into a file.
//
//   sampleWorksheets  every worksheet of the sample family (sample/family.ged), with notes, in
//                     normal print: one job each
//   longNote          the worksheet of one individual whose notes fill 1,000 note blocks
//
// Each iteration sends the recorded writes of the worksheets to the print service and then to a
// file; the time shown is the print service's, "file" the file's (per iteration) and "ratio"
// the one divided by the other.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "db/database_counts.h"
#include "db/individual_record.h"
#include "import/database_writer.h"
#include "import/gedcom_import.h"
#include "platform/cups_printer.h"
#include "report/printer_target.h"
#include "report/worksheet.h"
#include "tests/support/cups_server.h"
#include "tests/support/memory_printer.h"
#include "tests/support/temporary_directory.h"

namespace kinfolio {
namespace {

using Clock = std::chrono::steady_clock;

// The writes of one printed worksheet, as the printer target made them.
using JobWrites = std::vector<std::string>;

// A printer that is a file: each write is one write(2); a job is the file written anew.
class FilePrinter : public Printer {
  public:
    explicit FilePrinter(std::string path) : path_(std::move(path)) {}
    ~FilePrinter() override { endJob(); }
    void write(std::string_view bytes) override {
        if (fd_ < 0) {
            fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        }
        if (fd_ < 0 ||
            ::write(fd_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
            throw std::runtime_error("cannot write " + path_);
        }
    }
    void endJob() override {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }

  private:
    std::string path_;
    int fd_ = -1;
};

std::vector<JobWrites> recordedJobs(const std::string& databaseDir, std::vector<int32_t> rins) {
    std::vector<JobWrites> jobs;
    PrinterControl control;
    for (const int32_t rin : rins) {
        WorksheetRequest request;
        request.database = databaseDir;
        request.counts = readDatabaseCounts(databaseDir);
        request.startRin = rin;
        request.startIndividual = readIndividual(databaseDir, rin);
        if (request.startIndividual.sex == 'D') {
            continue;
        }
        request.includeNotes = true;
        MemoryPrinter memory;
        PrinterTarget target(memory, control, false);
        writeWorksheet(request, target);
        jobs.push_back(memory.writes);
    }
    return jobs;
}

struct BenchSetup {
    TemporaryDirectory folder;
    std::unique_ptr<CupsServer> server;
    std::vector<JobWrites> sampleJobs;
    std::vector<JobWrites> longNoteJobs;
    std::string whyNot;
};

BenchSetup& setup() {
    static const std::unique_ptr<BenchSetup> bench = [] {
        auto owned = std::make_unique<BenchSetup>();
        BenchSetup& made = *owned;
        made.server = CupsServer::start(made.whyNot);
        if (made.server && !made.server->addCaptureQueue("kinfolio", true)) {
            made.whyNot = made.server->diagnostics();
            made.server.reset();
        }
        std::ifstream sample(std::string(KINFOLIO_SOURCE_DIR) + "/sample/family.ged");
        const std::string text{std::istreambuf_iterator<char>(sample), {}};
        const GedcomImport imported = importGedcom(text);
        const std::string sampleDir = made.folder.path + "/sample";
        std::filesystem::create_directory(sampleDir);
        writeDatabaseFiles(sampleDir, buildDatabaseImage(imported.database));
        std::vector<int32_t> rins;
        for (int32_t rin = 1; rin <= static_cast<int32_t>(imported.database.people.size()); ++rin) {
            rins.push_back(rin);
        }
        made.sampleJobs = recordedJobs(sampleDir + "/", rins);

        FamilyDatabase noted;
        PersonEntry person;
        person.given1 = "Noted";
        person.surname = "Writer";
        for (int block = 0; block < 1000; ++block) {
            person.notes += std::string(60, 'a' + static_cast<char>(block % 26)) + "\x01" +
                            std::string(60, 'n') + "\x01" + std::string(60, 'z') + "\x01" +
                            std::string(70, 'q') + "\x01";
        }
        noted.people.push_back(person);
        const std::string notedDir = made.folder.path + "/noted";
        std::filesystem::create_directory(notedDir);
        writeDatabaseFiles(notedDir, buildDatabaseImage(noted));
        made.longNoteJobs = recordedJobs(notedDir + "/", {1});
        return owned;
    }();
    return *bench;
}

double replay(Printer& printer, const std::vector<JobWrites>& jobs) {
    const auto start = Clock::now();
    for (const JobWrites& job : jobs) {
        for (const std::string& bytes : job) {
            printer.write(bytes);
        }
        printer.endJob();
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void printAgainstFile(benchmark::State& state, const std::vector<JobWrites>& jobs) {
    BenchSetup& bench = setup();
    if (!bench.server) {
        state.SkipWithError(("no private print service: " + bench.whyNot).c_str());
        return;
    }
    CupsPrinter cups;
    FilePrinter file(bench.folder.path + "/printed.prn");
    double cupsSeconds = 0;
    double fileSeconds = 0;
    int64_t bytes = 0;
    for (const JobWrites& job : jobs) {
        for (const std::string& write : job) {
            bytes += static_cast<int64_t>(write.size());
        }
    }
    for (auto _ : state) {
        const double cupsTime = replay(cups, jobs);
        fileSeconds += replay(file, jobs);
        cupsSeconds += cupsTime;
        state.SetIterationTime(cupsTime);
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["file"] = benchmark::Counter(fileSeconds / iterations * 1e3);  // ms
    state.counters["ratio"] = benchmark::Counter(cupsSeconds / fileSeconds);
    state.counters["jobs"] = benchmark::Counter(static_cast<double>(jobs.size()));
    state.SetBytesProcessed(state.iterations() * bytes);
}

void sampleWorksheets(benchmark::State& state) {
    printAgainstFile(state, setup().sampleJobs);
}

void longNote(benchmark::State& state) {
    printAgainstFile(state, setup().longNoteJobs);
}

BENCHMARK(sampleWorksheets)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(longNote)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kinfolio
