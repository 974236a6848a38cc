#pragma once
// Worksheets of many individuals in one go, in one of four forms, through the same family walk
// and targets as the program:
//   text  the bytes of the program's output file, worksheet after worksheet
//   utf8  the same lines in UTF-8, each ended by a line feed
//   pdf   the pages a dot-matrix printer prints from the printer stream (normal or compressed
//         print), each worksheet from the top of a new sheet
//   html  one UTF-8 document: a section for each worksheet, its title as the heading and its
//         other lines preformatted; printed, each worksheet starts a new page
// Failures of the database raise their ProgramError as the readers do, unless the batch is told
// to pass over the worksheets it cannot make (skipUnwritable).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/program_error.h"
#include "report/batch_settings.h"
#include "report/print_stream_pdf.h"
#include "report/printer_target.h"
#include "report/worksheet.h"

namespace kinfolio {

// One document of worksheets, handed to the sink in pieces (a whole worksheet or more at a time).
// The printer's page counter and line width live in control, so that the worksheets of one run
// print as one run of the program prints them, whichever document they go to.
class WorksheetBatch {
  public:
    using Sink = std::function<void(std::string_view)>;
    WorksheetBatch(const BatchSettings& settings, PrinterControl& control, Sink sink);
    ~WorksheetBatch();
    WorksheetBatch(const WorksheetBatch&) = delete;
    WorksheetBatch& operator=(const WorksheetBatch&) = delete;

    // Worksheets whose making meets a failure of the database (a damaged record) are left out of
    // the document whole, and the RIN and its failure are told to skipped, on the caller's
    // thread and in the order of the RINs; the others are written as always.
    using Skipped = std::function<void(int32_t rin, const ProgramError& failure)>;
    void skipUnwritable(Skipped skipped) { skipped_ = std::move(skipped); }

    // The worksheet of an accepted RIN.
    void write(int32_t rin);
    // The worksheets of accepted RINs, in their order, made side by side on the threads of the
    // settings. done is told, on the caller's thread, how many of them are written so far; what
    // it raises ends the writing there.
    void writeAll(const std::vector<int32_t>& rins, const std::function<void(size_t)>& done);
    // The end of the document.
    void finish();

  private:
    void startDocument();
    // The worksheet of rin made and handed to the sink as it is made, held at most
    // heldWorksheetBytes at a time.
    void writeStreamed(int32_t rin);

    const BatchSettings& settings_;
    PrinterControl& control_;
    Sink sink_;
    Skipped skipped_;
    std::unique_ptr<PrintStreamPdf> pdf_;
    WorksheetRequest request_;  // the settings' database and counts, made once for every RIN
    std::string bytes_;         // the worksheet being written, kept for the room it has grown
    std::string text_;          // its file text, for the forms made from it
    bool started_ = false;
};

}  // namespace kinfolio
