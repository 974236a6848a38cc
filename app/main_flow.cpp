#include "app/main_flow.h"

#include "app/error_handler.h"
#include "app/flow_steps.h"
#include "app/run_state.h"
#include "base/program_error.h"
#include "platform/output_file.h"
#include "ui/menu_window.h"

namespace kinfolio {

namespace {

// A failure raised while the error handler itself was reporting a printer fault: the program ends
// without entering the handler again.
struct HandlerFailure {
    ErrorCode code;
};

// Closes the output file on a way out of the run that is already ending the program: what was
// written stays written, and a failure of the close itself has no one left to report it to.
void closeOutputFileAtEnd(OutputFile& file) noexcept {
    try {
        closeOutputFile(file);
    } catch (const ProgramError&) {
        // The handle is released either way; the program is ending.
    }
}

// The step of each state. The switch names every state and has no default, so -Wswitch (an error
// in CI) reports a state added without its step.
FlowState runStep(FlowState state, FlowContext& flow) {
    switch (state) {
        case FlowState::locationMenu:
            return showLocationMenu(flow);
        case FlowState::locationPrompt:
            return askLocation(flow);
        case FlowState::locationCheck:
            return checkLocation(flow);
        case FlowState::noDatabaseMessage:
            return showNoDatabaseMessage(flow);
        case FlowState::printModeMenu:
            return showPrintModeMenu(flow);
        case FlowState::counts:
            return readCounts(flow);
        case FlowState::identifyMenu:
            return showIdentifyMenu(flow);
        case FlowState::rinPrompt:
            return askRin(flow);
        case FlowState::rangeMessage:
            return showRangeMessage(flow);
        case FlowState::confirmation:
            return confirmIndividual(flow);
        case FlowState::search:
            return searchForIndividual(flow);
        case FlowState::noMatchMessage:
            return showNoMatchMessage(flow);
        case FlowState::help:
            return showHelp(flow);
        case FlowState::deletedCheck:
            return checkDeleted(flow);
        case FlowState::deletedMessage:
            return showDeletedMessage(flow);
        case FlowState::outputMenu:
            return showOutputMenu(flow);
        case FlowState::fileNamePrompt:
            return askFileName(flow);
        case FlowState::overwriteQuestion:
            return askOverwrite(flow);
        case FlowState::notesQuestion:
            return askNotes(flow);
        case FlowState::writing:
            return writeStartWorksheet(flow);
        case FlowState::finish:
            return finishWorksheet(flow);
        case FlowState::printingCancelled:
            return showPrintingCancelled(flow);
        case FlowState::end:
            break;
    }
    return FlowState::end;
}

void runSteps(FlowContext& flow, const std::optional<std::string>& startLocation) {
    FlowState state =
        startLocation ? takeGivenLocation(flow, *startLocation) : FlowState::locationMenu;
    while (state != FlowState::end) {
        state = runStep(state, flow);
    }
}

// The end of the program: the screen cleared in the colours in force, open files closed.
void endProgram(FlowContext& flow) {
    clearScreen(flow.console);
    closeOutputFileAtEnd(flow.state.outputFile);
}

int interruptedStatus(const ProgramInterrupted& interruption) {
    return 128 + interruption.signalNumber;
}

// The fatal branch of the error handler: the fatal screen with the code, a key, the end.
int endOnFatalScreen(FlowContext& flow, ErrorCode code) {
    closeOutputFileAtEnd(flow.state.outputFile);
    try {
        showFatalErrorScreen(flow.console, flow_colours::message, code);
    } catch (const ProgramError&) {
        return 1;  // the handler is not entered a second time
    } catch (const ProgramInterrupted& interruption) {
        endProgram(flow);
        return interruptedStatus(interruption);
    }
    endProgram(flow);
    return 1;
}

}  // namespace

int runProgram(Console& console, Printer& printer, std::string* lastMessage,
               const std::optional<std::string>& startLocation) {
    RunState state;
    FlowContext flow{console, printer, state, {}};
    // The error handler, installed before anything else runs: the printer target hands printer
    // faults 24, 27 and 68 here and carries the failed write out again when this returns; every
    // other failure reaches the catch clauses below.
    flow.printerFaultHandler = [&flow](ErrorCode code) {
        try {
            handlePrinterFault(flow.console, flow_colours::message, printerMessageRow,
                               printerMessageColumn, code);
        } catch (const ProgramError& failure) {
            throw HandlerFailure{failure.code};
        }
    };
    try {
        runSteps(flow, startLocation);
        endProgram(flow);
        return 0;
    } catch (const ProgramError& error) {
        if (lastMessage != nullptr) {
            *lastMessage = fatalErrorLine(error);
        }
        return endOnFatalScreen(flow, error.code);
    } catch (const HandlerFailure&) {
        return 1;
    } catch (const WindowError& error) {
        // The toolkit has written its message at the cursor; the program ends at once.
        if (lastMessage != nullptr) {
            *lastMessage = error.what();
        }
        return 1;
    } catch (const ProgramInterrupted& interruption) {
        endProgram(flow);
        return interruptedStatus(interruption);
    }
}

}  // namespace kinfolio
