#pragma once
// The worksheet on the printer: the one way bytes reach the printer, the control sequences, the
// top margin, the page line counter and the page break, and the retry after a printer fault.
//
// Each line is one write (13 10 at its end), each text without a line end is one write, each
// control sequence is one write. A line reaching past printerWidth is broken there by a line end
// of its own, which no page count includes.
//
// A printer that takes PDF (Printer::jobFormat, asked when the worksheet begins) gets the same
// stream drawn as the pages a dot-matrix printer prints from it, in one write when the
// worksheet ends; a retry after a fault sends the whole document again.
//
// Sequence                    bytes                 sent
//   compressed-print on       15 27 78 4            compressed print: before Birth and Christening
//   compressed-print off      18 10                 compressed print: before Father
//   page break                12 13 10, 5 x 13 10   at 60 counted lines or more, where checked
//   end of worksheet          18 12 13 10           after every printed worksheet, then the job
//                                                   is ended
// The counter and the line width live in PrinterControl, owned by the run: printerWidth is 80
// until the first compressed-print switch-on and 135 from then on, for the rest of the run.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/program_error.h"
#include "platform/printer.h"
#include "report/worksheet.h"
#include "report/worksheet_entry.h"

namespace kinfolio {

inline constexpr std::string_view compressedPrintOn = "\x0f\x1b\x4e\x04";
inline constexpr std::string_view compressedPrintOff = "\x12\x0a";
inline constexpr std::string_view formFeedLine = "\x0c\x0d\x0a";
inline constexpr std::string_view printedWorksheetEnd = "\x12\x0c\x0d\x0a";

inline constexpr int normalPrinterWidth = 80;
inline constexpr int compressedPrinterWidth = 135;
inline constexpr int topMarginLines = 6;
inline constexpr int pageLineLimit = 60;

// The printer's page counter and line width: they live for the whole run.
struct PrinterControl {
    int16_t pageLineCount = 0;  // stays within its 16 bits
    int printerWidth = normalPrinterWidth;
};

// Told the code when a printer write or the end of the job fails with 24, 27 or 68; when it
// returns, the failed write is carried out again whole. It may raise to give up the worksheet:
// PrintingCancelled when the user chose to.
using PrinterFaultHandler = std::function<void(ErrorCode code)>;

// The user gave up the printed worksheet at a printer message (Escape): it passes through the
// printer target to whoever started the worksheet, which cancels the printer's job.
struct PrintingCancelled {};

// What an entry does to pageLineCount on the printer: set it (setTo >= 0) or add to it, and
// whether the page check follows.
struct PageStep {
    int setTo = -1;
    int add = 0;
    bool check = false;
};

PageStep pageStep(EntryKind kind, bool compressedPrint);

class PrinterTarget : public WorksheetTarget {
  public:
    // Without a fault handler, and for every code but 24, 27 and 68, a failed write's ProgramError
    // goes on to the caller.
    PrinterTarget(Printer& printer, PrinterControl& control, bool compressedPrint,
                  PrinterFaultHandler onFault = {});

    // The six empty lines at the top of the first page, one write each.
    void beginWorksheet() override;
    // The entry with its control bytes in compressed print, its count step and, where the step
    // says so, the page check.
    void writeEntry(const WorksheetEntry& entry) override;
    void writeText(std::string_view text) override;
    void writeLine(std::string_view text) override;
    // Adds the lines to the counter, then the page check.
    void countLines(int lines) override;
    // The end sequence, then the job is ended (the spooler then prints it).
    void endWorksheet() override;

  private:
    // One write; a failure with 24, 27 or 68 goes to the fault handler, and when the handler
    // returns the same bytes are sent again whole, as often as the write fails that way.
    void send(std::string_view bytes);
    void endJob();
    template <typename Action>
    void withRetry(Action action);
    // The text with the line ends the printer's width puts into it, in printed_.
    const std::string& printedBytes(std::string_view text);
    void addPageLines(int lines);
    // At 60 counted lines or more: form feed, line end and five empty lines (one write each),
    // and the counter becomes 6. Below 60 nothing happens.
    void checkPageBreak();

    Printer& printer_;
    PrinterControl& control_;
    bool compressedPrint_;
    PrinterFaultHandler onFault_;
    int column_ = 1;                     // the column of the next character on the line
    std::optional<std::string> pdfJob_;  // the stream so far, when the printer takes PDF
    std::string printed_;                // the bytes of the write being made, kept for their room
};

}  // namespace kinfolio
