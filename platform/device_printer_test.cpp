/*
 * Runs DevicePrinter against regular files, fifos, /dev/full and a directory, so no printer is
 * needed. The fixture gives each test a temporary folder for its paths, and errorCodeOf turns a
 * failing write into a code to compare. Failed writes are repeated on the same object, which
 * exercises the reopening too. The status line rules are tested apart, by passing bit patterns
 * straight to printerStatusCode.
 */
#include "platform/device_printer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/lp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <thread>

#include "base/program_error.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/test_helpers.h"

namespace kinfolio {
namespace {

namespace fs = std::filesystem;

class DevicePrinterTest : public ::testing::Test {
  protected:
    TemporaryDirectory directory_;
    // Initialised from directory_, so it must stay declared after it.
    const fs::path folder_{directory_.path};
};

TEST_F(DevicePrinterTest, BytesReachTheDeviceUnchangedJobAfterJob) {
    const fs::path device = folder_ / "lp0";
    // The file must exist first, since the printer opens its path without creating it.
    writeFileBytes(device, "");
    DevicePrinter printer(device.string());
    // The literal is split after \x04 because the B of Birth is a hex digit and would be read as
    // part of the escape.
    const std::string first = std::string("\r\n\r\n\x0f\x1bN\x04") + "Birth: M\x81nchen\r\n\x12\n";
    // The length keeps the bytes from the embedded zero on: 7 for "Father:", then the zero, \xff,
    // \r and \n make 11.
    const std::string second = std::string("Father:\0\xff\r\n", 11) + "\x12\x0c\r\n";
    printer.write(first);
    printer.write(second);
    printer.endJob();
    EXPECT_EQ(readFileBytes(device), first + second);
    printer.write(first);
    printer.endJob();
    EXPECT_EQ(readFileBytes(device), first + second + first);
}

TEST_F(DevicePrinterTest, DeviceFailuresCarryThePrinterCodes) {
    const fs::path noReader = folder_ / "fifo";
    ASSERT_EQ(::mkfifo(noReader.c_str(), 0600), 0);
    struct Row {
        const char* name;
        fs::path device;
        ErrorCode code;
    };
    // The rows fail at different steps: the missing path, the fifo without a reader (ENXIO) and
    // the directory (EISDIR, the default case) at the open, /dev/full at the write with ENOSPC.
    const std::vector<Row> rows = {
        {"device missing", folder_ / "usb-lp0", ErrorCode::deviceTimeout},
        {"nobody takes the bytes", noReader, ErrorCode::deviceTimeout},
        {"device full (paper out)", "/dev/full", ErrorCode::outOfPaper},
        {"not a device at all", folder_, ErrorCode::deviceFault},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DevicePrinter printer(row.device.string());
        EXPECT_EQ(errorCodeOf([&] { printer.write("line\r\n"); }), row.code);
        EXPECT_EQ(errorCodeOf([&] { printer.write("line\r\n"); }), row.code) << "on the retry";
        printer.endJob();
    }
}

TEST_F(DevicePrinterTest, MissingDeviceIsNotOnUntilItAppears) {
    const fs::path device = folder_ / "lp0";
    DevicePrinter printer(device.string());
    EXPECT_EQ(errorCodeOf([&] { printer.write("line\r\n"); }), ErrorCode::deviceTimeout);
    writeFileBytes(device, "");  // the printer is switched on
    printer.write("line\r\n");
    printer.endJob();
    EXPECT_EQ(readFileBytes(device), "line\r\n");
}

// A device that stops taking bytes fails the write after the stall limit, instead of holding the
// program; once it takes bytes again the retried write goes through whole.
TEST_F(DevicePrinterTest, StalledDeviceIsNotOnAndTheRetryGoesThrough) {
    const fs::path device = folder_ / "fifo";
    ASSERT_EQ(::mkfifo(device.c_str(), 0600), 0);
    // The reader must be open before the printer, whose nonblocking open of a fifo fails without
    // one. O_NONBLOCK lets this open return before there is a writer.
    const int reader = ::open(device.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    std::string bytes(256 * 1024, 'x');  // more than the pipe holds
    // A last byte unlike the others lets the final comparison show that the end of the write
    // arrived.
    bytes.back() = '\x0c';
    DevicePrinter printer(device.string(), std::chrono::milliseconds(50));
    EXPECT_EQ(errorCodeOf([&] { printer.write(bytes); }), ErrorCode::deviceTimeout);

    // Clearing O_NONBLOCK makes read wait for more bytes while a writer has the fifo open, instead
    // of failing with EAGAIN.
    ASSERT_EQ(::fcntl(reader, F_SETFL, 0), 0);  // the printer takes bytes again
    std::string received;
    std::thread drain([&] {
        char buffer[4096];
        ssize_t count = 0;
        while ((count = ::read(reader, buffer, sizeof(buffer))) > 0) {
            received.append(buffer, static_cast<size_t>(count));
        }
    });
    // The code is kept and compared after the join, because an exception leaving the test while
    // the thread is joinable would terminate the program.
    const std::optional<ErrorCode> code = errorCodeOf([&] { printer.write(bytes); });
    printer.endJob();  // closes the device: the reader sees its end
    drain.join();
    ::close(reader);
    EXPECT_EQ(code, std::nullopt);
    // The bytes that went out before the stall come again, followed by the whole write.
    ASSERT_GE(received.size(), bytes.size());
    EXPECT_EQ(received.substr(received.size() - bytes.size()), bytes);
}

TEST(PrinterStatusCodeTest, StatusLinesGiveThePrinterCodes) {
    const int ready = LP_PSELECD | LP_PERRORP | LP_PBUSY;
    struct Row {
        const char* name;
        int lines;
        std::optional<ErrorCode> code;
    };
    // The last two rows fix the precedence: paper out wins over off line, and off line wins over
    // the low error line.
    const std::vector<Row> rows = {
        {"ready", ready, std::nullopt},
        {"ready, busy and acknowledging", ready | LP_PACK, std::nullopt},
        {"paper out", ready | LP_POUTPA, ErrorCode::outOfPaper},
        {"off line", ready & ~LP_PSELECD, ErrorCode::deviceTimeout},
        {"error line low", ready & ~LP_PERRORP, ErrorCode::deviceFault},
        {"paper out and off line", LP_POUTPA | LP_PERRORP, ErrorCode::outOfPaper},
        {"off line with error", 0, ErrorCode::deviceTimeout},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(printerStatusCode(row.lines), row.code) << row.name;
    }
}

}  // namespace
}  // namespace kinfolio
