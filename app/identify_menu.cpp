// The identify menu and what follows the identification: the search, the help screen and the
// refusal of a deleted individual.

#include "app/flow_steps.h"
#include "app/title_screen.h"
#include "db/individual_record.h"
#include "search/individual_search.h"

namespace kinfolio {

namespace {

constexpr FlowMenu identifyMenu = {
    "Identify Starting Individual",
    10,
    34,
    {{
        {"1.  Know RIN", FlowState::rinPrompt},
        {"2.  Do not know RIN", FlowState::search},
        {"3.  Help screen", FlowState::help},
        {"4.  Change directory", FlowState::locationMenu},
        {"0.  Return to System", FlowState::end},
    }},
    FlowState::end,
};

}  // namespace

FlowState showIdentifyMenu(FlowContext& flow) {
    return nextAfterChoice(identifyMenu, showFlowMenu(flow, identifyMenu));
}

FlowState searchForIndividual(FlowContext& flow) {
    RunState& state = flow.state;
    state.startRin = 0;
    PickListContext pickList{state.storedNames, state.menuWindow};
    searchIndividual(flow.console, state.database, state.startRin, state.normalColours,
                     state.messageColours, state.startIndividual, &pickList);
    if (state.startRin > 0) {
        return FlowState::deletedCheck;
    }
    if (state.startRin < 0) {
        return FlowState::identifyMenu;  // abandoned: no message
    }
    return FlowState::noMatchMessage;
}

FlowState showNoMatchMessage(FlowContext& flow) {
    showMessageAndWait(flow, 23, 1, "No match found.  Hit <Enter>");
    return FlowState::identifyMenu;
}

FlowState showHelp(FlowContext& flow) {
    setColours(flow.console, flow.state.normalColours);
    showHelpScreen(flow.console);
    showMessageAndWait(flow, 24, 33, "Hit <Enter>");
    setColours(flow.console, flow.state.normalColours);
    return FlowState::identifyMenu;
}

// The record is read again whichever way it was found; a deleted one is refused only now, after the
// user has confirmed it.
FlowState checkDeleted(FlowContext& flow) {
    RunState& state = flow.state;
    state.startIndividual = readIndividual(state.database, state.startRin);
    return state.startIndividual.sex == 'D' ? FlowState::deletedMessage : FlowState::outputMenu;
}

FlowState showDeletedMessage(FlowContext& flow) {
    setColours(flow.console, flow.state.normalColours);
    blankAt(flow.console, 23, 1, 60);
    setColours(flow.console, flow.state.messageColours);
    writeAt(flow.console, 23, 1, "Individual record is deleted.  Hit <Enter>");
    setColours(flow.console, flow.state.normalColours);
    waitForKey(flow.console);
    return FlowState::identifyMenu;
}

}  // namespace kinfolio
