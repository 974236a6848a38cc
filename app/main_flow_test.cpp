// The main flow end to end over the test console: the menus, the database location, the print
// mode, the counts, the ways out of the program.

#include "app/main_flow.h"

#include <gtest/gtest.h>

#include <csignal>
#include <optional>

#include "app/flow_test_fixture.h"
#include "tests/support/golden_screen.h"
#include "tests/support/test_helpers.h"

namespace kinfolio {
namespace {

using namespace flowtest;

std::string footerText() {
    return std::string(" <Character> ") + "\x18\x20\x19\x20\x11\xc4\xd9" + " or use mouse ";
}

// Rows 1 to 24 blank in the given colours: the screen endProgram leaves.
void expectClearedScreen(const ScreenModel& screen, ColourPair colours) {
    for (int row = 1; row <= 24; ++row) {
        EXPECT_EQ(rowText(screen, row), "") << "row " << row;
        EXPECT_EQ(coloursAt(screen, row, 1), colours) << "row " << row;
        EXPECT_EQ(coloursAt(screen, row, 80), colours) << "row " << row;
    }
}

struct MenuCase {
    const char* name;
    std::vector<int> keysBefore;  // from the start up to the menu
    int topRow;
    int leftColumn;
    int rightColumn;
    std::string title;
    std::vector<std::string> items;
};

// Each menu over the title screen: its title set into the top edge, its items, the footer, and
// item 1 highlighted.
TEST(FlowMenus, EachMenuStandsOverTheTitleScreenWithItsTitleItemsAndFooter) {
    TemporaryDirectory folder;
    writeFamilyDatabase(folder.path);
    std::vector<int> toPrintMode = {'4'};
    for (const int key : typed(location(folder))) {
        toPrintMode.push_back(key);
    }
    std::vector<int> toIdentify = toPrintMode;
    toIdentify.push_back('2');
    std::vector<int> toOutput = toIdentify;
    toOutput.insert(toOutput.end(), {'1', '1', keyEnter, 'Y'});

    const MenuCase cases[] = {
        {"location",
         {},
         11,
         20,
         58,
         " Where is the PAF database located? ",
         {"1.  A:", "2.  B:", "3.  C:\\PAF\\DATA", "4.  Other", "0.  Return to System"}},
        {"print mode",
         toPrintMode,
         11,
         20,
         56,
         " Output to the printer will be: ",
         {"1.  With compressed print", "2.  Without compressed print"}},
        {"identify",
         toIdentify,
         10,
         20,
         58,
         "Identify Starting Individual",
         {"1.  Know RIN", "2.  Do not know RIN", "3.  Help screen", "4.  Change directory",
          "0.  Return to System"}},
        {"output",
         toOutput,
         10,
         20,
         58,
         " What is the location of the output?",
         {"1.  Screen", "2.  Printer", "3.  File", "4.  Cancel", "0.  Return to System"}},
    };
    for (const MenuCase& menu : cases) {
        SCOPED_TRACE(menu.name);
        FlowRun run;
        run.console.addKeys(menu.keysBefore);
        EXPECT_TRUE(run.runUntilKeysRunOut());  // the last wait is the menu's
        ASSERT_FALSE(run.console.waits.empty());
        const ScreenModel& screen = run.console.waits.back();
        const int itemWidth = menu.rightColumn - menu.leftColumn - 3;
        const int titleColumn =
            (menu.leftColumn + menu.rightColumn + 1 - static_cast<int>(menu.title.size())) / 2;
        EXPECT_EQ(textAt(screen, menu.topRow, titleColumn, menu.title.size()), menu.title);
        EXPECT_EQ(coloursAt(screen, menu.topRow, titleColumn), (ColourPair{14, 7}));
        for (size_t i = 0; i < menu.items.size(); ++i) {
            const int row = menu.topRow + 1 + static_cast<int>(i);
            std::string item = menu.items[i];
            item.resize(static_cast<size_t>(itemWidth), ' ');
            EXPECT_EQ(textAt(screen, row, menu.leftColumn + 2, item.size()), item);
            EXPECT_EQ(coloursAt(screen, row, menu.leftColumn + 2),
                      i == 0 ? (ColourPair{15, 0}) : (ColourPair{0, 7}));
        }
        const int bottomRow = menu.topRow + static_cast<int>(menu.items.size()) + 1;
        const std::string footer = footerText();
        const int footerColumn =
            (menu.leftColumn + menu.rightColumn + 1 - static_cast<int>(footer.size())) / 2;
        EXPECT_EQ(textAt(screen, bottomRow, footerColumn, footer.size()), footer);
        EXPECT_EQ(textAt(screen, menu.topRow, menu.leftColumn, 1), "\xc9");
        EXPECT_EQ(textAt(screen, bottomRow, menu.rightColumn, 1), "\xbc");
        EXPECT_NE(rowText(screen, 6).find(" * Kinfolio * "), std::string::npos);
    }
}

// "1.  A:" and "2.  B:" read the database of the current directory; "3.  C:\PAF\DATA" looks in
// /PAF/DATA, which is not there: the message, and the location menu again.
TEST(FlowLocation, MenuItemsNameTheDatabaseLocation) {
#ifdef _WIN32
    GTEST_SKIP() << "on Windows A: and B: are the drives of those letters";
#endif
    TemporaryDirectory folder;
    writeFamilyDatabase(folder.path);
    const CurrentDirectory inFolder(folder.path);
    struct Case {
        int item;
        bool opens;
    } const cases[] = {{'1', true}, {'2', true}, {'3', false}};
    for (const Case& test : cases) {
        SCOPED_TRACE(static_cast<char>(test.item));
        FlowRun run;
        run.console.addKeys({test.item, '2', '0'});
        EXPECT_EQ(run.run(), 0);
        if (test.opens) {
            EXPECT_NE(waitShowing(run.console, 10, "Identify Starting Individual"), nullptr);
        } else {
            EXPECT_NE(
                waitShowing(run.console, 23, "No PAF database at C:\\PAF\\DATA.  Hit <Enter>"),
                nullptr);
            // The menu, the message over it, and the menu again.
            EXPECT_EQ(waitsShowing(run.console, 11, "Where is the PAF database located?"), 3);
        }
    }
}

// The typed location gets a final backslash when it has none; an empty line thus names the
// root directory, not the current one.
TEST(FlowLocation, TypedLocationEndsInABackslash) {
    TemporaryDirectory folder;
    writeFamilyDatabase(folder.path);
    const CurrentDirectory inFolder(folder.path);
    struct Case {
        std::string typed;
        bool opens;
    } const cases[] = {
        {folder.path, true},
        {folder.path + "\\", true},
        {folder.path + "/", true},
        {"", false},  // "\": the root directory holds no database
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.typed);
        FlowRun run;
        openDatabaseKeys(run.console, test.typed);
        run.console.addKeys({'0', keyEnter});
        run.run();
        const ScreenModel* prompt = waitShowing(run.console, 18, "Location of PAF database: ");
        ASSERT_NE(prompt, nullptr);
        EXPECT_EQ(textAt(*prompt, 18, 25, 26), "Location of PAF database: ");
        EXPECT_EQ(coloursAt(*prompt, 18, 25), (ColourPair{15, 0}));
        EXPECT_EQ(run.status, 0);
        if (test.opens) {
            EXPECT_NE(waitShowing(run.console, 10, "Identify Starting Individual"), nullptr);
        } else {
            EXPECT_NE(waitShowing(run.console, 23, "No PAF database at \\.  Hit <Enter>"), nullptr);
        }
    }
}

TEST(FlowLocation, EscapeOnTheLocationMenuOpensThePrompt) {
    TemporaryDirectory folder;
    writeFamilyDatabase(folder.path);
    FlowRun run;
    run.console.addKeys({keyEscape});
    run.console.addKeys(typed(folder.path));
    run.console.addKeys({keyEscape, '0'});  // Escape on the print-mode menu: normal print
    EXPECT_EQ(run.run(), 0);
    EXPECT_NE(waitShowing(run.console, 18, "Location of PAF database: "), nullptr);
    EXPECT_NE(waitShowing(run.console, 10, "Identify Starting Individual"), nullptr);
}

// The menus switch the cursor off; while a line is typed (the location, the RIN, the file name)
// it shows where the next character goes, and it is off again at the next menu.
TEST(FlowPrompts, CursorShowsWhileALineIsTyped) {
    TemporaryDirectory folder;
    writeFamilyDatabase(folder.path);
    FlowRun run;
    openDatabaseKeys(run.console, folder.path);
    chooseRinKeys(run.console, rinJohn);
    run.console.addKeys({'3', interruptWith(SIGINT)});
    EXPECT_EQ(run.run(), 130);
    const struct {
        int row;
        std::string_view prompt;
        int column;  // where the cursor stands at the first key of the line
    } prompts[] = {{18, "Location of PAF database: ", 51},
                   {17, "Which RIN? ", 44},
                   {18, "Location and name of file: ", 42}};
    for (const auto& prompt : prompts) {
        SCOPED_TRACE(prompt.prompt);
        const ScreenModel* screen = waitShowing(run.console, prompt.row, prompt.prompt);
        ASSERT_NE(screen, nullptr);
        EXPECT_TRUE(screen->cursorVisible);
        EXPECT_EQ(screen->cursorRow, prompt.row);
        EXPECT_EQ(screen->cursorColumn, prompt.column);
    }
    const struct {
        int row;
        std::string_view title;
    } menus[] = {{11, "Output to the printer will be:"},
                 {10, "Identify Starting Individual"},
                 {10, "What is the location of the output?"}};
    for (const auto& menu : menus) {
        SCOPED_TRACE(menu.title);
        const ScreenModel* screen = waitShowing(run.console, menu.row, menu.title);
        ASSERT_NE(screen, nullptr);
        EXPECT_FALSE(screen->cursorVisible);
    }
}

// A location without one of the four files, or no folder at all, is a typing mistake: the
// message names the location (row 23, yellow on red), a key, and the location menu is asked
// again, here answered with the right folder. The same for a folder named on the command line.
TEST(FlowLocation, LocationWithoutADatabaseIsAskedAgain) {
    TemporaryDirectory good;
    writeFamilyDatabase(good.path);
    TemporaryDirectory bad;
    writeFamilyDatabase(bad.path);
    writeFileBytes(bad.file("plain-file"), "not a folder");
    const struct Case {
        const char* name;
        const char* removed;  // a file of the database taken away; nullptr: none
        std::string typed;
    } cases[] = {
        {"no INDIV2.DAT", "INDIV2.DAT", bad.path},
        {"no MARR2.DAT", "MARR2.DAT", bad.path},
        {"no NAME2.DAT", "NAME2.DAT", bad.path},
        {"no NOTES2.DAT", "NOTES2.DAT", bad.path},
        {"no such folder", nullptr, bad.path + "/missing"},
        {"a file, not a folder", nullptr, bad.file("plain-file")},
    };
    for (const Case& test : cases) {
        for (const bool onCommandLine : {false, true}) {
            SCOPED_TRACE(std::string(test.name) + (onCommandLine ? ", on the command line" : ""));
            if (test.removed != nullptr) {
                writeFamilyDatabase(bad.path);
                std::filesystem::remove(bad.file(test.removed));
            }
            RecordingConsole console;
            MemoryPrinter printer;
            if (!onCommandLine) {
                console.addKeys({'4'});
                console.addKeys(typed(test.typed));
            }
            console.addKeys({'x', '4'});  // the message's key, then "4.  Other" again
            console.addKeys(typed(good.path));
            console.addKeys({'2', '0'});
            const std::optional<std::string> given =
                onCommandLine ? std::optional<std::string>(test.typed) : std::nullopt;
            EXPECT_EQ(runProgram(console, printer, nullptr, given), 0);
            const std::string message = "No PAF database at " + test.typed + ".  Hit <Enter>";
            const ScreenModel* shown = waitShowing(console, 23, message);
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(textAt(*shown, 23, 1, message.size()), message);
            EXPECT_EQ(coloursAt(*shown, 23, 1), (ColourPair{14, 4}));
            EXPECT_EQ(waitShowing(console, 1, "Error number"), nullptr);
            EXPECT_NE(waitShowing(console, 10, "Identify Starting Individual"), nullptr);
            EXPECT_TRUE(console.script.empty());
        }
    }
}

// A location too long for row 23 keeps its end, where the mistake is likeliest to show.
TEST(FlowLocation, LongLocationIsCutToFitTheMessageRow) {
    const std::string typedLocation = "/nowhere/" + std::string(60, 'a') + "/last-part";
    FlowRun run;
    run.console.addKeys({'4'});
    run.console.addKeys(typed(typedLocation));
    run.console.addKeys({'x', '0'});
    EXPECT_EQ(run.run(), 0);
    const std::string message = "No PAF database at ..." +
                                typedLocation.substr(typedLocation.size() - 44) + ".  Hit <Enter>";
    ASSERT_EQ(message.size(), 80u);
    const ScreenModel* shown = waitShowing(run.console, 23, "No PAF database at ");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(rowBytes(*shown, 23), message);
    EXPECT_EQ(rowText(*shown, 24).find("Hit"), std::string::npos);
}

// A database file that is there but cannot be read is not a typing mistake: the fatal screen.
TEST(FlowCounts, UnreadableIndividualsFileEndsOnTheFatalScreen) {
    TemporaryDirectory folder;
    writeFamilyDatabase(folder.path);
    std::filesystem::remove(folder.file("INDIV2.DAT"));
    std::filesystem::create_directory(folder.file("INDIV2.DAT"));
    FlowRun run;
    openDatabaseKeys(run.console, folder.path);
    run.console.addKeys({'x'});  // the key of the fatal screen
    EXPECT_EQ(run.run(), 1);
    const ScreenModel& fatal = run.console.waits.back();
    EXPECT_EQ(rowText(fatal, 1), "Error number  75  has occurred.");
    EXPECT_EQ(coloursAt(fatal, 1, 1), (ColourPair{14, 4}));
    EXPECT_EQ(rowText(fatal, 15), "Hit any key to continue");
    expectClearedScreen(run.console.screen, ColourPair{14, 4});
    EXPECT_TRUE(run.console.script.empty());
}

// The print-mode menu stands at column 20 however it is reached: after the location menu, or
// first of all with the folder named on the command line.
TEST(FlowMenus, PrintModeMenuIsTheSameAfterTheCommandLine) {
    TemporaryDirectory folder;
    writeFamilyDatabase(folder.path);
    FlowRun fromCommandLine;
    EXPECT_THROW(runProgram(fromCommandLine.console, fromCommandLine.printer, nullptr, folder.path),
                 KeyScriptExhausted);
    ASSERT_FALSE(fromCommandLine.console.waits.empty());
    const ScreenModel& shown = fromCommandLine.console.waits.back();
    expectGoldenScreen("print_mode_menu.txt", shown);

    FlowRun fromMenu;
    fromMenu.console.addKeys({'4'});
    fromMenu.console.addKeys(typed(folder.path));
    EXPECT_TRUE(fromMenu.runUntilKeysRunOut());
    EXPECT_EQ(screenPicture(fromMenu.console.waits.back()), screenPicture(shown));
}

// "0.  Return to System" on each menu that has it, and Escape on the identify menu: the screen
// cleared in the colours in force and status 0. Escape on the output menu is "4.  Cancel".
TEST(FlowEnd, ReturnToSystemAndEscapeOnTheIdentifyMenuEndTheProgram) {
    TemporaryDirectory folder;
    writeFamilyDatabase(folder.path);
    struct Case {
        const char* name;
        bool openFirst;
        std::vector<int> keys;
        int lastMenuRow;  // the menu on which the last key was pressed
        std::string lastMenuTitle;
    } const cases[] = {
        {"location menu", false, {'0'}, 11, "Where is the PAF database located?"},
        {"identify menu", true, {'0'}, 10, "Identify Starting Individual"},
        {"escape on the identify menu", true, {keyEscape}, 10, "Identify Starting Individual"},
        {"output menu", true, {'1', '1', keyEnter, 'Y', '0'}, 10, "What is the location"},
        {"cancel on the output menu",
         true,
         {'1', '1', keyEnter, 'Y', '4', '0'},
         10,
         "Identify Starting Individual"},
        {"escape on the output menu",
         true,
         {'1', '1', keyEnter, 'Y', keyEscape, '0'},
         10,
         "Identify Starting Individual"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        FlowRun run;
        if (test.openFirst) {
            openDatabaseKeys(run.console, folder.path);
        }
        run.console.addKeys(test.keys);
        EXPECT_EQ(run.run(), 0);
        EXPECT_TRUE(run.console.script.empty());
        ASSERT_FALSE(run.console.waits.empty());
        const ScreenModel& last = run.console.waits.back();
        EXPECT_NE(rowText(last, test.lastMenuRow).find(test.lastMenuTitle), std::string::npos);
        EXPECT_EQ(rowText(last, 17).find("Which RIN"), std::string::npos);  // a fresh menu
        // The toolkit leaves its highlight colours in force: the screen ends black.
        expectClearedScreen(run.console.screen, ColourPair{15, 0});
    }
}

// Ctrl-C and the signals that ask a program to end: the same end, with 128 + the signal.
TEST(FlowEnd, InterruptionEndsTheProgramThroughTheSameEnd) {
    TemporaryDirectory folder;
    writeFamilyDatabase(folder.path);
    const struct {
        int signalNumber;
        int status;
    } cases[] = {{SIGINT, 130}, {SIGTERM, 143}, {1, 129}};  // 1: SIGHUP, unnamed on Windows
    for (const auto& test : cases) {
        SCOPED_TRACE(test.signalNumber);
        FlowRun run;
        openDatabaseKeys(run.console, folder.path);
        run.console.addKeys({'1', interruptWith(test.signalNumber)});
        EXPECT_EQ(run.run(), test.status);
        expectClearedScreen(run.console.screen, ColourPair{7, 1});
    }
}

// "4.  Change directory" asks the location and the print mode again and reads the new counts.
TEST(FlowChangeDirectory, ReadsTheNewDatabase) {
    TemporaryDirectory first;
    writeFamilyDatabase(first.path);
    TemporaryDirectory second;
    FamilyDatabase small;
    small.people.resize(2);
    small.people[0].surname = "SMALL";
    small.people[1].surname = "SMALL";
    writeDatabaseFiles(second.path, buildDatabaseImage(small));

    FlowRun run;
    openDatabaseKeys(run.console, first.path);
    run.console.addKeys({'1'});
    run.console.addKeys(typed("9"));
    run.console.addKeys({keyEnter, '4'});
    openDatabaseKeys(run.console, second.path);
    run.console.addKeys({'1'});
    run.console.addKeys(typed("9"));
    run.console.addKeys({keyEnter, '0'});
    EXPECT_EQ(run.run(), 0);
    EXPECT_EQ(waitsShowing(run.console, 11, "Output to the printer will be:"), 2);
    EXPECT_EQ(waitsShowing(run.console, 18, "RINs must be between 1 and 8 .  Hit <Enter>"), 1);
    EXPECT_EQ(waitsShowing(run.console, 18, "RINs must be between 1 and 2 .  Hit <Enter>"), 1);
}

}  // namespace
}  // namespace kinfolio
