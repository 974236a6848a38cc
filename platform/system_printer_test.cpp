/*
 * Checks which printer a worksheet reaches, with ordinary files standing in for devices and an
 * unused socket, a silent one or a started CUPS server as the print service. Tests write through
 * the printer, then compare the files or jobs with what was sent, or expect the write to fail.
 * Printers are added or removed between writes to show when the choice is made anew.
 */
#include "platform/system_printer.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "base/program_error.h"
#include "tests/support/cups_server.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/test_helpers.h"

namespace kinfolio {
namespace {

namespace fs = std::filesystem;

// endJob forgets the chosen printer, so two calls in a row may reach different printers.
void printWorksheet(Printer& printer, const std::string& bytes) {
    printer.write(bytes);
    printer.endJob();
}

// The device files do not exist until a test creates them, and the choice looks only at existence,
// so creating one plugs a printer in. The USB path is listed first and wins when both are there.
class SystemPrinterTest : public ::testing::Test {
  protected:
    std::unique_ptr<Printer> open() {
        return openSystemPrinter({usbDevice_.string(), parallelDevice_.string()});
    }
    // No print service answers: the client is pointed at a socket nobody listens on.
    std::unique_ptr<CupsClientTarget> withoutService() {
        return std::make_unique<CupsClientTarget>((folder_ / "no-cups.sock").string(),
                                                  folder_.string());
    }

    TemporaryDirectory directory_;
    const fs::path folder_{directory_.path};
    const fs::path usbDevice_ = folder_ / "usb-lp0";
    const fs::path parallelDevice_ = folder_ / "lp0";
};

TEST_F(SystemPrinterTest, WithoutServiceEachWorksheetGoesToTheFirstPresentDevice) {
    const auto target = withoutService();
    writeFileBytes(parallelDevice_, "");
    const auto printer = open();
    printWorksheet(*printer, "first\r\n\x12\x0c\r\n");
    EXPECT_EQ(readFileBytes(parallelDevice_), "first\r\n\x12\x0c\r\n");

    writeFileBytes(usbDevice_, "");  // a USB printer is plugged in between two worksheets
    // The first endJob cleared the choice, so the list is searched again and the USB file now
    // comes first.
    printWorksheet(*printer, "second\r\n");
    EXPECT_EQ(readFileBytes(usbDevice_), "second\r\n");
    EXPECT_EQ(readFileBytes(parallelDevice_), "first\r\n\x12\x0c\r\n");
}

TEST_F(SystemPrinterTest, WithNeitherServiceNorDeviceNoPrinterIsSetUpUntilOneAppears) {
    const auto target = withoutService();
    const auto printer = open();
    EXPECT_EQ(errorCodeOf([&] { printer->write("line\r\n"); }), ErrorCode::deviceUnavailable);
    // A failed choice keeps no printer, so the same object can be tried again.
    EXPECT_EQ(errorCodeOf([&] { printer->write("line\r\n"); }), ErrorCode::deviceUnavailable);
    writeFileBytes(parallelDevice_, "");  // the user plugs a printer in
    printer->write("line\r\n");
    // Goes to the same printer without a new choice, since a write has already gone through.
    printer->write("more\r\n");
    printer->endJob();
    EXPECT_EQ(readFileBytes(parallelDevice_), "line\r\nmore\r\n");
}

// A service that takes the connection and never answers (one still starting, say) is no printer
// set up: the printer choice does not keep the user waiting for it.
TEST_F(SystemPrinterTest, ServiceThatDoesNotAnswerIsNoPrinterSetUp) {
    const std::string socketPath = (folder_ / "silent.sock").string();
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Strictly less, so that the zeroed address keeps a null after the path.
    ASSERT_LT(socketPath.size(), sizeof(address.sun_path));
    std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    // The system completes connections into the backlog although accept is never called, so a
    // client connects and then hears nothing.
    ASSERT_EQ(::listen(listener, 8), 0);
    {
        const CupsClientTarget target(socketPath, folder_.string());
        const auto printer = open();
        EXPECT_EQ(printer->jobFormat(), JobFormat::raw);
        // jobFormat left its answer of no queue for this write, which goes straight to the device
        // list and finds neither file.
        EXPECT_EQ(errorCodeOf([&] { printer->write("line\r\n"); }), ErrorCode::deviceUnavailable);
    }
    ::close(listener);
}

TEST_F(SystemPrinterTest, DefaultQueueComesBeforeADevice) {
    std::string whyNot;
    const std::unique_ptr<CupsServer> server = CupsServer::start(whyNot);
    if (!server) {
        GTEST_SKIP() << "CUPS cannot run on this machine: " << whyNot;
    }
    ASSERT_TRUE(server->addCaptureQueue("kinfolio", true)) << server->diagnostics();
    writeFileBytes(parallelDevice_, "");
    const auto printer = open();
    printWorksheet(*printer, "queued\r\n");
    const std::vector<std::string> jobs = server->waitForJobs(1);
    ASSERT_EQ(jobs.size(), 1u) << server->diagnostics();
    EXPECT_EQ(jobs[0], "queued\r\n");
    // Empty although the device was present: the queue took the worksheet.
    EXPECT_EQ(readFileBytes(parallelDevice_), "");

    ASSERT_TRUE(server->runTool({"lpadmin", "-x", "kinfolio"})) << server->diagnostics();
    printWorksheet(*printer, "direct\r\n");  // no default queue any more
    EXPECT_EQ(readFileBytes(parallelDevice_), "direct\r\n");
}

}  // namespace
}  // namespace kinfolio
