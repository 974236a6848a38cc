// The Windows build (make windows) on a real terminal: kinfolio.exe under wine in an 80 x 25
// tmux pane, driven only by the keys a user types, gives the same worksheet file and the same
// printer job as the Linux build, or, through a printer driver, the pages of that job. Run by make
// test-windows (scripts/windows-tests.sh), which builds kinfolio.exe and wine's prefix and names
// the Windows build in KINFOLIO_WINDOWS_BUILD; skipped without it.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "base/code_page_437.h"
#include "base/print_stream_sheets.h"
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
void chooseRin1(TmuxSession& session, const std::string& databaseFolder,
                bool compressedPrint = false) {
    ASSERT_NO_FATAL_FAILURE(openTypedLocation(session, databaseFolder, wineStart, compressedPrint));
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

// wine lists the queues of the print service as Windows printers, each with wine's PostScript
// driver. The worksheet of RIN 1 printed from the output menu, with its notes, and the job that
// reached the queue.
std::string printedJob(TmuxSession& session, CupsServer& server) {
    session.typeText("2");
    EXPECT_TRUE(session.waitForText(17, "Print Notes? (Y/N) <Y>"));
    session.sendKeys({"Enter"});
    EXPECT_TRUE(session.waitForText(24, "Hit <Enter>", 30s)) << server.diagnostics();
    session.sendKeys({"Enter"});
    EXPECT_NO_FATAL_FAILURE(returnToSystem(session, 30s));
    const std::vector<std::string> jobs = server.waitForJobs(1, 30s);
    EXPECT_EQ(jobs.size(), 1u) << server.diagnostics();
    return jobs.empty() ? std::string() : jobs.front();
}

// The private print service with its default queue; nothing, and why, when CUPS cannot run.
std::unique_ptr<CupsServer> startPrintService(std::string& whyNot) {
    std::unique_ptr<CupsServer> server = CupsServer::start(whyNot);
    if (!server) {
        return nullptr;
    }
    EXPECT_TRUE(server->addCaptureQueue("kinfolio", true)) << server->diagnostics();
    return server;
}

// Asked for a raw job, the program sends the worksheet through the spooler as it is: the queue
// gets the Linux build's printer stream.
TEST_F(ProgramUnderWine, PrintedWorksheetArrivesAsTheLinuxBuildsJob) {
    std::string whyNot;
    const std::unique_ptr<CupsServer> server = startPrintService(whyNot);
    if (!server) {
        GTEST_SKIP() << "CUPS cannot run on this machine: " << whyNot;
    }
    program_->environment.emplace_back("KINFOLIO_PRINT", "raw");
    TmuxSession session(*program_);
    ASSERT_NO_FATAL_FAILURE(chooseRin1(session, database_.path));
    const std::string job = printedJob(session, *server);

    PrinterControl control;
    EXPECT_EQ(job,
              worksheet_fixtures::worksheetPrint(database_.path + "/", 1, true, false, control));
}

// The lines of a page that hold text, as UTF-8, shifted left together as far as they go: what
// ghostscript's text output keeps of a page (it leaves out the empty lines and starts its
// columns at the leftmost character).
std::vector<std::string> textLines(std::vector<std::string> lines) {
    std::erase_if(lines, [](const std::string& line) {
        return line.find_first_not_of(' ') == std::string::npos;
    });
    size_t indent = std::string::npos;
    for (const std::string& line : lines) {
        indent = std::min(indent, line.find_first_not_of(' '));
    }
    for (std::string& line : lines) {
        line.erase(0, indent);
        line.erase(line.find_last_not_of(' ') + 1);
    }
    return lines;
}

// The text of each page of a PostScript document, as ghostscript reads it off the page (a file
// of text a page, beside the document).
std::vector<std::vector<std::string>> postScriptPageLines(const std::string& path) {
    const ShellRun result =
        runShellCommand("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=txtwrite -sOutputFile=" +
                        shellQuoted(path + ".page-%03d.txt") + " " + shellQuoted(path));
    EXPECT_EQ(result.status, 0) << result.output;
    std::vector<std::vector<std::string>> pages;
    for (int page = 1;; ++page) {
        char name[16];
        std::snprintf(name, sizeof name, "%03d", page);
        const std::string pagePath = path + ".page-" + name + ".txt";
        if (!std::filesystem::exists(pagePath)) {
            return pages;
        }
        std::vector<std::string> lines;
        std::string line;
        for (char character : readFileBytes(pagePath)) {
            if (character == '\n') {
                lines.push_back(line);
                line.clear();
            } else if (character != '\r') {
                line += character;
            }
        }
        lines.push_back(line);
        pages.push_back(textLines(lines));
    }
}

// The lines of a sheet as ghostscript would read them off its page.
std::vector<std::string> sheetTextLines(const std::vector<PrintedRun>& sheet) {
    std::vector<std::string> lines = sheetLines(sheet);
    for (std::string& line : lines) {
        line = cp437ToUtf8(line);
    }
    return textLines(lines);
}

class ProgramUnderWineDrawnPrint : public ProgramUnderWine,
                                   public ::testing::WithParamInterface<bool> {};

// Any other printer gets the worksheet drawn through its driver (wine's turns it into
// PostScript): a page a sheet of the printer stream, each showing that sheet's lines in their
// columns, in normal and in compressed print.
TEST_P(ProgramUnderWineDrawnPrint, WorksheetArrivesAsThePagesOfTheLinuxBuildsStream) {
    const bool compressedPrint = GetParam();
    std::string whyNot;
    const std::unique_ptr<CupsServer> server = startPrintService(whyNot);
    if (!server) {
        GTEST_SKIP() << "CUPS cannot run on this machine: " << whyNot;
    }
    TmuxSession session(*program_);
    ASSERT_NO_FATAL_FAILURE(chooseRin1(session, database_.path, compressedPrint));
    const std::string job = printedJob(session, *server);
    ASSERT_EQ(job.rfind("%!PS", 0), 0u) << job.substr(0, 200);
    writeFileBytes(work_.file("job.ps"), job);

    PrinterControl control;
    const std::string stream =
        worksheet_fixtures::worksheetPrint(database_.path + "/", 1, true, compressedPrint, control);
    const std::vector<std::vector<PrintedRun>> sheets = printStreamSheets(stream);
    const std::vector<std::vector<std::string>> pages = postScriptPageLines(work_.file("job.ps"));
    ASSERT_EQ(pages.size(), sheets.size());
    for (size_t page = 0; page < sheets.size(); ++page) {
        EXPECT_EQ(pages[page], sheetTextLines(sheets[page])) << "page " << page + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Print, ProgramUnderWineDrawnPrint, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& printMode) {
                             return printMode.param ? "CompressedPrint" : "NormalPrint";
                         });

}  // namespace
}  // namespace kinfolio
