#pragma once
// The printer on Windows: the default Windows printer (or a named one) through the spooler, one
// job a worksheet. The kind of job is chosen at the first write of each worksheet:
//   - a printer whose driver is "Generic / Text Only" (a printer that prints the characters it is
//     sent, such as the dot-matrix printers the stream is made for) gets a "RAW" job, so the
//     printer's control bytes reach it unchanged;
//   - every other printer gets the worksheet drawn through its driver (GDI): one page a sheet of
//     the printed stream (base/print_stream_sheets.h), the characters in a fixed-pitch font at
//     10 characters an inch, 17.1 in condensed print, 66 lines a sheet.
// KINFOLIO_PRINT=raw or KINFOLIO_PRINT=gdi chooses the kind for every printer instead.
//
// A drawn job is made whole when the worksheet ends (endJob), from the bytes kept of it; its
// faults are those of the raw job below, and an endJob that failed draws the whole worksheet
// again.
//
// The raw job is started at the first write after the previous endJob (OpenPrinterW,
// StartDocPrinterW with the "RAW" data type, StartPagePrinter), the writes go through
// WritePrinter, and endJob ends it (EndPagePrinter, EndDocPrinterW), after which the spooler
// prints it. The printer's state is asked before the job starts, and every call is checked:
//   24  there is no default printer, it cannot be opened, it is paused, off line, not
//       available, or the spooler does not answer;
//   27  the printer reports that it is out of paper;
//   25  the printer reports any other fault (an error, a jam, no toner, a door open), or the
//       spooler refuses the job for a reason that switching the printer on does not cure.
// A spooler may report a failure only when the job ends. So the bytes of the worksheet are
// kept: a write or an endJob that failed, called again once the printer is ready, sends the
// whole worksheet again in a new job (the failed one is cancelled), so that a whole worksheet is
// printed rather than the tail of one.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/program_error.h"
#include "platform/printer.h"

namespace kinfolio {

class WindowsPrinter : public Printer {
  public:
    // The default printer (chosen anew for every job), or the printer of that name.
    explicit WindowsPrinter(std::wstring printerName = {});
    ~WindowsPrinter() override;  // a job that was not ended is cancelled
    WindowsPrinter(const WindowsPrinter&) = delete;
    WindowsPrinter& operator=(const WindowsPrinter&) = delete;

    void write(std::string_view bytes) override;
    void endJob() override;
    void cancelJob() override;

    struct Job;

  private:
    void startJob();
    void ensureJob();
    void send(std::string_view bytes);
    [[noreturn]] void fail(ErrorCode code);
    void abandonJob();
    bool chooseDrawnJob();
    void drawJob();

    std::wstring printerName_;
    std::unique_ptr<Job> job_;
    std::string jobBytes_;       // the bytes of the current worksheet, for a job sent again
    bool broken_ = false;        // a call failed: the job is cancelled and the worksheet sent again
    std::optional<bool> drawn_;  // the kind of job of this worksheet, once chosen: drawn or raw
};

}  // namespace kinfolio
