/*
 * Walks the program in a tmux session from screen to screen: through the opening questions, to a
 * person, into a worksheet file and out. The helpers follow on from one another, mostly by waiting
 * for a prompt before typing, so keys do not arrive early. A failed ASSERT leaves only the helper
 * it is in, so callers have to check for fatal failures themselves.
 */
#include "tests/support/tmux_program_keys.h"

#include <gtest/gtest.h>

namespace kinfolio {

void openTypedLocation(TmuxSession& session, const std::string& folder,
                       std::chrono::milliseconds firstScreen, bool compressedPrint) {
    // Has its own time limit, as it also covers the start of the program.
    ASSERT_TRUE(session.waitForText(11, "Where is the PAF database located?", firstScreen));
    EXPECT_NE(session.capture().rowText(6).find("* Kinfolio *"), std::string::npos);
    session.typeText("4");
    ASSERT_TRUE(session.waitForText(18, "Location of PAF database: "));
    session.typeText(folder + "\r");
    ASSERT_TRUE(session.waitForText(11, "Output to the printer will be:"));
    session.typeText(compressedPrint ? "1" : "2");
}

void askForRin1(TmuxSession& session) {
    ASSERT_TRUE(session.waitForText(10, "Identify Starting Individual"));
    session.typeText("1");
    ASSERT_TRUE(session.waitForText(17, "Which RIN? "));
    session.typeText("1\r");
    ASSERT_TRUE(session.waitForText(23, "RIN = 1  Is this the individual? (Y/N)"));
}

void confirmRin1(TmuxSession& session, std::string_view surname) {
    // Without this wrapper a failure inside askForRin1 would not stop the steps below.
    ASSERT_NO_FATAL_FAILURE(askForRin1(session));
    const TmuxScreen asked = session.capture();
    EXPECT_NE(asked.text().find(surname), std::string::npos) << asked.text();
    session.typeText("y");
    ASSERT_TRUE(session.waitForText(10, "What is the location of the output?"));
}

void writeWorksheetFile(TmuxSession& session, std::string_view typedName,
                        std::string_view shownName) {
    // Typed without a wait: the question about the output location must already be showing, as
    // confirmRin1 leaves it.
    session.typeText("3");
    ASSERT_TRUE(session.waitForText(18, "Location and name of file: "));
    session.typeText(std::string(typedName) + "\r");
    ASSERT_TRUE(session.waitForText(17, "Print Notes? (Y/N) <Y>"));
    session.sendKeys({"Enter"});
    ASSERT_TRUE(session.waitForText(24, "Hit <Enter>"));
    const TmuxScreen screen = session.capture();
    EXPECT_NE(screen.rowText(12).find("Writing to file: " + std::string(shownName)),
              std::string::npos)
        << screen.text();
    // Looks at one cell of the message, for yellow (14) on blue (4).
    EXPECT_EQ(screen.at(12, 20).foreground, 14);
    EXPECT_EQ(screen.at(12, 20).background, 4);
    // Leads back to the starting question, ready for another person or for returnToSystem.
    session.sendKeys({"Enter"});
    ASSERT_TRUE(session.waitForText(10, "Identify Starting Individual"));
}

void returnToSystem(TmuxSession& session, std::chrono::milliseconds exit) {
    ASSERT_TRUE(session.waitForText(10, "Identify Starting Individual"));
    session.typeText("0");
    // An EXPECT, so the terminal modes are still checked after a wrong exit status.
    EXPECT_EQ(session.waitForExit(exit), 0);
    EXPECT_TRUE(session.terminalModesRestored());
}

}  // namespace kinfolio
