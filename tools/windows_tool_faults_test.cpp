// Faults of the Windows system met by the tools as a user starts them: a database file that
// another program holds open without sharing, and a folder on a drive with nothing behind it.
// Each tool is started as its own process, from the folder of this test binary, and ends with
// its message and the exit status of a database it cannot read, writing nothing.

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/utf8_path.h"
#include "import/database_writer.h"
#include "tests/support/generated_database.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/test_helpers.h"

namespace kinfolio {
namespace {

namespace fs = std::filesystem;

// Long enough for any of these runs; only a tool that hangs meets it.
constexpr DWORD hungMilliseconds = 120000;

struct ToolOutcome {
    DWORD status = 99;
    std::string errors;
};

std::wstring wide(const std::string& text) {
    return utf8Path(text).wstring();
}

// Runs the tool of this build (its name without .exe) in the folder, with no standard input.
ToolOutcome runTool(const std::string& tool, const std::vector<std::string>& arguments,
                    const std::string& folder) {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    const std::wstring program = (fs::path(self).parent_path() / (tool + ".exe")).wstring();
    std::wstring commandLine = L"\"" + program + L"\"";
    for (const std::string& argument : arguments) {
        commandLine += L" \"" + wide(argument) + L"\"";
    }
    const std::string errorsPath = folder + "/errors.bytes";
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const HANDLE errors =
        CreateFileW(wide(errorsPath).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    &inherited, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    const HANDLE output = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      &inherited, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nullptr;
    startup.hStdOutput = output;
    startup.hStdError = errors;
    PROCESS_INFORMATION child{};
    const BOOL started =
        CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                       CREATE_NO_WINDOW, nullptr, wide(folder).c_str(), &startup, &child);
    CloseHandle(errors);
    CloseHandle(output);
    ToolOutcome outcome;
    if (started == FALSE) {
        ADD_FAILURE() << tool << " could not be started";
        return outcome;
    }
    if (WaitForSingleObject(child.hProcess, hungMilliseconds) != WAIT_OBJECT_0) {
        ADD_FAILURE() << tool << " did not end";
        TerminateProcess(child.hProcess, 99);
        WaitForSingleObject(child.hProcess, INFINITE);
    }
    GetExitCodeProcess(child.hProcess, &outcome.status);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    outcome.errors = readFileBytes(utf8Path(errorsPath));
    return outcome;
}

// One reading tool's run on the database folder DB, and what it would write (empty: nothing).
struct ReaderCase {
    std::string tool;
    std::vector<std::string> arguments;
    std::string written;
    DWORD status;  // for a database that cannot be read
};

std::vector<std::string> withFolder(const std::vector<std::string>& arguments,
                                    const std::string& folder) {
    std::vector<std::string> result;
    for (const std::string& argument : arguments) {
        result.push_back(argument == "DB" ? folder : argument);
    }
    return result;
}

const std::vector<ReaderCase> readerCases = {
    {"kinfolio-export", {"DB", "out.ged"}, "out.ged", 2},
    {"kinfolio-worksheets", {"DB", "--all", "-o", "out.txt"}, "out.txt", 3},
    {"kinfolio-find", {"DB", "--partial", "e"}, "", 3},
    {"kinfolio-site", {"DB", "site"}, "site", 3},
};

TEST(WindowsToolFaults, FileAnotherProgramHoldsIsNamedWithThatReason) {
    const TemporaryDirectory folder;
    const std::string database = folder.path + "/locked";
    fs::create_directory(utf8Path(database));
    writeDatabaseFiles(database + "/", buildDatabaseImage(generatedFamilyDatabase(20)));
    // Held as a program holds a file it opened without sharing it.
    const HANDLE held = CreateFileW(wide(database + "/INDIV2.DAT").c_str(), GENERIC_READ, 0,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    for (const ReaderCase& test : readerCases) {
        SCOPED_TRACE(test.tool);
        const ToolOutcome outcome =
            runTool(test.tool, withFolder(test.arguments, "locked"), folder.path);
        EXPECT_EQ(outcome.status, test.status) << outcome.errors;
        EXPECT_NE(outcome.errors.find("INDIV2.DAT may not be read: another program has it open"),
                  std::string::npos)
            << outcome.errors;
        if (!test.written.empty()) {
            EXPECT_FALSE(fs::exists(utf8Path(folder.path + "/" + test.written)));
        }
    }
    CloseHandle(held);
    // Let go, the same run reads the database.
    const ToolOutcome after = runTool("kinfolio-export", {"locked", "out.ged"}, folder.path);
    EXPECT_EQ(after.status, 0u) << after.errors;
}

// A drive letter that names nothing here (A: where there is no such drive, as on a machine
// without a floppy drive, else the first letter not in use).
std::string driveWithNothingBehindIt() {
    const DWORD drives = GetLogicalDrives();
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        if ((drives & (1u << (letter - 'A'))) == 0) {
            return std::string(1, letter) + ":";
        }
    }
    return {};
}

TEST(WindowsToolFaults, FolderOnADriveThatIsNotThereGetsAMessageNotAHang) {
    const std::string drive = driveWithNothingBehindIt();
    if (drive.empty()) {
        GTEST_SKIP() << "every drive letter is in use";
    }
    const TemporaryDirectory folder;
    const std::string database = drive + "\\PAF";
    for (const ReaderCase& test : readerCases) {
        SCOPED_TRACE(test.tool + " " + database);
        const ToolOutcome outcome =
            runTool(test.tool, withFolder(test.arguments, database), folder.path);
        EXPECT_EQ(outcome.status, test.status) << outcome.errors;
        EXPECT_TRUE(outcome.errors.find("the folder does not exist") != std::string::npos ||
                    outcome.errors.find("no such directory") != std::string::npos ||
                    outcome.errors.find("the drive is not ready") != std::string::npos)
            << outcome.errors;
        if (!test.written.empty()) {
            EXPECT_FALSE(fs::exists(utf8Path(folder.path + "/" + test.written)));
        }
    }
}

}  // namespace
}  // namespace kinfolio
