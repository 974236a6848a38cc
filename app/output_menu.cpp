// Where the worksheet goes, the output file and its overwrite question, the notes question, the
// worksheet itself and the closing prompt.

#include <array>
#include <string>
#include <vector>

#include "app/file_exists.h"
#include "app/flow_steps.h"
#include "app/title_screen.h"
#include "app/worksheet_scroll.h"
#include "base/text.h"
#include "db/name_store.h"
#include "platform/dos_path.h"
#include "platform/output_file.h"
#include "platform/protected_files.h"
#include "report/file_target.h"
#include "report/printer_target.h"
#include "report/responsive_target.h"
#include "report/screen_target.h"
#include "ui/key_codes.h"

namespace kinfolio {

namespace {

constexpr FlowMenu outputMenu = {
    " What is the location of the output?",
    10,
    38,
    {{
        {"1.  Screen", FlowState::notesQuestion},
        {"2.  Printer", FlowState::notesQuestion},
        {"3.  File", FlowState::fileNamePrompt},
        {"4.  Cancel", FlowState::identifyMenu},
        {"0.  Return to System", FlowState::end},
    }},
    FlowState::identifyMenu,
};

// The target of items 1 to 3.
constexpr std::array<OutputTarget, 3> menuTargets = {OutputTarget::screen, OutputTarget::printer,
                                                     OutputTarget::file};

constexpr std::string_view defaultFileName = "PRINT.DAT";

void blankFileRow(FlowContext& flow) {
    setColours(flow.console, flow_colours::normal);
    blankAt(flow.console, 18, 1, 80);
}

}  // namespace

FlowState showOutputMenu(FlowContext& flow) {
    const int choice = showFlowMenu(flow, outputMenu);
    if (choice >= 1 && choice <= static_cast<int>(menuTargets.size())) {
        flow.state.outputTarget = menuTargets[static_cast<size_t>(choice - 1)];
    }
    return nextAfterChoice(outputMenu, choice);
}

namespace {

// Kinfolio never writes to the database: an output file name that leads to one of its files,
// through a link or in another case, or that names one of them in its folder in any case (a
// file the readers would take for it), is refused before anything could replace it.
bool isDatabaseFile(const RunState& state) {
    const std::array<std::string, 4> files = state.database.fileNames();
    return leadsToProtectedFile(hostPath(state.outputFileName), files);
}

FlowState refuseDatabaseFile(FlowContext& flow) {
    RunState& state = flow.state;
    setColours(flow.console, flow_colours::message);
    writeAt(flow.console, 18, 15, state.outputFileName);
    writeText(flow.console, " is a file of the database.  Hit <Enter>");
    setColours(flow.console, flow_colours::normal);
    waitForKey(flow.console);
    blankFileRow(flow);
    return FlowState::identifyMenu;
}

}  // namespace

// The DOS search decides which file a typed name means; whether anything is replaced is asked
// whenever the name holds an entry at all, a hidden one or a link included.
FlowState askFileName(FlowContext& flow) {
    RunState& state = flow.state;
    setColours(flow.console, flow_colours::normal);
    moveCursor(flow.console, 18, 15);
    state.outputFileName = readTypedLine(flow.console, "Location and name of file: ");
    blankFileRow(flow);
    if (state.outputFileName.empty()) {
        state.outputFileName = std::string(defaultFileName);
    }
    if (isDatabaseFile(state)) {
        return refuseDatabaseFile(flow);
    }
    return fileExists(state.outputFileName) || entryExists(state.outputFileName)
               ? FlowState::overwriteQuestion
               : FlowState::notesQuestion;
}

// Only Y overwrites; every other key, cursor and function keys included, means no. The name and
// the question are two texts: a long name pushes only the question onto the next row.
FlowState askOverwrite(FlowContext& flow) {
    RunState& state = flow.state;
    setColours(flow.console, flow_colours::normal);
    writeAt(flow.console, 18, 15, state.outputFileName);
    writeText(flow.console, " already exists.  Overwrite it? (Y/N) ");
    const int answer = upperKey(waitForKey(flow.console));
    blankFileRow(flow);
    return answer == 'Y' ? FlowState::notesQuestion : FlowState::identifyMenu;
}

// Asked over the title screen in the colours it leaves; only N leaves the notes out. The key is
// echoed after the question when it has a character to show.
FlowState askNotes(FlowContext& flow) {
    Console& console = flow.console;
    flow.state.includeNotes = true;
    showTitleScreen(console);
    writeAt(console, 17, 27, "Print Notes? (Y/N) <Y> ");
    const int answer = waitForKey(console);
    if (answer >= 32 && answer <= 255) {
        const char echoed = static_cast<char>(answer);
        writeText(console, std::string_view(&echoed, 1));
    }
    if (upperKey(answer) == 'N') {
        flow.state.includeNotes = false;
    }
    return FlowState::writing;
}

namespace {

// The worksheet, written so that the user sees it run and can end it at any entry.
void writeWorksheetResponsively(Console& console, const WorksheetRequest& request,
                                WorksheetTarget& target) {
    ResponsiveTarget responsive(target, console);
    writeWorksheet(request, responsive);
}

}  // namespace

// The output file is opened just before the worksheet and closed by the worksheet writer when the
// worksheet ends; a name that cannot be opened ends on the fatal screen.
FlowState writeStartWorksheet(FlowContext& flow) {
    Console& console = flow.console;
    RunState& state = flow.state;
    if (state.outputTarget == OutputTarget::file) {
        openOutputFile(state.outputFile, state.outputFileName, state.database.fileNames());
        showTitleScreen(console);
        setColours(console, ColourPair{14, 4});
        writeAt(console, 12, 20, "Writing to file: ");
        writeText(console, upperCase(state.outputFileName));
        setColours(console, ColourPair{7, 1});
    }
    const WorksheetRequest request{state.database, state.counts, state.startRin,
                                   state.startIndividual, state.includeNotes};
    switch (state.outputTarget) {
        case OutputTarget::screen: {
            ScreenTarget target(console, &state.screenWorksheet);
            writeWorksheetResponsively(console, request, target);
            break;
        }
        case OutputTarget::printer: {
            PrinterTarget target(flow.printer, state.printerControl, state.compressedPrint,
                                 flow.printerFaultHandler);
            try {
                writeWorksheetResponsively(console, request, target);
            } catch (const PrintingCancelled&) {
                flow.printer.cancelJob();
                return FlowState::printingCancelled;
            }
            break;
        }
        case OutputTarget::file: {
            FileTarget target(state.outputFile);
            writeWorksheetResponsively(console, request, target);
            break;
        }
    }
    return FlowState::finish;
}

// After Escape at a printer message: the worksheet is abandoned and its job cancelled.
FlowState showPrintingCancelled(FlowContext& flow) {
    showMessageAndWait(flow, 23, 1, "Printing cancelled.  Hit <Enter>");
    setColours(flow.console, flow_colours::normal);
    return FlowState::identifyMenu;
}

// A worksheet on the screen can be scrolled through here, the prompt staying on row 24.
FlowState finishWorksheet(FlowContext& flow) {
    RunState& state = flow.state;
    if (state.outputTarget == OutputTarget::screen) {
        setColours(flow.console, flow_colours::message);
        writeAt(flow.console, 24, 30, "Hit <Enter>");
        scrollWorksheetUntilOtherKey(flow.console, state.screenWorksheet);
    } else {
        showMessageAndWait(flow, 24, 30, "Hit <Enter>");
    }
    state.screenWorksheet = {};
    setColours(flow.console, flow_colours::normal);
    clearScreen(flow.console);
    return FlowState::identifyMenu;
}

}  // namespace kinfolio
