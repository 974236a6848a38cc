// "2.  Printer" on the machine's own printer (the system printer of the program) where no printer
// can be printed to: no print service, a service without a queue, a stopped queue. The service is
// a private cupsd of the test, or a socket that nobody listens on.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/error_handler.h"
#include "app/flow_test_fixture.h"
#include "platform/system_printer.h"
#include "tests/support/cups_server.h"

namespace kinfolio {
namespace {

using namespace flowtest;

struct PrinterSetup {
    const char* name;
    bool service;       // a private cupsd; else a socket that nobody listens on
    bool stoppedQueue;  // the service has a default queue, stopped
    std::string_view message;
};

// The run: John's worksheet to the printer, a key other than Escape at the message (the printer
// is tried again and the message comes back), then Escape, which gives the worksheet up, a key at
// "Printing cancelled.", and the end from the identify menu.
TEST(PrinterSetupFlow, WithoutAPrinterTheMessageSaysSoAndEscapeGoesBackToTheMenu) {
    const PrinterSetup setups[] = {
        {"no print service", false, false, noPrinterMessage},
        {"a print service without a queue", true, false, noPrinterMessage},
        {"a stopped queue", true, true, printerNotOnMessage},
    };
    for (const PrinterSetup& setup : setups) {
        SCOPED_TRACE(setup.name);
        TemporaryDirectory folder;
        writeFamilyDatabase(folder.path);
        std::unique_ptr<CupsServer> server;
        std::unique_ptr<CupsClientTarget> nobody;
        if (setup.service) {
            std::string whyNot;
            server = CupsServer::start(whyNot);
            if (!server) {
                GTEST_SKIP() << "CUPS cannot run on this machine: " << whyNot;
            }
            if (setup.stoppedQueue) {
                ASSERT_TRUE(server->addCaptureQueue("kinfolio", true)) << server->diagnostics();
                ASSERT_TRUE(server->runTool({"cupsdisable", "kinfolio"})) << server->diagnostics();
            }
        } else {
            nobody = std::make_unique<CupsClientTarget>(folder.file("no-cups.sock"), folder.path);
        }
        const std::unique_ptr<Printer> printer = openSystemPrinter({});  // and no device

        RecordingConsole console;
        openDatabaseKeys(console, folder.path);
        chooseRinKeys(console, rinJohn);
        console.addKeys({'2', keyEnter, 'x', keyEscape, keyEnter, '0'});
        EXPECT_EQ(runProgram(console, *printer), 0);

        EXPECT_EQ(waitsShowing(console, 1, setup.message), 2);
        const ScreenModel* shown = waitShowing(console, 1, setup.message);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(textAt(*shown, 1, 1, setup.message.size()), setup.message);
        EXPECT_EQ(coloursAt(*shown, 1, 1), (ColourPair{14, 4}));
        EXPECT_NE(waitShowing(console, 23, "Printing cancelled.  Hit <Enter>"), nullptr);
        EXPECT_TRUE(console.script.empty());
        if (server) {
            EXPECT_TRUE(server->waitForJobs(1, std::chrono::milliseconds(0)).empty());
        }
    }
}

}  // namespace
}  // namespace kinfolio
