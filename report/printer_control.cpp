/*
 * Sends control sequences and line ends to the printer and keeps count of the lines used on the
 * page. Output goes through sendToPrinter(), which repeats a write after a recoverable fault.
 * After an entry is printed, countPrintedEntry() adds its lines by the table in pageStep() and,
 * for some kinds, lets checkPageBreak() start a new page. The count is an account kept beside the
 * output, so the table must agree with what the entries print.
 */
#include "report/printer_control.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "base/program_error.h"

namespace kinfolio {

namespace {

// Carries a printer action out; a recoverable failure goes to the fault handler, and when the
// handler returns the action is carried out again from its start.
template <typename Action>
void withPrinterRetry(WorksheetOutput& output, Action action) {
    for (;;) {
        try {
            action();
            return;
        } catch (const ProgramError& error) {
            // Without a handler even a recoverable fault leaves the loop, which would otherwise
            // repeat without end. A handler gives up by throwing.
            if (!isRecoverablePrinterError(error.code) || !output.onPrinterFault) {
                throw;
            }
            output.onPrinterFault(error.code);
        }
    }
}

}  // namespace

Printer& printerOf(WorksheetOutput& output) {
    return requiredPart(output.printer);
}

PrinterControl& printerControlOf(WorksheetOutput& output) {
    return requiredPart(output.printerControl);
}

void sendToPrinter(WorksheetOutput& output, std::string_view bytes) {
    Printer& printer = printerOf(output);
    withPrinterRetry(output, [&] { printer.write(bytes); });
}

void endPrintJob(WorksheetOutput& output) {
    Printer& printer = printerOf(output);
    withPrinterRetry(output, [&] { printer.endJob(); });
}

void writeTopMargin(WorksheetOutput& output) {
    for (int line = 0; line < topMarginLines; ++line) {
        sendToPrinter(output, printerLineEnd);
    }
}

void switchCompressedPrintOn(WorksheetOutput& output) {
    sendToPrinter(output, compressedPrintOn);
    // Set only after the printer has taken the sequence; if the write throws, the old width stays.
    printerControlOf(output).printerWidth = compressedPrinterWidth;
}

void switchCompressedPrintOff(WorksheetOutput& output) {
    sendToPrinter(output, compressedPrintOff);
}

void writePrintedWorksheetEnd(WorksheetOutput& output) {
    sendToPrinter(output, printedWorksheetEnd);
}

// Father, mother and christening together add 1 + 2 + 3 = 6 lines, or 1 + 2 + 2 = 5 in compressed
// print.
PageStep pageStep(EntryKind kind, bool compressedPrint) {
    const bool c = compressedPrint;
    switch (kind) {
        case EntryKind::title:
        case EntryKind::rinLine:
            return {};
        case EntryKind::birth:
            return {.setTo = c ? 9 : 10};
        case EntryKind::father:
            return {.add = 1};
        case EntryKind::mother:
            return {.add = 2};
        case EntryKind::christening:
            return {.add = c ? 2 : 3};
        case EntryKind::death:
        case EntryKind::burial:
            return {.add = c ? 1 : 2};
        case EntryKind::spouse:
        case EntryKind::child:
            return {.add = c ? 2 : 3, .check = true};
        case EntryKind::childNoMarriage:
        case EntryKind::noMarriage:
            return {.add = 1, .check = true};
        case EntryKind::childSpouse:
            return {.add = c ? 1 : 2, .check = true};
        case EntryKind::grandchild:
            return {.add = c ? 1 : 2};
    }
    return {};
}

void addPageLines(PrinterControl& control, int lines) {
    constexpr int highest = std::numeric_limits<int16_t>::max();
    // The sum is formed as an int and capped before narrowing: 32760 + 10 gives 32767 instead of
    // wrapping to a negative count.
    control.pageLineCount = static_cast<int16_t>(std::min(control.pageLineCount + lines, highest));
}

void countPrintedEntry(WorksheetOutput& output, EntryKind kind) {
    PrinterControl& control = printerControlOf(output);
    const PageStep step = pageStep(kind, output.compressedPrint);
    if (step.setTo >= 0) {
        control.pageLineCount = static_cast<int16_t>(step.setTo);
    }
    addPageLines(control, step.add);
    if (step.check) {
        checkPageBreak(output);
    }
}

void checkPageBreak(WorksheetOutput& output) {
    PrinterControl& control = printerControlOf(output);
    if (control.pageLineCount < pageLineLimit) {
        return;
    }
    sendToPrinter(output, formFeedLine);
    // Starts at 1 because the form feed line counts as the first line of the top margin, which the
    // new count includes.
    for (int line = 1; line < topMarginLines; ++line) {
        sendToPrinter(output, printerLineEnd);
    }
    control.pageLineCount = topMarginLines;
}

}  // namespace kinfolio
