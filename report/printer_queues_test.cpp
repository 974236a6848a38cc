// Worksheets printed through the print service to a raw queue and to a queue with a driver that
// takes PDF: the raw queue gets the stream's bytes, the other the pages drawn from them.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>

#include "platform/system_printer.h"
#include "report/printer_target.h"
#include "tests/support/pdf_tools.h"
#include "tests/support/print_server_fixture.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/test_helpers.h"
#include "tests/support/worksheet_fixtures.h"

namespace kinfolio {
namespace {

using namespace worksheet_fixtures;

const std::string rawQueue = "dotmatrix";
const std::string pdfQueue = "office";
const std::string pdfPpd = "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd";
constexpr int32_t sampleRin = 1;  // two marriages and long notes: more than one page

// KINFOLIO_PRINT for the life of a scope (nothing: not set).
class PrintFormatSetting {
  public:
    explicit PrintFormatSetting(const std::optional<std::string>& value) {
        if (value) {
            ::setenv("KINFOLIO_PRINT", value->c_str(), 1);
        } else {
            ::unsetenv("KINFOLIO_PRINT");
        }
    }
    ~PrintFormatSetting() { ::unsetenv("KINFOLIO_PRINT"); }
    PrintFormatSetting(const PrintFormatSetting&) = delete;
    PrintFormatSetting& operator=(const PrintFormatSetting&) = delete;
};

class PrinterQueues : public PrintServerTest {
  protected:
    void addQueues() override {
        ASSERT_TRUE(server_->addCaptureQueue(rawQueue, true)) << server_->diagnostics();
        ASSERT_TRUE(server_->addCaptureQueue(pdfQueue, false, pdfPpd)) << server_->diagnostics();
    }

    void makeDefault(const std::string& queue) {
        ASSERT_TRUE(server_->runTool({"lpadmin", "-d", queue})) << server_->diagnostics();
    }

    // The worksheet printed as the program prints it, with the printer of the system (the
    // default queue, no device); the fault handler, when given, is told each fault.
    void print(bool compressedPrint, PrinterFaultHandler onFault = {}) {
        const std::unique_ptr<Printer> printer = openSystemPrinter({});
        PrinterTarget target(*printer, control_, compressedPrint, std::move(onFault));
        writeWorksheet(worksheetRequest(database_.databaseDir, sampleRin, true), target);
    }

    // Checks a PDF job against the stream it was drawn from, as other programs read it.
    // The driver wraps the document in the printer's job language (PJL), as for a real printer.
    void expectPagesOf(const std::string& job, const std::string& stream, bool compressedPrint) {
        const size_t start = job.find("%PDF-");
        const size_t end = job.rfind("%%EOF");
        ASSERT_TRUE(start != std::string::npos && end != std::string::npos && start < end)
            << job.substr(0, 200) << server_->diagnostics();
        const TemporaryDirectory directory;
        const std::string path = directory.file("job.pdf");
        writeFileBytes(path, job.substr(start, end + 5 - start));
        expectPrintedPages(path, stream, compressedPrint);
    }

    TestDatabase database_{sampleFamily()};
    PrinterControl control_;
};

TEST_F(PrinterQueues, RawQueueGetsTheBytesAndAQueueWithADriverGetsThePages) {
    for (const bool compressedPrint : {false, true}) {
        SCOPED_TRACE(compressedPrint ? "compressed print" : "normal print");
        PrinterControl memoryControl;
        const std::string stream =
            worksheetPrint(database_.databaseDir, sampleRin, true, compressedPrint, memoryControl);
        ASSERT_GE(printedSheets(stream).size(), compressedPrint ? 1u : 2u);
        const size_t printed = server_->waitForJobs(0).size();

        makeDefault(rawQueue);
        print(compressedPrint);
        EXPECT_EQ(newestJob(printed + 1), stream);

        makeDefault(pdfQueue);
        print(compressedPrint);
        expectPagesOf(newestJob(printed + 2), stream, compressedPrint);
    }
}

TEST_F(PrinterQueues, TheUsersChoiceOverridesTheQueue) {
    PrinterControl memoryControl;
    const std::string stream =
        worksheetPrint(database_.databaseDir, sampleRin, true, false, memoryControl);
    {
        const PrintFormatSetting setting("pdf");
        print(false);  // to the raw queue
        expectPagesOf(newestJob(1), stream, false);
    }
    makeDefault(pdfQueue);
    const PrintFormatSetting setting("raw");
    print(false);
    EXPECT_EQ(newestJob(2), stream);
}

// The queue is stopped when the document is sent: the user is told 24, starts it again, and the
// whole document is sent again as one job.
TEST_F(PrinterQueues, StoppedQueueWithADriverGetsTheWholeDocumentAfterTheFault) {
    makeDefault(pdfQueue);
    ASSERT_TRUE(server_->runTool({"cupsdisable", pdfQueue})) << server_->diagnostics();
    std::vector<ErrorCode> faults;
    print(false, [&](ErrorCode code) {
        faults.push_back(code);
        ASSERT_TRUE(server_->runTool({"cupsenable", pdfQueue})) << server_->diagnostics();
    });
    EXPECT_EQ(faults, std::vector<ErrorCode>{ErrorCode::deviceTimeout});
    PrinterControl memoryControl;
    expectPagesOf(newestJob(1),
                  worksheetPrint(database_.databaseDir, sampleRin, true, false, memoryControl),
                  false);
    EXPECT_EQ(server_->waitForJobs(2, std::chrono::milliseconds(300)).size(), 1u);
}

}  // namespace
}  // namespace kinfolio
