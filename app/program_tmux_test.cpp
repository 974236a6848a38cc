// The real program on a real terminal (tmux, 80 x 25), driven only by the keys a user types:
// the sample database opened through a typed location, a worksheet by RIN into a file, a
// worksheet found by the search form on the screen, and the way out.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/golden_file.h"
#include "tests/support/sample_database.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/test_helpers.h"
#include "tests/support/tmux_program_keys.h"
#include "tests/support/tmux_session.h"

namespace kinfolio {
namespace {

TEST(ProgramOnTerminal, WorksheetsByRinAndBySearchThenReturnToSystem) {
    TemporaryDirectory database;
    ASSERT_NO_FATAL_FAILURE(importSampleDatabase(database.path));
    TemporaryDirectory work;  // the program's current directory, where the output file goes
    TmuxProgram program;
    program.command = {std::string(KINFOLIO_BINARY_DIR) + "/kinfolio"};
    program.workingDirectory = work.path;
    TmuxSession session(program);

    // The title screen with the location menu over it; "4.  Other" and the typed location.
    ASSERT_NO_FATAL_FAILURE(openTypedLocation(session, database.path));

    // RIN 1, confirmed, into a file with its notes.
    ASSERT_NO_FATAL_FAILURE(confirmRin1(session, "Albrecht"));
    ASSERT_NO_FATAL_FAILURE(writeWorksheetFile(session, "albrecht.txt", "ALBRECHT.TXT"));
    expectGolden("flow_sample_rin1_notes.txt", readFileBytes(work.file("albrecht.txt")));

    // A search by surname: the form, F1, the match confirmed, the worksheet on the screen.
    session.typeText("2");
    ASSERT_TRUE(session.waitForTextAnywhere("Individual Search"));
    session.typeText("Whitcombe");
    session.sendKeys({"F1"});
    ASSERT_TRUE(session.waitForText(23, "Is this the match? (Y/N)"));
    EXPECT_NE(session.capture().rowText(3).find("Whitcombe"), std::string::npos);
    session.typeText("y");
    ASSERT_TRUE(session.waitForText(10, "What is the location of the output?"));
    session.typeText("1");
    ASSERT_TRUE(session.waitForText(17, "Print Notes? (Y/N) <Y>"));
    session.typeText("n");
    ASSERT_TRUE(session.waitForText(24, "Hit <Enter>"));
    const TmuxScreen worksheet = session.capture();
    EXPECT_NE(worksheet.text().find("RIN:  13           Sex: F"), std::string::npos)
        << worksheet.text();
    EXPECT_NE(worksheet.text().find("Spouse: Karl ALBRECHT marriage date: 12 Oct 1840"),
              std::string::npos);
    session.sendKeys({"Enter"});

    // "0.  Return to System": status 0, the terminal as it was.
    ASSERT_NO_FATAL_FAILURE(returnToSystem(session));
    EXPECT_EQ(session.paneFormat("#{alternate_on}"), "0");
}

// Ctrl-C typed at a prompt, and the signals that ask a program to end: the end of the program as
// always (the screen given back, the terminal restored), with 128 + the signal number.
TEST(ProgramOnTerminal, InterruptionEndsTheProgramAndRestoresTheTerminal) {
    TemporaryDirectory database;
    ASSERT_NO_FATAL_FAILURE(importSampleDatabase(database.path));
    const struct {
        const char* name;
        int signalNumber;  // 0: Ctrl-C typed
        int status;
    } cases[] = {{"Ctrl-C", 0, 130}, {"SIGTERM", SIGTERM, 143}, {"SIGHUP", SIGHUP, 129}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        TmuxProgram program;
        program.command = {std::string(KINFOLIO_BINARY_DIR) + "/kinfolio"};
        program.workingDirectory = database.path;
        TmuxSession session(program);
        ASSERT_TRUE(session.waitForText(11, "Where is the PAF database located?"));
        session.typeText("12");
        ASSERT_TRUE(session.waitForText(10, "Identify Starting Individual"));
        session.typeText("1");
        ASSERT_TRUE(session.waitForText(17, "Which RIN? "));
        if (test.signalNumber == 0) {
            session.sendKeys({"C-c"});
        } else {
            session.sendSignal(test.signalNumber);
        }
        EXPECT_EQ(session.waitForExit(), test.status);
        EXPECT_TRUE(session.terminalModesRestored());
        EXPECT_EQ(session.paneFormat("#{alternate_on}"), "0");
    }
}

TmuxProgram kinfolioWith(std::vector<std::string> arguments) {
    TmuxProgram program;
    program.command = {std::string(KINFOLIO_BINARY_DIR) + "/kinfolio"};
    program.command.insert(program.command.end(), arguments.begin(), arguments.end());
    return program;
}

// A folder on the command line stands for "4.  Other" and that folder typed: the print-mode menu
// comes first, and the worksheet is that folder's; on the screen it can be scrolled back.
TEST(ProgramOnTerminal, FolderOnCommandLineSkipsTheLocationMenu) {
    TemporaryDirectory database;
    ASSERT_NO_FATAL_FAILURE(importSampleDatabase(database.path));
    TemporaryDirectory work;
    TmuxProgram program = kinfolioWith({database.path});
    program.workingDirectory = work.path;
    TmuxSession session(program);
    ASSERT_TRUE(session.waitForText(11, "Output to the printer will be:"));
    EXPECT_EQ(session.capture().text().find("Where is the PAF database located?"),
              std::string::npos);
    session.typeText("2");
    ASSERT_NO_FATAL_FAILURE(confirmRin1(session, "Albrecht"));
    session.typeText("1");
    ASSERT_TRUE(session.waitForText(17, "Print Notes? (Y/N) <Y>"));
    session.sendKeys({"Enter"});

    // The worksheet is longer than the screen: its start has scrolled off, and the keys of the
    // closing prompt bring it back, the prompt staying on row 24.
    ASSERT_TRUE(session.waitForText(24, "Hit <Enter>"));
    const TmuxScreen end = session.capture();
    EXPECT_EQ(end.text().find("Worksheet for Johann Friedrich ALBRECHT"), std::string::npos);
    session.sendKeys({"Home"});
    ASSERT_TRUE(session.waitForText(1, "Worksheet for Johann Friedrich ALBRECHT"));
    EXPECT_NE(session.capture().rowText(3).find("Birth: 12 Feb 1780/ 1781"), std::string::npos);
    session.sendKeys({"NPage", "Down", "PPage", "Up"});
    ASSERT_TRUE(session.waitForText(1, "Worksheet for Johann Friedrich ALBRECHT"));
    session.sendKeys({"End"});
    EXPECT_TRUE(
        session.waitUntil([&end](const TmuxScreen& screen) { return screen.text() == end.text(); },
                          "the screen as the worksheet left it"));
    EXPECT_NE(session.capture().rowText(24).find("Hit <Enter>"), std::string::npos);
    session.sendKeys({"Enter"});
    ASSERT_NO_FATAL_FAILURE(returnToSystem(session));
}

// RIN 1 of the sample was born on a double-dated day, "12 Feb 1780/ 1781": typed as the worksheet
// shows it or as GEDCOM writes it, the date finds him; without its second year it does not.
TEST(ProgramOnTerminal, DoubleDatedBirthFoundByItsDate) {
    TemporaryDirectory database;
    ASSERT_NO_FATAL_FAILURE(importSampleDatabase(database.path));
    TmuxSession session(kinfolioWith({database.path}));
    ASSERT_TRUE(session.waitForText(11, "Output to the printer will be:"));
    session.typeText("2");
    const struct {
        const char* typed;
        bool found;
    } cases[] = {{"12 Feb 1780/ 1781", true}, {"12 FEB 1780/81", true}, {"12 Feb 1780", false}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.typed);
        ASSERT_TRUE(session.waitForText(10, "Identify Starting Individual"));
        session.typeText("2");
        ASSERT_TRUE(session.waitForTextAnywhere("Individual Search"));
        session.sendKeys({"Down", "Down"});
        session.typeText(test.typed);
        session.sendKeys({"F1"});
        if (test.found) {
            ASSERT_TRUE(session.waitForText(23, "Is this the match? (Y/N)"));
            const TmuxScreen match = session.capture();
            EXPECT_NE(match.text().find("Albrecht"), std::string::npos) << match.text();
            session.typeText("y");
            ASSERT_TRUE(session.waitForText(10, "What is the location of the output?"));
            session.typeText("4");
        } else {
            ASSERT_TRUE(session.waitForText(23, "No match found.  Hit <Enter>"));
            session.sendKeys({"Enter"});
        }
    }
}

// The mouse sequences a terminal sends, as the program's terminal description announces them:
// the SGR 1006 form (xterm) or the older one (tmux's own description). Buttons: 0 left, 64 wheel
// up, 65 wheel down; positions 1-based.
std::string mousePress(bool sgr, int button, int row, int column) {
    if (sgr) {
        return "\033[<" + std::to_string(button) + ";" + std::to_string(column) + ";" +
               std::to_string(row) + "M";
    }
    return std::string("\033[M") + static_cast<char>(32 + button) + static_cast<char>(32 + column) +
           static_cast<char>(32 + row);
}

std::string mouseRelease(bool sgr, int row, int column) {
    if (sgr) {
        return "\033[<0;" + std::to_string(column) + ";" + std::to_string(row) + "m";
    }
    return std::string("\033[M") + static_cast<char>(32 + 3) + static_cast<char>(32 + column) +
           static_cast<char>(32 + row);
}

// The location menu (rows 11 to 17, columns 20 to 58) by the mouse: the wheel moves the
// highlight, a click beside the window or at the "Hit <Enter>" of the help screen does nothing,
// a click on an item chooses it.
TEST(ProgramOnTerminal, MouseChoosesMenuItems) {
    for (const bool sgr : {true, false}) {
        SCOPED_TRACE(sgr ? "SGR 1006" : "X10");
        TmuxProgram program = kinfolioWith({});
        program.terminalType = sgr ? "xterm-256color" : "tmux-256color";
        TmuxSession session(program);
        ASSERT_TRUE(session.waitForText(11, "Where is the PAF database located?"));
        EXPECT_TRUE(session.waitForOutput(sgr ? "\033[?1006" : "\033[?1000h"));
        session.typeText(mousePress(sgr, 65, 13, 30) + mousePress(sgr, 65, 13, 30) +
                         mousePress(sgr, 64, 13, 30));
        ASSERT_TRUE(session.waitUntil(
            [](const TmuxScreen& screen) {
                return screen.at(13, 22).background == 0 && screen.at(12, 22).background == 7;
            },
            "the highlight on item 2"));
        session.typeText(mousePress(sgr, 0, 5, 5) + mouseRelease(sgr, 5, 5));
        session.typeText(mousePress(sgr, 0, 13, 20) + mouseRelease(sgr, 13, 20));
        // "4.  Other" by a click on its text: the location prompt.
        session.typeText(mousePress(sgr, 0, 15, 30) + mouseRelease(sgr, 15, 30));
        ASSERT_TRUE(session.waitForText(18, "Location of PAF database: "));
        EXPECT_NE(session.capture().rowText(11).find("Where is the PAF"), std::string::npos);
        session.sendKeys({"C-c"});
        EXPECT_EQ(session.waitForExit(), 130);
        EXPECT_TRUE(session.terminalModesRestored());
    }
}

// The fatal screen goes with the program's screen; what stays on the terminal is one line that
// names the code, its meaning and the file that cannot be read (here a folder in its place).
TEST(ProgramOnTerminal, FatalErrorLeavesOneLineOnStandardError) {
    TemporaryDirectory unreadable;
    std::filesystem::create_directory(unreadable.file("INDIV2.DAT"));
    for (const char* name : {"MARR2.DAT", "NAME2.DAT", "NOTES2.DAT"}) {
        writeFileBytes(unreadable.file(name), "");
    }
    TmuxSession session(kinfolioWith({unreadable.path}));
    ASSERT_TRUE(session.waitForText(11, "Output to the printer will be:"));
    session.typeText("2");
    ASSERT_TRUE(session.waitForText(1, "Error number  75  has occurred."));
    session.sendKeys({"Enter"});
    EXPECT_EQ(session.waitForExit(), 1);
    EXPECT_TRUE(session.terminalModesRestored());
    const std::string line =
        "kinfolio: error 75, path or file access error: " + unreadable.path + "/INDIV2.DAT";
    EXPECT_TRUE(session.waitUntil(
        [&line](const TmuxScreen& screen) {
            std::string text = screen.text();
            std::erase(text, '\n');  // a long path wraps onto the next row
            return text.find(line) != std::string::npos;
        },
        line));
    EXPECT_EQ(session.capture().text().find("Error number"), std::string::npos);
}

// Terminals without an alternate screen keep whatever the program left on them: the program
// clears them as it ends.
TEST(ProgramOnTerminal, TerminalWithoutAlternateScreenIsClearedAtExit) {
    for (const char* terminalType : {"vt100", "linux"}) {
        SCOPED_TRACE(terminalType);
        TmuxProgram program = kinfolioWith({});
        program.terminalType = terminalType;
        TmuxSession session(program);
        ASSERT_TRUE(session.waitForText(11, "Where is the PAF database located?"));
        session.typeText("0");
        EXPECT_EQ(session.waitForExit(), 0);
        EXPECT_TRUE(session.waitUntil(
            [](const TmuxScreen& screen) {
                return screen.text().find_first_not_of(" \n") == std::string::npos;
            },
            "an empty terminal"));
    }
}

}  // namespace
}  // namespace kinfolio
