#pragma once
// The worksheet of one individual: the family walk and the writer that puts each entry on the
// chosen target (the screen, the printer or the output file).

#include <cstdint>
#include <functional>
#include <string>

#include "base/program_error.h"
#include "db/database_counts.h"
#include "db/individual_record.h"
#include "platform/output_file.h"
#include "platform/printer.h"
#include "ui/console.h"

namespace kinfolio {

enum class OutputTarget : int { screen = 1, printer = 2, file = 3 };

// The printer's page counter and line width: they live for the whole run.
struct PrinterControl {
    int16_t pageLineCount = 0;
    int printerWidth =
        80;  // 135 from the first compressed-print switch-on, for the rest of the run
};

// Where the worksheet goes, and what the writer needs of the run for it.
struct WorksheetOutput {
    OutputTarget target = OutputTarget::screen;
    Console* console = nullptr;  // the screen
    Printer* printer = nullptr;  // the printer
    OutputFile* file = nullptr;  // the output file, opened by the main flow
    PrinterControl* printerControl = nullptr;
    bool compressedPrint = false;
    // Called with 24 or 27 when a printer write fails that way; when it returns, the failed write
    // is carried out again. The main flow installs its error handler here.
    std::function<void(ErrorCode code)> onPrinterFault;
};

struct WorksheetRequest {
    std::string databaseDir;
    DatabaseCounts counts;
    int32_t startRin = 0;
    IndividualRecord startIndividual;  // already read, not deleted
    bool includeNotes = false;
};

// The part of the output a target needs; a missing one is a fault of the caller (error 5).
template <typename Part>
Part& requiredPart(Part* part) {
    if (part == nullptr) {
        throw ProgramError(ErrorCode::invalidArgument);
    }
    return *part;
}

// Walks the family of the starting individual and writes the whole worksheet, the notes at its
// end when asked for, and ends it on its target (printer end bytes, output file closed).
void writeWorksheet(const WorksheetRequest& request, WorksheetOutput& output);

}  // namespace kinfolio
