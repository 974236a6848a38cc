#pragma once
// RunState: the one instance of the run's settings and results. What never changes during a run
// (the colours, the menu texts) is constexpr beside the code that uses it (app/flow_steps.h).
//
// The main flow owns it; every other part of the program receives what it needs of it as
// arguments and keeps nothing between calls. Only the printer's page counter and line width
// (printerControl) carry over from one printed worksheet to the next.

#include <cstdint>
#include <string>

#include "db/database_counts.h"
#include "db/individual_record.h"
#include "platform/output_file.h"
#include "report/printer_target.h"
#include "search/name_index.h"
#include "ui/colour.h"
#include "ui/menu_window.h"
#include "ui/text_page.h"

namespace kinfolio {

// The choice of the output menu.
enum class OutputTarget { screen, printer, file };

struct RunState {
    // The database, in the folder joined directly in front of its file names: "A:", "B:",
    // "C:\PAF\DATA\" or the typed location, which always ends in "\".
    Database database;
    // True when "1.  With compressed print" was chosen; read by the printed worksheet.
    bool compressedPrint = false;
    // individualCount (the highest valid RIN) and marriageCount, read after every choice of
    // location.
    DatabaseCounts counts;
    // The starting individual: its RIN (1 to individualCount once confirmed) and its record.
    int32_t startRin = 0;
    IndividualRecord startIndividual;
    // Where the worksheet goes: the screen, the printer or the output file.
    OutputTarget outputTarget = OutputTarget::screen;
    // The name typed at "Location and name of file: " ("PRINT.DAT" for an empty entry).
    std::string outputFileName;
    // The answer to "Print Notes? (Y/N) <Y> ".
    bool includeNotes = true;
    // The one window descriptor that all four menus share; the flow changes only topRow,
    // leftColumn and choice once it has been filled at the location menu.
    MenuWindow menuWindow;
    // The printer's page counter and line width: they live for the whole run.
    PrinterControl printerControl;
    // The stored names with their sound-alike codes for the search form's pick list: walked from
    // NAME2.DAT at the first F3 and kept for the run; emptied when a location is chosen.
    NameIndex storedNames;
    // The output file: open only while a worksheet is written to it.
    OutputFile outputFile;
    // The last worksheet written to the screen, whole, for scrolling back at its closing prompt.
    TextPage screenWorksheet;
};

}  // namespace kinfolio
