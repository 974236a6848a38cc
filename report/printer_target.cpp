/*
 * Sends a worksheet to the printer as text lines and control sequences while keeping the print
 * column and the count of lines on the page. Entries become lines, lines are broken at the
 * printer's width, and the bytes go through send, either straight to the printer or into a buffer
 * for a PDF job. That buffer is drawn and written when the worksheet ends. A worksheet starts with
 * beginWorksheet, which picks the route, and ends with endWorksheet.
 */
#include "report/printer_target.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "report/print_stream_pdf.h"
#include "report/worksheet_writer.h"

namespace kinfolio {

// The step is a fixed amount for each kind, not a count of the lines written. Only birth sets the
// counter, which discards whatever was counted before it.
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

PrinterTarget::PrinterTarget(Printer& printer, PrinterControl& control, bool compressedPrint,
                             PrinterFaultHandler onFault)
    : printer_(printer),
      control_(control),
      compressedPrint_(compressedPrint),
      onFault_(std::move(onFault)) {}

// The one place that decides whether a printer failure is waited out: a recoverable one goes to
// the fault handler, and when the handler returns the action is carried out again from its start.
template <typename Action>
void PrinterTarget::withRetry(Action action) {
    for (;;) {
        try {
            action();
            return;
        } catch (const ProgramError& error) {
            if (!isRecoverablePrinterError(error.code) || !onFault_) {
                throw;
            }
            // A handler that throws ends the loop, and its exception reaches the caller in place
            // of the printer's error.
            onFault_(error.code);
        }
    }
}

void PrinterTarget::send(std::string_view bytes) {
    // Appending to the buffer cannot cause a printer fault, so a PDF job meets its faults in
    // endJob.
    if (pdfJob_) {
        pdfJob_->append(bytes);
        return;
    }
    withRetry([&] { printer_.write(bytes); });
}

void PrinterTarget::endJob() {
    if (pdfJob_) {
        // Drawn once, outside the retry, so that each new attempt sends the same finished
        // document.
        const std::string document = printStreamPdf(*pdfJob_);
        pdfJob_.reset();
        withRetry([&] { printer_.write(document); });
    }
    // Retried apart from the write above, so a failure to end the job does not send the document
    // twice.
    withRetry([&] { printer_.endJob(); });
}

// The result refers to printed_ and holds only until the next call. The column carries over
// between calls, so a text continues the line the previous one left open.
const std::string& PrinterTarget::printedBytes(std::string_view text) {
    std::string& bytes = printed_;
    bytes.clear();
    while (!text.empty()) {
        // The break waits for a character that needs it, so a line of exactly the full width gets
        // no extra line end. At width 80 and column 79, five characters put two on this line, then
        // a break, then three, leaving column 4.
        if (column_ > control_.printerWidth) {
            bytes += lineEnd;
            column_ = 1;
        }
        // The characters up to the end of the line, in one piece.
        const size_t fitting =
            std::min(text.size(), static_cast<size_t>(control_.printerWidth - column_ + 1));
        bytes.append(text.substr(0, fitting));
        column_ += static_cast<int>(fitting);
        text.remove_prefix(fitting);
    }
    return bytes;
}

void PrinterTarget::beginWorksheet() {
    column_ = 1;
    // Drops a stream left by a worksheet that was given up. The format must be settled before the
    // margin is sent, because send chooses its route by pdfJob_.
    pdfJob_.reset();
    if (printer_.jobFormat() == JobFormat::pdf) {
        pdfJob_.emplace();
    }
    for (int line = 0; line < topMarginLines; ++line) {
        send(lineEnd);
    }
}

void PrinterTarget::writeEntry(const WorksheetEntry& entry) {
    if (compressedPrint_ &&
        (entry.kind == EntryKind::birth || entry.kind == EntryKind::christening)) {
        send(compressedPrintOn);
        control_.printerWidth = compressedPrinterWidth;
    }
    if (compressedPrint_ && entry.kind == EntryKind::father) {
        send(compressedPrintOff);
    }
    const EntryForm form = compressedPrint_ ? EntryForm::compressedPrint : EntryForm::normalPrint;
    for (const EntryLine& line : entryLines(entry, form)) {
        writeLine(joinedLine(line));
    }
    const PageStep step = pageStep(entry.kind, compressedPrint_);
    if (step.setTo >= 0) {
        control_.pageLineCount = static_cast<int16_t>(step.setTo);
    }
    addPageLines(step.add);
    // Checked after the entry is written, so the break falls behind it: 58 counted lines and a
    // spouse in normal print make 61, which starts a new page.
    if (step.check) {
        checkPageBreak();
    }
}

void PrinterTarget::writeText(std::string_view text) {
    // Empty text causes no write at all, while an empty line still sends its line end.
    if (!text.empty()) {
        send(printedBytes(text));
    }
}

void PrinterTarget::writeLine(std::string_view text) {
    printedBytes(text);
    printed_ += lineEnd;
    send(printed_);
    column_ = 1;
}

void PrinterTarget::countLines(int lines) {
    addPageLines(lines);
    checkPageBreak();
}

void PrinterTarget::endWorksheet() {
    // Must precede endJob, which draws the buffered stream as it stands and then discards it.
    send(printedWorksheetEnd);
    endJob();
}

void PrinterTarget::addPageLines(int lines) {
    constexpr int highest = std::numeric_limits<int16_t>::max();
    control_.pageLineCount =
        static_cast<int16_t>(std::min(control_.pageLineCount + lines, highest));
}

void PrinterTarget::checkPageBreak() {
    if (control_.pageLineCount < pageLineLimit) {
        return;
    }
    send(formFeedLine);
    // Starts at 1 because the form feed sequence already carries one of the six line ends of the
    // margin.
    for (int line = 1; line < topMarginLines; ++line) {
        send(lineEnd);
    }
    control_.pageLineCount = topMarginLines;
}

}  // namespace kinfolio
