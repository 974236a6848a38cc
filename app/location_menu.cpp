// Where the database lies, whether printing is compressed, and the record counts.

#include "app/flow_steps.h"
#include "app/title_screen.h"
#include "db/database_counts.h"
#include "db/database_presence.h"
#include "platform/dos_path.h"
#include "ui/screen_model.h"

namespace kinfolio {

namespace {

constexpr FlowMenu locationMenu = {
    " Where is the PAF database located? ",
    11,
    38,
    {{
        {"1.  A:", FlowState::locationCheck},
        {"2.  B:", FlowState::locationCheck},
        {"3.  C:\\PAF\\DATA", FlowState::locationCheck},
        {"4.  Other", FlowState::locationPrompt},
        {"0.  Return to System", FlowState::end},
    }},
    FlowState::locationPrompt,
};

// The database location of items 1 to 3. A drive alone gets no backslash: the files are looked for
// in that drive's current directory.
constexpr std::array<std::string_view, 3> menuLocations = {"A:", "B:", "C:\\PAF\\DATA\\"};

constexpr std::string_view printModeTitle = " Output to the printer will be: ";
constexpr std::array<std::string_view, 2> printModeTexts = {"1.  With compressed print",
                                                            "2.  Without compressed print"};
constexpr size_t printModeItemWidth = 33;

// The window settings shared by all menus of the run, placed where the location menu stands;
// the print-mode menu, which follows it, keeps its top row and left column.
void prepareMenus(RunState& state) {
    MenuWindow& window = state.menuWindow;
    window.kind = 2;
    window.edgeType = 2;
    placeMenuWindow(window, locationMenu);
    window.frameColours = ColourPair{14, 7};
    window.itemColours = ColourPair{0, 7};
    window.highlightColours = ColourPair{15, 0};
    window.titleColours = ColourPair{14, 7};
    window.footerColours = ColourPair{14, 7};
    window.choice = 1;
}

}  // namespace

FlowState showLocationMenu(FlowContext& flow) {
    prepareMenus(flow.state);
    const int choice = showFlowMenu(flow, locationMenu);
    if (choice >= 1 && choice <= static_cast<int>(menuLocations.size())) {
        flow.state.database = Database(std::string(menuLocations[static_cast<size_t>(choice - 1)]));
    }
    return nextAfterChoice(locationMenu, choice);
}

// A location that does not end in "\" gets one, so an empty line names the root directory.
Database typedLocation(std::string location) {
    if (location.empty() || location.back() != '\\') {
        location.push_back('\\');
    }
    return Database(std::move(location));
}

// The typed location, in the colours the window toolkit leaves (its highlight colours).
FlowState askLocation(FlowContext& flow) {
    moveCursor(flow.console, 18, 25);
    flow.state.database = typedLocation(readTypedLine(flow.console, "Location of PAF database: "));
    return FlowState::locationCheck;
}

FlowState takeGivenLocation(FlowContext& flow, const std::string& location) {
    prepareMenus(flow.state);
    flow.state.database = typedLocation(location);
    return FlowState::locationCheck;
}

// A location without a database is a typing mistake the user can mend at the location menu; a
// database that is there but cannot be read ends on the fatal screen when its counts are read.
FlowState checkLocation(FlowContext& flow) {
    return missingDatabasePart(flow.state.database) ? FlowState::noDatabaseMessage
                                                    : FlowState::printModeMenu;
}

namespace {

// The location as the user gave it: without the backslash the prompt put at its end.
std::string shownLocation(std::string location) {
    if (location.size() > 1 && location.back() == '\\') {
        location.pop_back();
    }
    return location;
}

}  // namespace

// "No PAF database at LOCATION.  Hit <Enter>" on row 23; a location too long for the row loses
// its beginning, so that its last parts, where a typing mistake shows, stay on the screen.
FlowState showNoDatabaseMessage(FlowContext& flow) {
    constexpr std::string_view before = "No PAF database at ";
    constexpr std::string_view after = ".  Hit <Enter>";
    constexpr std::string_view cut = "...";
    constexpr size_t room = static_cast<size_t>(screenColumns) - before.size() - after.size();
    std::string location = shownLocation(shownName(flow.state.database.folder()));
    if (location.size() > room) {
        location = std::string(cut) + location.substr(location.size() - (room - cut.size()));
    }
    showMessageAndWait(flow, 23, 1, std::string(before) + location + std::string(after));
    setColours(flow.console, flow_colours::normal);
    return FlowState::locationMenu;
}

// The compressed-print menu has no way out of the program: Escape means normal print.
FlowState showPrintModeMenu(FlowContext& flow) {
    RunState& state = flow.state;
    showTitleScreen(flow.console);
    MenuItems items;
    for (const std::string_view text : printModeTexts) {
        items.texts.push_back(paddedText(text, printModeItemWidth));
    }
    state.menuWindow.choice = 1;
    showMenuWindow(flow.console, state.menuWindow, items, printModeTitle, menuFooter);
    state.compressedPrint = state.menuWindow.choice == 1;
    return FlowState::counts;
}

// Any failure here (no INDIV2.DAT, a missing directory, a short header) ends on the fatal screen.
FlowState readCounts(FlowContext& flow) {
    flow.state.counts = readDatabaseCounts(flow.state.database);
    flow.state.storedNames = NameIndex{};
    return FlowState::identifyMenu;
}

}  // namespace kinfolio
