// The tools as a user runs them with an output that leads into the database: by another case of
// a file's name, a name not there yet, another spelling of the folder, a link, the standard
// output; and with outputs that are links, folders that may not be written, a database folder
// that holds a name in two cases, and an interrupt in the middle of an export.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/generated_database.h"
#include "tests/support/test_database.h"
#include "tests/support/worksheet_fixtures.h"

namespace kinfolio {
namespace {

namespace fs = std::filesystem;

std::string toolPath(const std::string& name) {
    return std::string(KINFOLIO_BINARY_DIR) + "/kinfolio-" + name;
}

// Every entry of a folder with what it holds: a file's bytes, where a link leads, or "fifo".
std::map<std::string, std::string> folderContents(const std::string& path) {
    std::map<std::string, std::string> contents;
    for (const fs::directory_entry& entry : fs::directory_iterator(path)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_symlink()) {
            contents[name] = "-> " + fs::read_symlink(entry.path()).string();
        } else if (entry.is_fifo()) {
            contents[name] = "fifo";
        } else {
            contents[name] = readFileBytes(entry.path());
        }
    }
    return contents;
}

// The text with every {key} replaced by its value.
std::string filledIn(std::string text, const std::map<std::string, std::string>& values) {
    for (const auto& [key, value] : values) {
        const std::string placeholder = "{" + key + "}";
        for (size_t at = text.find(placeholder); at != std::string::npos;
             at = text.find(placeholder, at + value.size())) {
            text.replace(at, placeholder.size(), value);
        }
    }
    return text;
}

// A small database in a folder of its own, its files named in lower case when asked.
struct GuardedDatabase {
    explicit GuardedDatabase(bool lowerCase)
        : database(worksheet_fixtures::smithFamily(worksheet_fixtures::smithRin)) {
        if (lowerCase) {
            for (std::string_view name : databaseFileNames) {
                std::string lower(name);
                for (char& c : lower) {
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                }
                fs::rename(database.databaseDir + std::string(name), database.databaseDir + lower);
            }
        }
    }
    std::string dir() const { return database.directory.path; }

