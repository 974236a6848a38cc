// The dump program as a user runs it on a database directory.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "db/test_database.h"

namespace kinfolio {
namespace {

// The result of one run. A status of -1 means the program did not exit by itself, for example
// because a signal ended it.
struct DumpRun {
    int status = -1;
    std::string output;
};

// Runs kinfolio-dump with the argument, from the working directory, stdout and stderr together.
DumpRun runDump(const std::string& workingDirectory, const std::string& argument) {
    const std::string program = std::string(KINFOLIO_BINARY_DIR) + "/kinfolio-dump";
    const std::string output = workingDirectory + "/dump.txt";
    // The single quotes keep a path with blanks in one piece. They also make an empty argument
    // arrive as an empty string; without them the program would get no argument at all.
    const std::string command = "cd '" + workingDirectory + "' && '" + program + "' '" + argument +
                                "' >'" + output + "' 2>&1";
    const int result = std::system(command.c_str());
    DumpRun run;
    // std::system returns a wait status, not an exit code, so the code has to be taken out before
    // it can be compared with 0 or 1.
    run.status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    const std::vector<uint8_t> bytes = fileBytes(output);
    run.output.assign(bytes.begin(), bytes.end());
    std::filesystem::remove(output);
    return run;
}

TEST(DumpProgram, ShowsTheDatabaseOfTheNamedOrTheCurrentDirectory) {
    if (!std::filesystem::exists(std::string(KINFOLIO_BINARY_DIR) + "/kinfolio-dump"))
        GTEST_SKIP() << "kinfolio-dump is not built";
    FamilyDatabase family;
    family.people = {testPerson("John", "Smith"), testPerson("Mary", "Jones", 'F')};
    family.families = {{1, 2, {}, {}, {}}};
    const TestDatabase database(family);
    const TemporaryDirectory elsewhere;

    const DumpRun named = runDump(elsewhere.path, database.directory.path);
    EXPECT_EQ(named.status, 0);
    // Two people take three records in the file, and 3 times 92 is 276 bytes.
    EXPECT_NE(named.output.find("INDIV2.DAT: 276 bytes, 3 records of 92;"), std::string::npos)
        << named.output;
    EXPECT_NE(named.output.find("count 2\nMARR2.DAT"), std::string::npos) << named.output;
    EXPECT_NE(named.output.find("\"Smith\"  given"), std::string::npos) << named.output;

    // An empty name is the current directory, with the same dump.
    const DumpRun current = runDump(database.directory.path, "");
    EXPECT_EQ(current.status, 0);
    // The two runs name the directory differently, so this holds only while the dump does not
    // print the name it was given.
    EXPECT_EQ(current.output, named.output);

    // The directory that is empty of database files gives status 1, and the message ends in the
    // empty name.
    const DumpRun none = runDump(elsewhere.path, "");
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.output, "kinfolio-dump: no database files in \n");
}

}  // namespace
}  // namespace kinfolio
