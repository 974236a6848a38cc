// The dump program as a user runs it on a database directory.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/test_database.h"

namespace kinfolio {
namespace {

// Runs kinfolio-dump with the argument, from the working directory.
ShellRun runDump(const std::string& workingDirectory, const std::string& argument) {
    const std::string program = std::string(KINFOLIO_BINARY_DIR) + "/kinfolio-dump";
    return runShellCommand("cd " + shellQuoted(workingDirectory) + " && " + shellQuoted(program) +
                           " " + shellQuoted(argument));
}

TEST(DumpProgram, ShowsTheDatabaseOfTheNamedOrTheCurrentDirectory) {
    if (!std::filesystem::exists(std::string(KINFOLIO_BINARY_DIR) + "/kinfolio-dump")) {
        GTEST_SKIP() << "kinfolio-dump is not built";
    }
    FamilyDatabase family;
    family.people = {testPerson("John", "Smith"), testPerson("Mary", "Jones", 'F')};
    family.families = {{1, 2, {}, {}, {}}};
    const TestDatabase database(family);
    const TemporaryDirectory elsewhere;

    const ShellRun named = runDump(elsewhere.path, database.directory.path);
    EXPECT_EQ(named.status, 0);
    EXPECT_NE(named.output.find("INDIV2.DAT: 276 bytes, 3 records of 92;"), std::string::npos)
        << named.output;
    EXPECT_NE(named.output.find("count 2\nMARR2.DAT"), std::string::npos) << named.output;
    EXPECT_NE(named.output.find("\"Smith\"  given"), std::string::npos) << named.output;

    // An empty name is the current directory, with the same dump.
    const ShellRun current = runDump(database.directory.path, "");
    EXPECT_EQ(current.status, 0);
    EXPECT_EQ(current.output, named.output);

    const ShellRun none = runDump(elsewhere.path, "");
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.output, "kinfolio-dump: no database files in \n");
}

}  // namespace
}  // namespace kinfolio