    TestDatabase database;
};

struct GuardCase {
    const char* what;
    bool lowerCase;       // the database's files are named in lower case
    const char* prepare;  // a shell command run first, or ""
    const char* command;  // the tool and its arguments; {tool}, {db}, {dbname} and {out} filled in
    int status;
    const char* message;
};

void PrintTo(const GuardCase& test, std::ostream* os) {
    *os << test.what;
}

class ToolOutputGuard : public ::testing::TestWithParam<GuardCase> {};

// The run is refused with its message; the database folder and the output folder hold exactly
// what they held before, byte for byte.
TEST_P(ToolOutputGuard, RefusesAndLeavesEveryFileAsItWas) {
    const GuardCase& test = GetParam();
    const GuardedDatabase database(test.lowerCase);
    const TemporaryDirectory output;
    const std::map<std::string, std::string> values = {
        {"db", database.dir()},
        {"dbname", fs::path(database.dir()).filename().string()},
        {"out", output.path},
        {"tool", std::string(KINFOLIO_BINARY_DIR) + "/kinfolio-"}};
    if (*test.prepare != '\0') {
        ASSERT_EQ(runShellCommand(filledIn(test.prepare, values)).status, 0);
    }
    const auto databaseBefore = folderContents(database.dir());
    const auto outputBefore = folderContents(output.path);
    const ShellRun run = runShellCommand(filledIn(test.command, values) + " </dev/null");
    EXPECT_EQ(run.status, test.status) << run.output;
    EXPECT_NE(run.output.find(test.message), std::string::npos) << run.output;
    EXPECT_EQ(folderContents(database.dir()), databaseBefore);
    EXPECT_EQ(folderContents(output.path), outputBefore);
}

constexpr const char* databaseFile = "is a file of the database; nothing written";
constexpr const char* standardOutput = "the standard output is ";

INSTANTIATE_TEST_SUITE_P(
    Outputs, ToolOutputGuard,
    ::testing::Values(GuardCase{"export upper case name beside a lower case file", true, "",
                                "{tool}export {db} {db}/NOTES2.DAT", 2, databaseFile},
                      GuardCase{"export lower case name beside an upper case file", false, "",
                                "{tool}export {db} {db}/notes2.dat", 2, databaseFile},
                      GuardCase{"export name of a file not there yet", false, "rm {db}/NOTES2.DAT",
                                "{tool}export {db} {db}/Notes2.Dat", 2, databaseFile},
                      GuardCase{"export folder spelled otherwise", false, "",
                                "{tool}export {db} {db}/../{dbname}/./marr2.dat", 2, databaseFile},
                      GuardCase{"export link to a case of a name not there", false,
                                "ln -s {db}/name2.dat {out}/link.ged",
                                "{tool}export {db} {out}/link.ged", 2, databaseFile},
                      GuardCase{"export standard output appended to the notes", false, "",
                                "{tool}export {db} - >> {db}/NOTES2.DAT", 2, standardOutput},
                      GuardCase{"export summary line appended to a lower case file", true, "",
                                "{tool}export {db} {out}/x.ged >> {db}/indiv2.dat", 2,
                                standardOutput},
                      GuardCase{"find list appended to the names", true, "",
                                "{tool}find {db} Smith >> {db}/name2.dat", 2, standardOutput},
                      GuardCase{"dump text appended to the marriages", false, "",
                                "{tool}dump {db} >> {db}/MARR2.DAT", 2, standardOutput},
                      GuardCase{"worksheets upper case name beside a lower case file", true, "",
                                "{tool}worksheets {db} --all -o {db}/NOTES2.DAT", 4, databaseFile},
                      GuardCase{"worksheets lower case name beside an upper case file", false, "",
                                "{tool}worksheets {db} --all -o {db}/indiv2.dat", 4, databaseFile},
                      GuardCase{"worksheets split file linked into the database", false,
                                "ln -s {db}/INDIV2.DAT {out}/1.txt",
                                "{tool}worksheets {db} --rin 1 --split {out}", 4, databaseFile}),
    [](const ::testing::TestParamInfo<GuardCase>& param) {
        std::string name = param.param.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

// A symbolic link as the output is written through: the file it leads to takes the bytes, the
// link stays, and nothing else is left beside either.
TEST(ToolOutputs, ALinkIsWrittenThroughAndStaysALink) {
    const GuardedDatabase database(false);
    const TemporaryDirectory output;
    const std::string db = shellQuoted(database.dir());
    const ShellRun expected = runShellCommand(shellQuoted(toolPath("export")) + " " + db + " -");
    ASSERT_EQ(expected.status, 0);
    const std::string exportCommand = shellQuoted(toolPath("export")) + " " + db + " ";
    for (const std::string& command : {exportCommand, shellQuoted(toolPath("worksheets")) + " " +
                                                          db + " --all --format utf8 -o "}) {
        SCOPED_TRACE(command);
        writeFileBytes(output.file("real.txt"), "before");
        fs::create_symlink("real.txt", output.file("link.txt"));
        const ShellRun run = runShellCommand(command + shellQuoted(output.file("link.txt")));
        EXPECT_EQ(run.status, 0) << run.output;
        const auto contents = folderContents(output.path);
        ASSERT_EQ(contents.size(), 2U);
        EXPECT_EQ(contents.at("link.txt"), "-> real.txt");
        EXPECT_NE(contents.at("real.txt"), "before");
        if (command == exportCommand) {
            EXPECT_EQ(contents.at("real.txt"), expected.output);
        }
        fs::remove(output.file("link.txt"));
        fs::remove(output.file("real.txt"));
    }
}

// A folder the user may not write into is named as such, not as a refused file.
TEST(ToolOutputs, AReadOnlyFolderIsNamed) {
    const GuardedDatabase database(false);
    const TemporaryDirectory output;
    const std::string readOnly = output.file("kept");
    fs::create_directory(readOnly);
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec |
                                  fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
    for (const std::string& folder : {database.dir(), output.path}) {
        fs::permissions(folder, fs::perms::others_read | fs::perms::others_exec,
                        fs::perm_options::add);
    }
    // The superuser may write anywhere: the tools then run as the user nobody.
    const std::string asUser =
        ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    const std::string db = shellQuoted(database.dir());
    const struct {
        std::string command;
        int status;
    } runs[] = {
        {shellQuoted(toolPath("export")) + " " + db + " " + shellQuoted(readOnly + "/x.ged"), 2},
        {shellQuoted(toolPath("worksheets")) + " " + db + " --all -o " +
             shellQuoted(readOnly + "/x.txt"),
         4},
    };
    for (const auto& test : runs) {
        const ShellRun run = runShellCommand(asUser + test.command + " </dev/null");
        EXPECT_EQ(run.status, test.status) << run.output;
        EXPECT_NE(run.output.find("the folder " + readOnly + "/ cannot be written"),
                  std::string::npos)
            << run.output;
        EXPECT_TRUE(fs::is_empty(readOnly));
    }
}

// A folder that holds one file of the database in two cases of its name is no database the
// readers can read: every tool names both files and reads nothing.
TEST(ToolOutputs, ANameInTwoCasesIsRefusedNamingBoth) {
    const GuardedDatabase database(false);
    fs::copy_file(database.database.databaseDir + "NOTES2.DAT",
                  database.database.databaseDir + "notes2.dat");
    const TemporaryDirectory output;
    const std::string db = shellQuoted(database.dir());
    const struct {
        std::string command;
        int status;
    } runs[] = {
        {shellQuoted(toolPath("export")) + " " + db + " " + shellQuoted(output.file("x.ged")), 2},
        {shellQuoted(toolPath("worksheets")) + " " + db + " --all --notes -o " +
             shellQuoted(output.file("x.txt")),
         3},
        {shellQuoted(toolPath("dump")) + " " + db, 1},
    };
    const std::string both = database.dir() + "/NOTES2.DAT and " + database.dir() +
                             "/notes2.dat are both there, one file of the database in two cases";
    for (const auto& test : runs) {
        const ShellRun run = runShellCommand(test.command + " </dev/null");
        EXPECT_EQ(run.status, test.status) << run.output;
        EXPECT_NE(run.output.find(both), std::string::npos) << run.output;
    }
    EXPECT_TRUE(fs::is_empty(output.path));
    fs::remove(database.database.databaseDir + "notes2.dat");
}

// An interrupt while the export waits on a full pipe ends it at once with the shell's status for
// the signal and its message; the pipe stays a pipe and nothing is left beside it.
TEST(ToolOutputs, AnInterruptedExportEndsWithTheSignalsStatus) {
    const TestDatabase database(generatedFamilyDatabase(3000, false));
    const TemporaryDirectory output;
    const TemporaryDirectory logs;
    const std::string pipe = output.file("pipe.ged");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const auto& [signal, status] : {std::pair{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}}) {
        SCOPED_TRACE(signal);
        // A reader that never reads: the export fills the pipe and then waits.
        const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader, 0);
        const int capacity = ::fcntl(reader, F_GETPIPE_SZ);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        const std::string log = logs.file("stderr.txt");
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const std::string program = toolPath("export");
        std::vector<char*> arguments = {const_cast<char*>(program.c_str()),
                                        const_cast<char*>(database.directory.path.c_str()),
                                        const_cast<char*>(pipe.c_str()), nullptr};
        pid_t child = -1;
        ASSERT_EQ(
            ::posix_spawn(&child, program.c_str(), &actions, nullptr, arguments.data(), environ),
            0);
        posix_spawn_file_actions_destroy(&actions);
        int waiting = 0;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (::ioctl(reader, FIONREAD, &waiting) == 0 && waiting < capacity &&
               std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(waiting, capacity) << "the export did not fill the pipe";
        ::kill(child, signal);
        int ended = 0;
        ASSERT_EQ(::waitpid(child, &ended, 0), child);
        ::close(reader);
        ASSERT_TRUE(WIFEXITED(ended));
        EXPECT_EQ(WEXITSTATUS(ended), status);
        EXPECT_EQ(readFileBytes(log), "kinfolio-export: interrupted; nothing written\n");
        EXPECT_EQ(folderContents(output.path),
                  (std::map<std::string, std::string>{{"pipe.ged", "fifo"}}));
    }
}

}  // namespace
}  // namespace kinfolio
