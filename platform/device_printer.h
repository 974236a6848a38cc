#pragma once
// The printer as a device file: a parallel port (/dev/lp0) or a USB printer (/dev/usb/lp0),
// written directly, byte for byte.
//
// The device is opened at the first write after the previous endJob and closed by endJob. Where
// the device reports the printer's status lines (LPGETSTATUS, on parallel ports and most USB
// printers), they are read before every write:
//   27  paper out;
//   24  printer not selected (off line, switched off);
//   25  the printer signals an error.
// Failures of the device itself:
//   24  the device is missing, busy, unplugged, or takes no byte for stallLimit;
//   27  the driver reports paper out (ENOSPC);
//   25  an input/output error that the status lines do not explain, and any other failure;
//   70  the device may not be opened by this user (permission denied).
// A write that fails closes the device; calling it again with the same bytes opens it anew and
// sends them from their start.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "base/program_error.h"
#include "platform/printer.h"

namespace kinfolio {

// The error code for a byte of the printer's status lines (Linux's LP_P* bits): none when the
// printer is ready, else 27, 24 or 25, in that order of precedence.
std::optional<ErrorCode> printerStatusCode(int statusLines);

class DevicePrinter : public Printer {
  public:
    explicit DevicePrinter(std::string devicePath,
                           std::chrono::milliseconds stallLimit = std::chrono::seconds(10));
    ~DevicePrinter() override;
    DevicePrinter(const DevicePrinter&) = delete;
    DevicePrinter& operator=(const DevicePrinter&) = delete;

    void write(std::string_view bytes) override;
    void endJob() override;
    // The device is closed, as after a worksheet.
    void cancelJob() override;
    // Raw, unless the user asked for PDF (a printer that reads PDF itself).
    JobFormat jobFormat() override { return jobFormatAskedByUser().value_or(JobFormat::raw); }

  private:
    void open();
    void checkStatus();
    [[noreturn]] void fail(ErrorCode code);

    std::string devicePath_;
    std::chrono::milliseconds stallLimit_;
    int fd_ = -1;
};

}  // namespace kinfolio
