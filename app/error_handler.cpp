/*
 * Tells the user about an error in one of three forms. A printer fault shows one message, waits
 * for a key and either returns, so that the write can be repeated, or throws to abandon the
 * worksheet. A fatal error fills the screen and waits, and a separate function builds the plain
 * line that outlives that screen.
 */
#include "app/error_handler.h"

#include <array>
#include <filesystem>
#include <string>

#include "app/title_screen.h"
#include "base/program_error.h"
#include "base/text.h"
#include "ui/key_codes.h"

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

// A path as the message shows it: absolute, and with control characters (which a folder named on
// the command line may hold) shown as '?' so that none reaches the terminal.
std::string shownPath(const std::string& path) {
    // With the error_code overload a failed lookup does not throw; the path is then shown as
    // given.
    std::error_code failure;
    std::filesystem::path absolute = std::filesystem::absolute(path, failure);
    // Normalising works on the text alone, so "/paf/x/../a" becomes "/paf/a" even when no such
    // file exists.
    std::string shown = failure ? path : absolute.lexically_normal().string();
    for (char& character : shown) {
        // Without the cast, bytes from 128 up would be negative where char is signed, and the
        // letters of UTF-8 names would turn into '?'.
        if (static_cast<unsigned char>(character) < 32 || character == 127) {
            character = '?';
        }
    }
    return shown;
}

}  // namespace

std::string fatalErrorLine(const ProgramError& error) {
    std::string line = "kinfolio: error " + std::to_string(errorNumber(error.code)) + ", " +
                       std::string(errorMeaning(error.code));
    if (!error.path.empty()) {
        line += ": " + shownPath(error.path);
    }
    if (!error.otherPath.empty()) {
        line += " and " + shownPath(error.otherPath);
    }
    return line;
}

void handlePrinterFault(Console& console, ColourPair messageColours, int row, int column,
                        ErrorCode code) {
    setColours(console, messageColours);
    moveCursor(console, row, column);
    // Code 24 has no test of its own: it takes the last branch, as would any unexpected code.
    writeLine(console, code == ErrorCode::outOfPaper          ? printerOutOfPaperMessage
                       : code == ErrorCode::deviceUnavailable ? noPrinterMessage
                                                              : printerNotOnMessage);
    const int key = waitForKey(console);
    showTitleScreen(console);
    if (key == keyEscape) {
        // Thrown only after the repaint, so the message is gone on both ways out.
        throw PrintingCancelled{};
    }
}

void showFatalErrorScreen(Console& console, ColourPair messageColours, ErrorCode code) {
    // Clearing comes before the colour change; the other order would paint the cleared rows in
    // messageColours.
    clearScreen(console);
    setColours(console, messageColours);
    writeLine(console, "Error number " + numberText(errorNumber(code)) + " has occurred.");
    for (std::string_view line : fatalErrorLines) {
        writeLine(console, line);
    }
    waitForKey(console);
}

}  // namespace kinfolio
