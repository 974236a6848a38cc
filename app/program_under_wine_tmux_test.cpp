// The Windows build (make windows) on a real terminal: kinfolio.exe under wine in an 80 x 25
// tmux pane, driven only by the keys a user types, gives the same worksheet file and the same
// printer job as the Linux build. Run by make test-windows (scripts/windows-tests.sh), which
// builds kinfolio.exe and wine's prefix and names the Windows build in KINFOLIO_WINDOWS_BUILD;
// skipped without it.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "import/database_writer.h"
#include "tests/support/cups_server.h"
#include "tests/support/golden_file.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/test_helpers.h"
#include "tests/support/tmux_program_keys.h"
#include "tests/support/tmux_session.h"
#include "tests/support/worksheet_fixtures.h"

namespace kinfolio {
namespace {

using namespace std::chrono_literals;

// wine's first start of a program in a fresh pane takes a few seconds.
constexpr std::chrono::milliseconds wineStart = 60s;

// kinfolio.exe under wine, in the folder, with wine's prefix of the Windows build; nothing when
// the Windows build or wine is not there.
std::optional<TmuxProgram> windowsProgram(const std::string& folder) {
    const char* named = std::getenv("KINFOLIO_WINDOWS_BUILD");
    if (named == nullptr) {
        return std::nullopt;
    }
    const std::string build = named;
    if (!std::filesystem::exists(build + "/kinfolio.exe") ||
        !std::filesystem::exists(build + "/wine-prefix") ||
        runShellCommand("command -v wine").status != 0) {
        return std::nullopt;
    }
    TmuxProgram program;
    program.command = {"wine", build + "/kinfolio.exe"};
    program.workingDirectory = folder;
    program.environment = {{"WINEPREFIX", build + "/wine-prefix"}, {"WINEDEBUG", "-all"}};
    return program;
}

// From the title screen to the output menu of RIN 1 of the database, as a user types it.
void chooseRin1(TmuxSession& session, const std::string& databaseFolder) {
    ASSERT_NO_FATAL_FAILURE(openTypedLocation(session, databaseFolder, wineStart));
    ASSERT_NO_FATAL_FAILURE(confirmRin1(session, "Albrecht"));
}

// The sample family as a database, and kinfolio.exe under wine in a work folder of its own;
// skipped without the Windows build.
class ProgramUnderWine : public ::testing::Test {
  protected:
    void SetUp() override {
        program_ = windowsProgram(work_.path);
        if (!program_) {
            GTEST_SKIP() << "no Windows build with wine here: make test-windows runs this";
        }
        writeDatabaseFiles(database_.path, buildDatabaseImage(worksheet_fixtures::sampleFamily()));
    }

    TemporaryDirectory database_;
    TemporaryDirectory work_;  // the program's current directory, where the output file goes
    std::optional<TmuxProgram> program_;
};

TEST_F(ProgramUnderWine, WorksheetFileIsByteForByteTheLinuxBuilds) {
    TmuxSession session(*program_);
    ASSERT_NO_FATAL_FAILURE(chooseRin1(session, database_.path));
    ASSERT_NO_FATAL_FAILURE(writeWorksheetFile(session, "albrecht.txt", "ALBRECHT.TXT"));
    ASSERT_NO_FATAL_FAILURE(returnToSystem(session, 30s));
    // The file the Linux build writes for the same keys (app/program_tmux_test.cpp).
    expectGolden("flow_sample_rin1_notes.txt", readFileBytes(work_.file("albrecht.txt")));
}

// wine lists the queues of the print service as Windows printers: the worksheet goes through
// the spooler as one raw job and reaches the queue as the Linux build's printer stream.
TEST_F(ProgramUnderWine, PrintedWorksheetArrivesAsTheLinuxBuildsJob) {
    std::string whyNot;
    const std::unique_ptr<CupsServer> server = CupsServer::start(whyNot);
    if (!server) {
        GTEST_SKIP() << "CUPS cannot run on this machine: " << whyNot;
    }
    ASSERT_TRUE(server->addCaptureQueue("kinfolio", true)) << server->diagnostics();
    TmuxSession session(*program_);
    ASSERT_NO_FATAL_FAILURE(chooseRin1(session, database_.path));
    session.typeText("2");
    ASSERT_TRUE(session.waitForText(17, "Print Notes? (Y/N) <Y>"));
    session.sendKeys({"Enter"});
    ASSERT_TRUE(session.waitForText(24, "Hit <Enter>", 30s)) << server->diagnostics();
    session.sendKeys({"Enter"});
    ASSERT_NO_FATAL_FAILURE(returnToSystem(session, 30s));

    PrinterControl control;
    const std::string linuxJob =
        worksheet_fixtures::worksheetPrint(database_.path + "/", 1, true, false, control);
    const std::vector<std::string> jobs = server->waitForJobs(1, 30s);
    ASSERT_EQ(jobs.size(), 1u) << server->diagnostics();
    EXPECT_EQ(jobs.front(), linuxJob);
}

}  // namespace
}  // namespace kinfolio
