// A worksheet that runs for hours stays in the user's hands on the real terminal (tmux): a
// family whose chains share their members (tests/support/multiplying_family.h) gives a
// worksheet of 810,000 grandchild entries from a database of a few kilobytes. While it is
// written the screen follows it, and Ctrl-C, SIGTERM and SIGHUP end the program within a second,
// by its normal end path, with the terminal given back; printed, it keeps memory flat.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "import/database_writer.h"
#include "tests/support/cups_server.h"
#include "tests/support/multiplying_family.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/tmux_program_keys.h"
#include "tests/support/tmux_session.h"

namespace kinfolio {
namespace {

constexpr int familyWidth = 30;

long long fileSize(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 ? static_cast<long long>(status.st_size) : -1;
}

// The program started in the database's folder ("1.  A:"), without compressed print, RIN 1
// confirmed, up to the output menu.
void openStartIndividual(TmuxSession& session) {
    ASSERT_TRUE(session.waitForText(11, "Where is the PAF database located?"));
    session.typeText("12");
    ASSERT_NO_FATAL_FAILURE(confirmRin1(session, "Many"));
}

TEST(LongWorksheetOnTerminal, EndsWithinASecondOfEachSignalWithTheTerminalRestored) {
    TemporaryDirectory database;
    writeDatabaseFiles(database.path, multiplyingFamily(familyWidth));
    const struct {
        const char* name;
        bool toFile;       // else the screen
        int signalNumber;  // 0: Ctrl-C typed
        int status;
    } cases[] = {{"Ctrl-C on the screen", false, 0, 130},
                 {"SIGTERM on the screen", false, SIGTERM, 143},
                 {"SIGHUP into a file", true, SIGHUP, 129}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const std::string output = database.file("OUT.TXT");
        TmuxSession session({.command = {std::string(KINFOLIO_BINARY_DIR) + "/kinfolio"},
                             .workingDirectory = database.path});
        ASSERT_NO_FATAL_FAILURE(openStartIndividual(session));
        if (test.toFile) {
            session.typeText("3");
            ASSERT_TRUE(session.waitForText(18, "Location and name of file: "));
            session.typeText("OUT.TXT\r");
            if (fileSize(output) >= 0) {
                ASSERT_TRUE(session.waitForTextAnywhere("Overwrite it? (Y/N)"));
                session.typeText("y");
            }
        } else {
            session.typeText("1");
        }
        ASSERT_TRUE(session.waitForText(17, "Print Notes? (Y/N) <Y>"));
        session.typeText("n");

        if (test.toFile) {
            ASSERT_TRUE(session.waitForText(12, "Writing to file: OUT.TXT"));
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (fileSize(output) < (1 << 20) && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            ASSERT_GE(fileSize(output), 1 << 20) << "the worksheet is not being written";
        } else {
            // The screen follows the worksheet while it runs: grandchildren scroll by, and a
            // little later other ones.
            ASSERT_TRUE(session.waitForTextAnywhere("grandchild: (F) Grand"));
            const std::string first = session.capture().text();
            ASSERT_TRUE(session.waitUntil(
                [&](const TmuxScreen& screen) {
                    return screen.text() != first &&
                           screen.text().find("grandchild:") != std::string::npos;
                },
                "the worksheet moving on", std::chrono::seconds(2)));
        }
        EXPECT_FALSE(session.waitForExit(std::chrono::milliseconds(0)).has_value());

        if (test.signalNumber == 0) {
            session.sendKeys({"C-c"});
        } else {
            session.sendSignal(test.signalNumber);
        }
        EXPECT_EQ(session.waitForExit(std::chrono::seconds(1)), test.status);
        EXPECT_TRUE(session.terminalModesRestored());
        EXPECT_EQ(session.paneFormat("#{alternate_on}"), "0");
    }
}

// A field of /proc/PID/status or /proc/PID/io ("VmRSS:", "wchar:"), -1 when it cannot be read.
long long processField(int pid, const std::string& file, const std::string& field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.starts_with(field)) {
            return std::atoll(line.c_str() + field.size());
        }
    }
    return -1;
}

// The resident memory (kB) of the program once it has written at least the bytes (to the print
// service and its spool), -1 when it does not get there within the time limit.
long long residentAfterWriting(int pid, long long bytes) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        if (processField(pid, "io", "wchar:") >= bytes) {
            return processField(pid, "status", "VmRSS:");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
}

// A printed worksheet of any length keeps the program's memory flat: the job is kept in a
// temporary file, not in memory. Measured on the running program between 2 MB and 6 MB written
// (half to the print service, half to the temporary file), the resident memory grows by less
// than 1 MB (held in memory, the job alone would add 2 MB); SIGTERM then ends it, and the
// unfinished job does not print.
TEST(LongWorksheetOnTerminal, PrintedWorksheetKeepsMemoryFlat) {
    std::string whyNot;
    const std::unique_ptr<CupsServer> server = CupsServer::start(whyNot);
    if (!server) {
        GTEST_SKIP() << "CUPS cannot run on this machine: " << whyNot;
    }
    ASSERT_TRUE(server->addCaptureQueue("kinfolio", true)) << server->diagnostics();
    TemporaryDirectory database;
    writeDatabaseFiles(database.path, multiplyingFamily(familyWidth));
    // Freed memory is given back at once, so that what stays resident is what the program holds.
    TmuxSession session({.command = {std::string(KINFOLIO_BINARY_DIR) + "/kinfolio"},
                         .workingDirectory = database.path,
                         .environment = {{"ASAN_OPTIONS", "quarantine_size_mb=0"}}});
    ASSERT_NO_FATAL_FAILURE(openStartIndividual(session));
    session.typeText("2");
    ASSERT_TRUE(session.waitForText(17, "Print Notes? (Y/N) <Y>"));
    session.typeText("n");
    const int pid = session.programPid();
    const long long early = residentAfterWriting(pid, 2ll << 20);
    const long long late = residentAfterWriting(pid, 6ll << 20);
    ASSERT_GT(early, 0) << "the worksheet is not being printed\n" << server->diagnostics();
    ASSERT_GT(late, 0) << "the worksheet stopped being printed\n" << server->diagnostics();
    EXPECT_LT(late - early, 1024) << "resident memory grew from " << early << " kB to " << late
                                  << " kB";
    session.sendSignal(SIGTERM);
    EXPECT_EQ(session.waitForExit(std::chrono::seconds(1)), 143);
    EXPECT_TRUE(session.terminalModesRestored());
    EXPECT_TRUE(server->waitForJobs(1, std::chrono::milliseconds(500)).empty())
        << "the unfinished job printed";
}

}  // namespace
}  // namespace kinfolio
