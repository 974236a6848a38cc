#include "platform/cups_printer.h"

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <thread>

#include "base/program_error.h"
#include "report/printer_target.h"
#include "tests/support/cups_server.h"
#include "tests/support/memory_printer.h"
#include "tests/support/print_server_fixture.h"
#include "tests/support/test_helpers.h"
#include "tests/support/worksheet_fixtures.h"

namespace kinfolio {
namespace {

const std::string queue = "kinfolio";

// A printer stream with every kind of byte a worksheet sends: the top margin, the compressed
// print switches (15, 27 78 4 and 18 10), a form feed, line ends, code page 437 letters, and
// every byte value once.
std::vector<std::string> worksheetPieces() {
    std::string everyByte(256, '\0');
    std::iota(everyByte.begin(), everyByte.end(), '\0');
    return {"\r\n\r\n\r\n\r\n\r\n\r\n",
            "                    FAMILY WORKSHEET\r\n",
            "\x0f\x1bN\x04",
            "Birth: 12 Mar 1850  M\x81nchen, Bayern\r\n",
            "\x12\n",
            "Father: Johann Schm\x94lz\r\n",
            everyByte,
            "\x0c\r\n\r\n\r\n\r\n\r\n\r\n",
            "Child: Anna\r\n",
            "\x12\x0c\r\n"};
}

std::string joined(const std::vector<std::string>& pieces) {
    return std::accumulate(pieces.begin(), pieces.end(), std::string());
}

class CupsPrinterTest : public PrintServerTest {
  protected:
    void addQueues() override {
        ASSERT_TRUE(server_->addCaptureQueue(queue, true)) << server_->diagnostics();
    }
};

TEST_F(CupsPrinterTest, EachWorksheetArrivesByteForByteAsOneJob) {
    const std::vector<std::string> first = worksheetPieces();
    const std::vector<std::string> second(first.rbegin(), first.rend());
    CupsPrinter printer;
    for (const auto& worksheet : {first, second}) {
        for (const std::string& piece : worksheet) {
            printer.write(piece);
        }
        printer.endJob();
    }
    const std::vector<std::string> jobs = server_->waitForJobs(2);
    ASSERT_EQ(jobs.size(), 2u) << server_->diagnostics();
    EXPECT_EQ(jobs[0], joined(first));
    EXPECT_EQ(jobs[1], joined(second));
}

// Stops the queue just before one of the writes of a worksheet, as a user switching the printer
// off in the middle of it.
class QueueStoppingPrinter : public Printer {
  public:
    QueueStoppingPrinter(Printer& printer, CupsServer& server, size_t stopBefore)
        : printer_(printer), server_(server), stopBefore_(stopBefore) {}
    void write(std::string_view bytes) override {
        if (++writes_ == stopBefore_) {
            EXPECT_TRUE(server_.runTool({"cupsdisable", queue})) << server_.diagnostics();
        }
        printer_.write(bytes);
    }
    void endJob() override { printer_.endJob(); }

