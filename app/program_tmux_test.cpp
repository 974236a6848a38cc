// The real program on a real terminal (tmux, 80 x 25), driven only by the keys a user types:
// the sample database opened through a typed location, a worksheet by RIN into a file, a
// worksheet found by the search form on the screen, and the way out.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "tests/support/golden_file.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/test_helpers.h"
#include "tests/support/tmux_session.h"

namespace kinfolio {
namespace {

// The sample family, imported the way `make demo` does it.
void importSampleDatabase(const std::string& folder) {
    const std::string command =
        shellQuoted(std::string(KINFOLIO_BINARY_DIR) + "/kinfolio-import") + " " +
        shellQuoted(std::string(KINFOLIO_SOURCE_DIR) + "/sample/family.ged") + " " +
        shellQuoted(folder + "/");
    const ShellRun run = runShellCommand(command);
    ASSERT_EQ(run.status, 0) << command << "\n" << run.output;
}

TEST(ProgramOnTerminal, WorksheetsByRinAndBySearchThenReturnToSystem) {
    TemporaryDirectory database;
    ASSERT_NO_FATAL_FAILURE(importSampleDatabase(database.path));
    TemporaryDirectory work;  // the program's current directory, where the output file goes
    TmuxProgram program;
    program.command = {std::string(KINFOLIO_BINARY_DIR) + "/kinfolio"};
    program.workingDirectory = work.path;
    TmuxSession session(program);

    // The title screen with the location menu over it; "4.  Other" and the typed location.
    ASSERT_TRUE(session.waitForText(11, "Where is the PAF database located?"));
    EXPECT_NE(session.capture().rowText(6).find("* Kinfolio *"), std::string::npos);
    session.typeText("4");
    ASSERT_TRUE(session.waitForText(18, "Location of PAF database: "));
    session.typeText(database.path + "\r");
    ASSERT_TRUE(session.waitForText(11, "Output to the printer will be:"));
    session.typeText("2");

    // RIN 1, confirmed on the search form, into a file with its notes.
    ASSERT_TRUE(session.waitForText(10, "Identify Starting Individual"));
    session.typeText("1");
    ASSERT_TRUE(session.waitForText(17, "Which RIN? "));
    session.typeText("1\r");
    ASSERT_TRUE(session.waitForText(23, "RIN = 1  Is this the individual? (Y/N)"));
    session.typeText("y");
    ASSERT_TRUE(session.waitForText(10, "What is the location of the output?"));
    session.typeText("3");
    ASSERT_TRUE(session.waitForText(18, "Location and name of file: "));
    session.typeText("albrecht.txt\r");
    ASSERT_TRUE(session.waitForText(17, "Print Notes? (Y/N) <Y>"));
    session.sendKeys({"Enter"});
    ASSERT_TRUE(session.waitForText(24, "Hit <Enter>"));
    const TmuxScreen written = session.capture();
    EXPECT_NE(written.rowText(12).find("Writing to file: ALBRECHT.TXT"), std::string::npos)
        << written.text();
    EXPECT_EQ(written.at(12, 20).foreground, 14);
    EXPECT_EQ(written.at(12, 20).background, 4);
    session.sendKeys({"Enter"});
    ASSERT_TRUE(session.waitForText(10, "Identify Starting Individual"));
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
    ASSERT_TRUE(session.waitForText(10, "Identify Starting Individual"));
    session.typeText("0");
    EXPECT_EQ(session.waitForExit(), 0);
    EXPECT_TRUE(session.terminalModesRestored());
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

}  // namespace
}  // namespace kinfolio
