#include "app/error_handler.h"

#include <array>
#include <string>

#include "app/title_screen.h"
#include "base/program_error.h"
#include "base/text.h"

namespace kinfolio {

namespace {

// Rows 2 to 15 of the fatal error screen; row 1 names the code.
constexpr std::array<std::string_view, 14> fatalErrorLines{{
    "The program can not recover from this error.",
    "",
    "Please note all conditions of your computer and printer,",
    "as well as, where in the program you were when the error",
    "occurred.  Then report the problem to:",
    "",
    "       Kinfolio Support",
    "       Post Office Box 000",
    "       Anytown, XX 00000",
    "",
    "Whoever first reports a problem or suggests an improvement",
    "will receive the FIRST copy of the improved program FREE.",
    "",
    "Hit any key to continue",
}};

}  // namespace

void handlePrinterFault(Console& console, ColourPair messageColours, int row, int column,
                        ErrorCode code) {
    setColours(console, messageColours);
    moveCursor(console, row, column);
    writeLine(console,
              code == ErrorCode::outOfPaper ? printerOutOfPaperMessage : printerNotOnMessage);
    waitForKey(console);
    showTitleScreen(console);
}

void showFatalErrorScreen(Console& console, ColourPair messageColours, ErrorCode code) {
    clearScreen(console);
    setColours(console, messageColours);
    writeLine(console, "Error number " + numberText(errorNumber(code)) + " has occurred.");
    for (std::string_view line : fatalErrorLines) {
        writeLine(console, line);
    }
    waitForKey(console);
}

}  // namespace kinfolio
