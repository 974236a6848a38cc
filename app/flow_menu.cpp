// The menus of the flow: each is a FlowMenu table shown through the one window descriptor of the
// run state, over the title screen.

#include "app/flow_steps.h"
#include "app/title_screen.h"

namespace kinfolio {

// Longer text comes back uncut. The size test also keeps the unsigned subtraction from wrapping
// round to a huge count.
std::string paddedText(std::string_view text, size_t width) {
    std::string padded(text);
    if (padded.size() < width) {
        padded.append(width - padded.size(), ' ');
    }
    return padded;
}

void placeMenuWindow(MenuWindow& window, const FlowMenu& menu) {
    window.topRow = menu.topRow;
    // Half the length is rounded down: a 25-character title centred on column 40 starts at 40 - 12
    // = 28.
    window.leftColumn =
        static_cast<int16_t>(menu.centreColumn - static_cast<int>(menu.title.size() / 2));
}

int showFlowMenu(FlowContext& flow, const FlowMenu& menu) {
    RunState& state = flow.state;
    placeMenuWindow(state.menuWindow, menu);
    MenuItems items;
    for (const MenuEntry& entry : menu.entries) {
        items.texts.push_back(paddedText(entry.text, menuItemWidth));
    }
    // Drawn before the window, which it would otherwise cover.
    showTitleScreen(flow.console);
    // All menus share this window, so the choice left by the previous one must be reset.
    state.menuWindow.choice = 1;
    showMenuWindow(flow.console, state.menuWindow, items, menu.title, menuFooter);
    return state.menuWindow.choice;
}

void showMessageAndWait(FlowContext& flow, int row, int column, std::string_view message) {
    setColours(flow.console, flow_colours::message);
    writeAt(flow.console, row, column, message);
    waitForKey(flow.console);
}

FlowState nextAfterChoice(const FlowMenu& menu, int choice) {
    // Choices count from 1, so choice 3 reads entries[2]. Escape's -1 falls outside the range and
    // leads to onEscape.
    if (choice >= 1 && choice <= static_cast<int>(menu.entries.size())) {
        return menu.entries[static_cast<size_t>(choice - 1)].next;
    }
    return menu.onEscape;
}

}  // namespace kinfolio
