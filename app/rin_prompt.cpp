// "1.  Know RIN": the number, its range check and the confirmation on the search form.

#include "app/flow_steps.h"
#include "app/rin_entry.h"
#include "db/individual_record.h"
#include "search/search_form.h"
#include "ui/key_codes.h"

namespace kinfolio {

// Asks until the entry is one whole number; an empty entry counts as 0.
FlowState askRin(FlowContext& flow) {
    Console& console = flow.console;
    setColours(console, flow_colours::normal);
    writeAt(console, 17, 33, "Which RIN");
    std::optional<int32_t> rin = parseRinEntry(readTypedLine(console, "? "));
    while (!rin) {
        writeLine(console, "Redo from start");
        rin = parseRinEntry(readTypedLine(console, "? "));
    }
    flow.state.startRin = *rin;
    if (*rin < 1 || *rin > flow.state.counts.individualCount) {
        return FlowState::rangeMessage;
    }
    return FlowState::confirmation;
}

FlowState showRangeMessage(FlowContext& flow) {
    Console& console = flow.console;
    setColours(console, flow_colours::message);
    writeAt(console, 18, 15, "RINs must be between 1 and");
    writeNumber(console, flow.state.counts.individualCount);
    writeText(console, ".  Hit <Enter>");
    waitForKey(console);
    return FlowState::identifyMenu;
}

// The individual on the search form and "Is this the individual? (Y/N)": only Y and N answer.
FlowState confirmIndividual(FlowContext& flow) {
    Console& console = flow.console;
    RunState& state = flow.state;
    drawSearchForm(console);
    state.startIndividual = readIndividual(state.database, state.startRin);
    showIndividualOnForm(console, state.database, flow_colours::normal, state.startIndividual);
    setColours(console, flow_colours::message);
    writeAt(console, 23, 1, "RIN =");
    writeNumber(console, state.startRin);
    writeText(console, " Is this the individual? (Y/N)");
    setColours(console, flow_colours::normal);
    for (;;) {
        const int answer = upperKey(waitForKey(console));
        if (answer == 'Y') {
            return FlowState::deletedCheck;
        }
        if (answer == 'N') {
            return FlowState::identifyMenu;
        }
    }
}

}  // namespace kinfolio
