#pragma once
// The error handler's two screens: the printer fault that the user can put right, and the fatal
// error screen that ends the program.
//
// Only codes 24 (the printer does not answer), 27 (out of paper) and 68 (no printer is set up)
// are printer faults that can be waited out: the printer target (report/printer_target.h) tells the
// handler, the user is told what to do, presses a key, and the one failed printer write is carried
// out again, as often as it keeps failing. Every other code ends the program on the fatal error
// screen.

#include <string>
#include <string_view>

#include "base/program_error.h"
#include "report/printer_target.h"
#include "ui/colour.h"
#include "ui/console.h"

namespace kinfolio {

inline constexpr std::string_view printerNotOnMessage =
    "The printer is not on.  Turn it on and hit any key to continue.";
inline constexpr std::string_view printerOutOfPaperMessage =
    "The printer is out of paper.  Fill it with paper and hit any key to continue.";
// No print service queue and no printer device: there is nothing to switch on.
inline constexpr std::string_view noPrinterMessage = "No printer is set up.  Esc: back to the menu";

// A recoverable printer fault (24, 27 or 68, as the printer target hands it over): its message at
// (row, column) in messageColours with a line end, a key, then the title screen repainted (which
// removes the message). On return the printer target repeats the failed write from its start.
// Escape instead abandons the worksheet: after the title screen, PrintingCancelled is raised.
void handlePrinterFault(Console& console, ColourPair messageColours, int row, int column,
                        ErrorCode code);

// The fatal error screen: rows 1 to 24 cleared in the colours in force, then from row 1 the
// 15 lines naming the error code in messageColours (only the written characters take them), then
// one key. The caller then ends the program.
void showFatalErrorScreen(Console& console, ColourPair messageColours, ErrorCode code);

// The one line that the program leaves on standard error after a fatal error, once the terminal
// is given back (the fatal screen goes with the program's screen): the code, its meaning and the
// file or folder concerned where known, as an absolute path, and the second file where the
// failure lies between two. No line end.
// "kinfolio: error 53, file not found: /home/ann/paf/INDIV2.DAT"
// "kinfolio: error 75, path or file access error: /home/ann/paf/NOTES2.DAT and
// /home/ann/paf/notes2.dat"
std::string fatalErrorLine(const ProgramError& error);

}  // namespace kinfolio
