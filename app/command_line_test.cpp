// The command line as the shell hands it over: what each form does, and what the installed-style
// program prints and gives back for the forms that never reach the terminal.

#include "app/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "import/database_writer.h"
#include "platform/dos_path.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/test_helpers.h"
#include "tests/support/worksheet_fixtures.h"

namespace kinfolio {
namespace {

CommandLine parsed(const std::vector<std::string_view>& arguments) {
    return parseCommandLine(arguments);
}

TEST(CommandLine, EachFormGivesItsAction) {
    const struct {
        std::vector<std::string_view> arguments;
        CommandAction action;
        std::optional<std::string> location;
    } cases[] = {
        {{}, CommandAction::run, std::nullopt},
        {{"/home/ann/paf"}, CommandAction::run, hostFolderName("/home/ann/paf")},
        {{"C:\\PAF\\DATA"}, CommandAction::run, hostFolderName("C:\\PAF\\DATA")},
        {{"--", "-data"}, CommandAction::run, hostFolderName("-data")},
        {{"-"}, CommandAction::run, hostFolderName("-")},
        {{"--help"}, CommandAction::help, std::nullopt},
        {{"-h"}, CommandAction::help, std::nullopt},
        {{"paf", "--version"}, CommandAction::version, hostFolderName("paf")},
        {{"--verbose"}, CommandAction::usage, std::nullopt},
        {{"-x", "--help"}, CommandAction::usage, std::nullopt},
        {{"one", "two"}, CommandAction::usage, std::nullopt},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(testing::PrintToString(test.arguments));
        const CommandLine line = parsed(test.arguments);
        EXPECT_EQ(line.action, test.action);
        EXPECT_EQ(line.databaseLocation, test.location);
        EXPECT_EQ(line.problem.empty(), test.action != CommandAction::usage);
    }
}

// A folder named on the command line is a path here, in UTF-8: its letters are taken as they are
// (a folder named in Han letters is found too), and the screen shows them in code page 437.
TEST(CommandLine, FolderNameIsAPathHereShownInCodePage437) {
    const std::optional<std::string> location = parsed({"/daten/Weiß"}).databaseLocation;
    ASSERT_TRUE(location);
    EXPECT_EQ(utf8Name(*location), "/daten/Weiß");
    EXPECT_EQ(shownName(*location), "/daten/Wei\xE1");
    EXPECT_EQ(utf8Name(*parsed({"/家谱"}).databaseLocation), "/家谱");
}

std::string kinfolioProgram() {
    return shellQuoted(std::string(KINFOLIO_BINARY_DIR) + "/kinfolio");
}

// Help, version and a wrong command line print and end without a terminal (stdin is not one
// here): the status and the words a user or a script reads.
TEST(CommandLine, ProgramPrintsAndEndsWithoutTerminal) {
    const struct {
        const char* arguments;
        int status;
        const char* printed;
    } cases[] = {
        {"--help", 0, "Usage: kinfolio [DIR]\n"},
        {"--version", 0, "kinfolio 1."},
        {"--colour", 2, "kinfolio: unknown option --colour\nUsage: kinfolio [--help]"},
        {"a b", 2, "kinfolio: only one database folder can be named\n"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.arguments);
        const ShellRun run =
            runShellCommand(kinfolioProgram() + " " + test.arguments + " </dev/null");
        EXPECT_EQ(run.status, test.status) << run.output;
        EXPECT_EQ(run.output.rfind(test.printed, 0), 0u) << run.output;
    }
    // Standard output only for what was asked for; the complaint goes to standard error.
    EXPECT_EQ(runShellCommand(kinfolioProgram() + " --colour 2>/dev/null").output, "");
    EXPECT_NE(runShellCommand(kinfolioProgram() + " --help 2>/dev/null").output, "");
}

// A folder on the command line that holds no database: one line on standard error that names
// the folder and what is missing, status 2, before any screen (there is no terminal here).
TEST(CommandLine, FolderWithoutADatabaseIsNamedBeforeAnythingIsDrawn) {
    TemporaryDirectory folder;
    writeDatabaseFiles(
        folder.path,
        buildDatabaseImage(worksheet_fixtures::smithFamily(worksheet_fixtures::smithRin)));
    writeFileBytes(folder.file("plain-file"), "not a folder");
    const struct {
        std::string folder;
        const char* removed;  // nullptr: none
        std::string missing;
    } cases[] = {
        {folder.path + "/nowhere", nullptr, "the folder does not exist"},
        {folder.file("plain-file"), nullptr, "it is not a folder"},
        {folder.path, "NAME2.DAT", "NAME2.DAT is missing"},
        {folder.path, "INDIV2.DAT", "INDIV2.DAT is missing"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.missing);
        if (test.removed != nullptr) {
            std::filesystem::remove(folder.file(test.removed));
        }
        const ShellRun run =
            runShellCommand(kinfolioProgram() + " " + shellQuoted(test.folder) + " </dev/null");
        EXPECT_EQ(run.status, 2) << run.output;
        EXPECT_EQ(run.output,
                  "kinfolio: no database in " + test.folder + ": " + test.missing + "\n");
        EXPECT_EQ(runShellCommand(kinfolioProgram() + " " + shellQuoted(test.folder) +
                                  " </dev/null 2>/dev/null")
                      .output,
                  "");
    }
}

}  // namespace
}  // namespace kinfolio
