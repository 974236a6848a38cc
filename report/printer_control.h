#pragma once
// The printer side of the worksheet: the one way bytes reach the printer, the control sequences,
// the top margin, the page line counter and the page break.
//
// Sequence                    bytes                 sent
//   compressed-print on       15 27 78 4            compressed print: before Birth and Christening
//   compressed-print off      18 10                 compressed print: before Father
//   page break                12 13 10, 5 x 13 10   by checkPageBreak at 60 counted lines or more
//   end of worksheet          18 12 13 10           after every printed worksheet
// The counter and the line width live in PrinterControl, owned by the run: printerWidth is 80
// until the first compressed-print switch-on and 135 from then on, for the rest of the run.

#include <string_view>

#include "report/worksheet.h"
#include "report/worksheet_entry.h"

namespace kinfolio {

inline constexpr std::string_view printerLineEnd = "\x0d\x0a";
inline constexpr std::string_view compressedPrintOn = "\x0f\x1b\x4e\x04";
inline constexpr std::string_view compressedPrintOff = "\x12\x0a";
inline constexpr std::string_view formFeedLine = "\x0c\x0d\x0a";
inline constexpr std::string_view printedWorksheetEnd = "\x12\x0c\x0d\x0a";

inline constexpr int normalPrinterWidth = 80;
inline constexpr int compressedPrinterWidth = 135;
inline constexpr int topMarginLines = 6;
inline constexpr int pageLineLimit = 60;

// Sends one write to the printer. When it fails with a code after which the write is carried out
// again (24, 27), output.onPrinterFault is told the code and the same write is sent again whole,
// as often as it fails that way; without a fault handler, and for every other code, the
// ProgramError goes on to the caller.
void sendToPrinter(WorksheetOutput& output, std::string_view bytes);

// Ends the printed job (the spooler then prints it), with the same retry as a write.
void endPrintJob(WorksheetOutput& output);

// The six empty lines at the top of the first page, one write each.
void writeTopMargin(WorksheetOutput& output);
// The compressed-print switch-on; from now on printerWidth is 135.
void switchCompressedPrintOn(WorksheetOutput& output);
void switchCompressedPrintOff(WorksheetOutput& output);
void writePrintedWorksheetEnd(WorksheetOutput& output);

// What an entry does to pageLineCount on the printer: set it (setTo >= 0) or add to it, and
// whether checkPageBreak follows.
struct PageStep {
    int setTo = -1;
    int add = 0;
    bool check = false;
};

PageStep pageStep(EntryKind kind, bool compressedPrint);

// Adds lines to pageLineCount; the counter stays within its 16 bits.
void addPageLines(PrinterControl& control, int lines);
// Applies the entry's step and, where the step says so, checkPageBreak.
void countPrintedEntry(WorksheetOutput& output, EntryKind kind);

// At 60 counted lines or more: form feed, line end and five empty lines (one write each), and
// the counter becomes 6. Below 60 nothing happens.
void checkPageBreak(WorksheetOutput& output);

// The printer and its control of a printed worksheet; an output without them is an internal
// fault (error 5).
Printer& printerOf(WorksheetOutput& output);
PrinterControl& printerControlOf(WorksheetOutput& output);

}  // namespace kinfolio