  private:
    Printer& printer_;
    CupsServer& server_;
    size_t stopBefore_;
    size_t writes_ = 0;
};

// Whole worksheets, normal and compressed, with notes, printed through the print service: the
// job carries exactly the stream of the memory printer. The queue is stopped in the middle of
// the second one; the write that meets it fails with 24, and once the handler has started the
// queue again the worksheet is printed whole.
TEST_F(CupsPrinterTest, WorksheetPrintsAsItsPrinterStreamAlsoAfterTheQueueWasStopped) {
    using namespace worksheet_fixtures;
    FamilyDatabase family = smithFamily(smithRin);
    family.people[smithRin - 1].notes =
        "Came to Salem from Ohio in 1849.\x01Cooper by trade.\x01\x01Buried beside his parents.";
    const TestDatabase database(family);
    const WorksheetRequest request = worksheetRequest(database.databaseDir, smithRin, true);

    size_t jobsPrinted = 0;
    for (const bool compressedPrint : {false, true}) {
        SCOPED_TRACE(compressedPrint ? "compressed print" : "normal print");
        MemoryPrinter memory;
        PrinterControl memoryControl;
        PrinterTarget expected(memory, memoryControl, compressedPrint);
        writeWorksheet(request, expected);
        ASSERT_GT(memory.writes.size(), 10u);

        CupsPrinter cups;
        const size_t stopBefore = compressedPrint ? memory.writes.size() / 2 : 0;
        QueueStoppingPrinter printer(cups, *server_, stopBefore);
        PrinterControl control;
        std::vector<ErrorCode> faults;
        PrinterTarget target(printer, control, compressedPrint, [&](ErrorCode code) {
            faults.push_back(code);
            EXPECT_TRUE(server_->runTool({"cupsenable", queue})) << server_->diagnostics();
        });
        writeWorksheet(request, target);

        EXPECT_EQ(faults, (stopBefore == 0 ? std::vector<ErrorCode>{}
                                           : std::vector<ErrorCode>{ErrorCode::deviceTimeout}));
        EXPECT_EQ(newestJob(++jobsPrinted), memory.stream);
    }
}

// A worksheet given up half way is cancelled on the service: it never prints, and the next
// worksheet is a job of its own with only its own bytes.
TEST_F(CupsPrinterTest, CancelledWorksheetNeverPrints) {
    const std::vector<std::string> pieces = worksheetPieces();
    CupsPrinter printer;
    printer.write(pieces[0]);
    printer.write(pieces[1]);
    printer.cancelJob();
    for (const std::string& piece : pieces) {
        printer.write(piece);
    }
    printer.endJob();
    EXPECT_EQ(newestJob(1), joined(pieces));
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_ALL);
    std::vector<ipp_jstate_t> states;
    for (int i = 0; i < count; ++i) {
        states.push_back(jobs[i].state);
    }
    cupsFreeJobs(count, jobs);
    EXPECT_EQ(std::count(states.begin(), states.end(), IPP_JSTATE_CANCELED), 1)
        << server_->diagnostics();
}

TEST_F(CupsPrinterTest, EndingAJobWithNothingWrittenPrintsNothing) {
    CupsPrinter printer;
    printer.endJob();
    printer.write("one\r\n");
    printer.endJob();
    printer.endJob();
    EXPECT_EQ(newestJob(1), "one\r\n");
}

struct QueueFault {
    const char* name;
    std::function<bool(CupsServer&)> apply;
    std::optional<ErrorCode>
        code;  // what the write that meets the fault raises; 0: the worksheet is not held up
    std::function<bool(CupsServer&)> mend;
};

std::function<bool(CupsServer&)> tool(std::vector<std::string> arguments) {
    return [arguments](CupsServer& server) { return server.runTool(arguments); };
}

std::function<bool(CupsServer&)> reasons(std::vector<std::string> keywords) {
    return [keywords](CupsServer& server) { return server.setStateReasons(queue, keywords); };
}

// The fault meets the worksheet before its first write (no job exists yet), in its middle (at the
// first write once the queue is due to be asked again), or when it is ended; the failing call is
// then made again with the same bytes, as the error handler does once the user has mended the
// printer, and the worksheet is printed whole.
TEST_F(CupsPrinterTest, FaultIsReportedAndTheRetriedWriteCompletesTheWorksheet) {
    const std::vector<QueueFault> faults = {
        {"stopped queue", tool({"cupsdisable", queue}), ErrorCode::deviceTimeout,
         tool({"cupsenable", queue})},
        {"queue refusing jobs", tool({"cupsreject", queue}), ErrorCode::deviceTimeout,
         tool({"cupsaccept", queue})},
        {"printer off line", reasons({"offline-report"}), ErrorCode::deviceTimeout,
         reasons({"none"})},
        {"out of paper", reasons({"media-empty-error"}), ErrorCode::outOfPaper, reasons({"none"})},
        {"paper needed", reasons({"media-needed"}), ErrorCode::outOfPaper, reasons({"none"})},
        {"paper jam", reasons({"media-jam-error"}), ErrorCode::deviceFault, reasons({"none"})},
        {"warnings only", reasons({"media-low-warning", "toner-low-report"}), std::nullopt,
         reasons({"none"})},
        // Last: a server just restarted may put back state reasons it held before, a moment after
        // it reported the new ones, which would disturb the faults that set reasons.
        {"service stopped", [](CupsServer& s) { return s.stop(); }, ErrorCode::deviceTimeout,
         [](CupsServer& s) { return s.restart(); }},
    };
    const std::vector<std::string> pieces = worksheetPieces();
    size_t jobsPrinted = 0;
    for (const QueueFault& fault : faults) {
        for (size_t at : {size_t{0}, pieces.size() / 2, pieces.size()}) {
            SCOPED_TRACE(std::string(fault.name) + ", before piece " + std::to_string(at));
            CupsPrinter printer;
            for (size_t i = 0; i < at; ++i) {
                printer.write(pieces[i]);
            }
            ASSERT_TRUE(fault.apply(*server_)) << server_->diagnostics();
            std::this_thread::sleep_for(queueCheckInterval);
            const std::function<void()> failing = [&] {
                at < pieces.size() ? printer.write(pieces[at]) : printer.endJob();
            };
            EXPECT_EQ(errorCodeOf(failing), fault.code);
            ASSERT_TRUE(fault.mend(*server_)) << server_->diagnostics();
            if (fault.code) {
                failing();
            }
            for (size_t i = at + 1; i < pieces.size(); ++i) {
                printer.write(pieces[i]);
            }
            if (at < pieces.size()) {
                printer.endJob();
            }
            EXPECT_EQ(newestJob(++jobsPrinted), joined(pieces));
        }
    }
}

TEST_F(CupsPrinterTest, ConnectionLostInTheMiddleSendsTheWorksheetAgainInANewJob) {
    const std::vector<std::string> pieces = worksheetPieces();
    CupsPrinter printer;
    printer.write(pieces[0]);
    printer.write(pieces[1]);
    ASSERT_TRUE(server_->restart()) << server_->diagnostics();
    for (size_t i = 2; i < pieces.size(); ++i) {
        printer.write(pieces[i]);
    }
    printer.endJob();
    const std::vector<std::string> jobs = server_->waitForJobs(1);
    ASSERT_FALSE(jobs.empty()) << server_->diagnostics();
    EXPECT_EQ(jobs.back(), joined(pieces));
    EXPECT_EQ(jobs.size(), 1u) << "the broken job printed too";
}

TEST_F(CupsPrinterTest, NoDefaultQueueIsNoPrinterSetUp) {
    ASSERT_TRUE(server_->runTool({"lpadmin", "-x", queue})) << server_->diagnostics();
    EXPECT_FALSE(hasDefaultCupsQueue());
    CupsPrinter printer;
    EXPECT_EQ(errorCodeOf([&] { printer.write("line\r\n"); }), ErrorCode::deviceUnavailable);

    ASSERT_TRUE(server_->addCaptureQueue(queue, true)) << server_->diagnostics();
    EXPECT_TRUE(hasDefaultCupsQueue());
    printer.write("line\r\n");
    printer.endJob();
    EXPECT_EQ(newestJob(1), "line\r\n");
}

TEST(CupsPrinterWithoutServiceTest, UnreachableServiceIsAPrinterNotOn) {
    const std::string missing = ::testing::TempDir() + "kinfolio-no-cups.sock";
    const CupsClientTarget target(missing, ::testing::TempDir());
    EXPECT_FALSE(hasDefaultCupsQueue());
    CupsPrinter printer;
    EXPECT_EQ(errorCodeOf([&] { printer.write("line\r\n"); }), ErrorCode::deviceTimeout);
    EXPECT_EQ(errorCodeOf([&] { printer.write("line\r\n"); }), ErrorCode::deviceTimeout);
    printer.endJob();
}

}  // namespace
}  // namespace kinfolio
