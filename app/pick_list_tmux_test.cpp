// The pick list of stored names on a real terminal (tmux, 80 x 25) over the sample database: a
// surname typed as it sounds, F3, the stored spelling chosen, F1 and the match.

#include <gtest/gtest.h>

#include <string>

#include "tests/support/sample_database.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/tmux_program_keys.h"
#include "tests/support/tmux_session.h"

namespace kinfolio {
namespace {

TEST(ProgramOnTerminal, PickListPutsTheStoredSpellingIntoTheSearchForm) {
    TemporaryDirectory database;
    ASSERT_NO_FATAL_FAILURE(importSampleDatabase(database.path));
    TmuxProgram program;
    program.command = {std::string(KINFOLIO_BINARY_DIR) + "/kinfolio", database.path};
    program.workingDirectory = database.path;
    TmuxSession session(program);
    ASSERT_TRUE(session.waitForText(11, "Output to the printer will be:"));
    session.typeText("2");
    ASSERT_TRUE(session.waitForText(10, "Identify Starting Individual"));
    session.typeText("2");
    ASSERT_TRUE(session.waitForText(1, "Individual Search"));

    // Typed without the umlaut and spelled as it sounds: the window lists the stored spelling.
    session.typeText("Shafer");
    session.sendKeys({"F3"});
    ASSERT_TRUE(session.waitForText(5, "Schäfer            sounds like"));
    const TmuxScreen list = session.capture();
    EXPECT_EQ(list.at(4, 8).character, U'╔');
    EXPECT_EQ(list.at(4, 8).foreground, 14);
    EXPECT_EQ(list.at(4, 8).background, 7);
    EXPECT_EQ(list.at(5, 10).foreground, 15);  // the highlighted row
    EXPECT_EQ(list.at(5, 10).background, 0);
    EXPECT_NE(list.rowText(4).find("Stored names"), std::string::npos);

    // Enter: the window is gone, the field holds the stored text, and F1 finds the first Schäfer.
    session.sendKeys({"Enter"});
    ASSERT_TRUE(session.waitForText(3, "Surname: Schäfer "));
    const TmuxScreen form = session.capture();
    EXPECT_EQ(form.rowText(4).find("Stored names"), std::string::npos) << form.text();
    EXPECT_NE(form.rowText(5).find("-------------"), std::string::npos) << form.text();
    session.sendKeys({"F1"});
    ASSERT_TRUE(session.waitForText(23, "RIN = 24  Is this the match? (Y/N)"));
    EXPECT_NE(session.capture().rowText(3).find("Gottlieb"), std::string::npos);
    session.typeText("n");
    ASSERT_TRUE(session.waitForText(23, "Continue with the search? (Y/N)"));
    session.typeText("n");
    ASSERT_NO_FATAL_FAILURE(returnToSystem(session));
}

}  // namespace
}  // namespace kinfolio
