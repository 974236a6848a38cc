#pragma once
// The steps of the main flow. Each state of the flow is one small function that shows its screen
// or prompt, acts on the answer and names the state that follows; runProgram only dispatches.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "app/run_state.h"
#include "platform/printer.h"
#include "report/printer_target.h"
#include "ui/console.h"

namespace kinfolio {

enum class FlowState {
    locationMenu,
    locationPrompt,
    locationCheck,
    noDatabaseMessage,
    printModeMenu,
    counts,
    identifyMenu,
    rinPrompt,
    rangeMessage,
    confirmation,
    search,
    noMatchMessage,
    help,
    deletedCheck,
    deletedMessage,
    outputMenu,
    fileNamePrompt,
    overwriteQuestion,
    notesQuestion,
    writing,
    finish,
    printingCancelled,
    end,
};

// What every step works with: the screen and keyboard, the printer, the run state and the error
// handler's printer branch (installed before the first step; it returns when the failed printer
// write is to be carried out again).
struct FlowContext {
    Console& console;
    Printer& printer;
    RunState& state;
    PrinterFaultHandler printerFaultHandler;
};

// One item of a menu of the flow and the state its choice leads to.
struct MenuEntry {
    std::string_view text;
    FlowState next;
};

// A menu of the flow as data: its title, where the window stands and its five items. The left
// column is centreColumn minus half the title's length; Escape leads to onEscape.
struct FlowMenu {
    std::string_view title;
    int16_t topRow;
    int16_t centreColumn;
    std::array<MenuEntry, 5> entries;
    FlowState onEscape;
};

namespace flow_colours {
// Ordinary prompts and cleared areas: light grey on blue.
inline constexpr ColourPair normal{7, 1};
// Messages that wait for a key, questions, the error screens: yellow on red.
inline constexpr ColourPair message{14, 4};
}  // namespace flow_colours

// Where the printer messages of the error handler are written.
inline constexpr int printerMessageRow = 1;
inline constexpr int printerMessageColumn = 1;

// The footer of every menu: " <Character> ", the arrows and the Enter symbol of code page 437,
// " or use mouse ".
inline constexpr std::string_view menuFooter = " <Character> \x18 \x19 \x11\xc4\xd9 or use mouse ";

// Width of the items of the location, identify and output menus.
constexpr size_t menuItemWidth = 35;

// The text padded with blanks on the right to width characters.
std::string paddedText(std::string_view text, size_t width);

// Shows the menu over the title screen, item 1 highlighted; gives the chosen item (1 to 5) or -1
// for Escape.
int showFlowMenu(FlowContext& flow, const FlowMenu& menu);
// A message in messageColours at a place of the screen, then any key.
void showMessageAndWait(FlowContext& flow, int row, int column, std::string_view message);

// The window placed where the menu stands: its top row, and its left column centreColumn minus
// half the title's length.
void placeMenuWindow(MenuWindow& window, const FlowMenu& menu);

// The state that a choice of the menu leads to.
FlowState nextAfterChoice(const FlowMenu& menu, int choice);

// The database of a location typed at "Location of PAF database: " (or named on the command
// line): a final "\" is added when it has none.
Database typedLocation(std::string location);

// Database location, print mode and counts.
FlowState showLocationMenu(FlowContext& flow);
FlowState askLocation(FlowContext& flow);
// Whether the chosen location holds the four files of a database; when it does not, the message
// names the location and the location menu follows.
FlowState checkLocation(FlowContext& flow);
FlowState showNoDatabaseMessage(FlowContext& flow);
FlowState showPrintModeMenu(FlowContext& flow);
FlowState readCounts(FlowContext& flow);
// A location given before the menus (on the command line): the menus are prepared as the
// location menu prepares them, and the location is taken as if typed after "4.  Other".
FlowState takeGivenLocation(FlowContext& flow, const std::string& location);

// Identification of the starting individual.
FlowState showIdentifyMenu(FlowContext& flow);
FlowState askRin(FlowContext& flow);
FlowState showRangeMessage(FlowContext& flow);
FlowState confirmIndividual(FlowContext& flow);
FlowState searchForIndividual(FlowContext& flow);
FlowState showNoMatchMessage(FlowContext& flow);
FlowState showHelp(FlowContext& flow);
FlowState checkDeleted(FlowContext& flow);
FlowState showDeletedMessage(FlowContext& flow);

// The output and the worksheet.
FlowState showOutputMenu(FlowContext& flow);
FlowState askFileName(FlowContext& flow);
FlowState askOverwrite(FlowContext& flow);
FlowState askNotes(FlowContext& flow);
FlowState writeStartWorksheet(FlowContext& flow);
FlowState finishWorksheet(FlowContext& flow);
FlowState showPrintingCancelled(FlowContext& flow);

}  // namespace kinfolio
