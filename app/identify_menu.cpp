// The identify menu and what follows the identification: the search, the help screen and the
// refusal of a deleted individual.

#include "app/flow_steps.h"
#include "app/title_screen.h"
#include "db/individual_record.h"
#include "search/individual_search.h"

namespace kinfolio {

namespace {

// The last field is where Escape leads: here it ends the program like item 0, while the location
// menu's Escape opens its prompt.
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
    PickListContext pickList{state.storedNames, state.menuWindow};
    // The pick list shares the run's stored names and menu window; readCounts empties the names,
    // so a change of directory leaves none from the old database.
    const SearchResult result = searchIndividual(flow.console, state.database, flow_colours::normal,
                                                 flow_colours::message, &pickList);
    // Set before the outcome is examined, because checkDeleted finds the record by this number
    // alone.
    state.startRin = result.rin;
    switch (result.outcome) {
        case SearchOutcome::found:
            state.startIndividual = result.individual;
            return FlowState::deletedCheck;
        case SearchOutcome::abandoned:
            return FlowState::identifyMenu;  // no message
        case SearchOutcome::noMatch:
            break;
    }
    return FlowState::noMatchMessage;
}

FlowState showNoMatchMessage(FlowContext& flow) {
    showMessageAndWait(flow, 23, 1, "No match found.  Hit <Enter>");
    return FlowState::identifyMenu;
}

FlowState showHelp(FlowContext& flow) {
    setColours(flow.console, flow_colours::normal);
    showHelpScreen(flow.console);
    showMessageAndWait(flow, 24, 33, "Hit <Enter>");
    setColours(flow.console, flow_colours::normal);
    return FlowState::identifyMenu;
}

// The record is read again whichever way it was found; a deleted one is refused only now, after the
// user has confirmed it.
FlowState checkDeleted(FlowContext& flow) {
    RunState& state = flow.state;
    // Replaces whatever startIndividual held, including the copy a successful search left there.
    state.startIndividual = readIndividual(state.database, state.startRin);
    // The sex field doubles as the deletion mark: 'D' leads to the refusal, any other value to the
    // output menu.
    return state.startIndividual.sex == 'D' ? FlowState::deletedMessage : FlowState::outputMenu;
}

FlowState showDeletedMessage(FlowContext& flow) {
    setColours(flow.console, flow_colours::normal);
    // Blanked in the normal colours first; the 42-character message then colours only its own
    // cells.
    blankAt(flow.console, 23, 1, 60);
    setColours(flow.console, flow_colours::message);
    writeAt(flow.console, 23, 1, "Individual record is deleted.  Hit <Enter>");
    // Restored before the wait, since an interruption there makes endProgram clear the screen in
    // the colours in force.
    setColours(flow.console, flow_colours::normal);
    waitForKey(flow.console);
    return FlowState::identifyMenu;
}

}  // namespace kinfolio
