// Faults of the Windows system met by the tools as a user starts them: a database file that
// another program holds open without sharing, and a folder on a drive with nothing behind it.
// Each tool is started as its own process, from the folder of this test binary, and ends with
// its message and the exit status of a database it cannot read, writing nothing.

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/utf8_path.h"
#include "import/database_writer.h"
#include "tests/support/generated_database.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/test_helpers.h"
#include "tests/support/windows_own_console.h"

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
// With whileRunning, the tool shares this process's console, and whileRunning(child) is called
// once it has started.
ToolOutcome runTool(const std::string& tool, const std::vector<std::string>& arguments,
                    const std::string& folder,
                    const std::function<void(const PROCESS_INFORMATION&)>& whileRunning = {}) {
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
    const BOOL started = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                        whileRunning ? 0 : CREATE_NO_WINDOW, nullptr,
                                        wide(folder).c_str(), &startup, &child);
    CloseHandle(errors);
    CloseHandle(output);
    ToolOutcome outcome;
    if (started == FALSE) {
        ADD_FAILURE() << tool << " could not be started";
        return outcome;
    }
    if (whileRunning) {
        whileRunning(child);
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

BOOL WINAPI keepRunning(DWORD /*event*/) {
    return TRUE;
}

// A staged file of the process (NAME.PID-N) in the folder or a folder in it: its name, or empty.
std::string stagedFile(const std::string& folder, DWORD process) {
    const std::wstring mark = L"." + std::to_wstring(process) + L"-";
    std::error_code error;
    for (fs::recursive_directory_iterator entry(utf8Path(folder), error), end;
         !error && entry != end; entry.increment(error)) {
        if (entry->path().filename().wstring().find(mark) != std::wstring::npos) {
            return entry->path().string();
        }
    }
    return {};
}

// Ctrl-C in the middle of each writing tool's run on a large database, sent to every program
// of the console as the keys send it (this test keeps running): the tool ends with the status
// of an interrupt and its message, and neither its output nor a staged file is left (the site's
// pages written whole before it stay). The database is large enough that each run still has its
// output staged long after the staged file is first seen.
TEST(WindowsToolFaults, InterruptMidRunLeavesNoHalfWrittenOutput) {
    if (ranInOwnConsole()) {
        return;
    }
    SetConsoleCtrlHandler(keepRunning, TRUE);
    const TemporaryDirectory folder;
    fs::create_directory(utf8Path(folder.path + "/large"));
    writeDatabaseFiles(folder.path + "/large/", buildDatabaseImage(generatedFamilyDatabase(32767)));
    const std::vector<ReaderCase> writers = {readerCases[0], readerCases[1], readerCases[3]};
    for (const ReaderCase& test : writers) {
        SCOPED_TRACE(test.tool);
        bool staged = false;
        DWORD process = 0;
        const ToolOutcome outcome = runTool(
            test.tool, withFolder(test.arguments, "large"), folder.path,
            [&](const PROCESS_INFORMATION& child) {
                process = child.dwProcessId;
                while (!staged && WaitForSingleObject(child.hProcess, 0) == WAIT_TIMEOUT) {
                    staged = !stagedFile(folder.path, child.dwProcessId).empty();
                }
                if (staged) {
                    EXPECT_NE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0), FALSE) << GetLastError();
                }
            });
        ASSERT_TRUE(staged) << "the run ended before its staged file was seen\n" << outcome.errors;
        EXPECT_EQ(outcome.status, 130u) << outcome.errors;
        EXPECT_NE(outcome.errors.find("interrupted"), std::string::npos) << outcome.errors;
        EXPECT_EQ(stagedFile(folder.path, process), "");
        if (test.written != "site") {
            EXPECT_FALSE(fs::exists(utf8Path(folder.path + "/" + test.written)));
        }
        fs::remove_all(utf8Path(folder.path + "/" + test.written));
    }
}

// Ctrl-C while the importer reads its GEDCOM file (a pipe of this test that gives it the start
// of a file and then nothing more): it ends, and no database folder, whole or part, is made.
TEST(WindowsToolFaults, InterruptWhileTheImporterReadsMakesNoDatabase) {
    if (ranInOwnConsole()) {
        return;
    }
    SetConsoleCtrlHandler(keepRunning, TRUE);
    const TemporaryDirectory folder;
    const std::string pipeName =
        "\\\\.\\pipe\\kinfolio-import-" + std::to_string(GetCurrentProcessId());
    const HANDLE pipe =
        CreateNamedPipeW(wide(pipeName).c_str(), PIPE_ACCESS_OUTBOUND | FILE_FLAG_OVERLAPPED,
                         PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 0, 0, nullptr);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    bool reading = false;
    const ToolOutcome outcome = runTool(
        "kinfolio-import", {pipeName, "imported"}, folder.path,
        [&](const PROCESS_INFORMATION& child) {
            OVERLAPPED connection{};
            connection.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
            if (ConnectNamedPipe(pipe, &connection) != 0 ||
                GetLastError() == ERROR_PIPE_CONNECTED) {
                reading = true;
            } else if (GetLastError() == ERROR_IO_PENDING) {
                const HANDLE either[] = {connection.hEvent, child.hProcess};
                reading = WaitForMultipleObjects(2, either, FALSE, INFINITE) == WAIT_OBJECT_0;
            }
            const std::string head = "0 HEAD\r\n1 CHAR UTF-8\r\n0 @I1@ INDI\r\n";
            DWORD wrote = 0;
            OVERLAPPED write{};
            write.hEvent = connection.hEvent;
            if (reading && (WriteFile(pipe, head.data(), static_cast<DWORD>(head.size()), &wrote,
                                      &write) != 0 ||
                            GetLastError() == ERROR_IO_PENDING)) {
                GetOverlappedResult(pipe, &write, &wrote, TRUE);
                EXPECT_NE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0), FALSE) << GetLastError();
            }
            CloseHandle(connection.hEvent);
        });
    CloseHandle(pipe);
    ASSERT_TRUE(reading) << outcome.errors;
    // Ended by the system's own handling of the interrupt, before the importer takes it over to
    // write the folder: no word of its own, and the status the system gives (STATUS_CONTROL_C_EXIT
    // on Windows; wine gives 0).
    EXPECT_EQ(outcome.errors, "") << outcome.status;
    for (const fs::directory_entry& entry : fs::directory_iterator(utf8Path(folder.path))) {
        EXPECT_EQ(entry.path().filename(), "errors.bytes") << "left: " << entry.path().string();
    }
}

// Ended from outside (as the task manager ends a program) while its output is staged: the
// system removes the staged file with the program, and the output is not there.
TEST(WindowsToolFaults, ProgramEndedFromOutsideLeavesNoStagedFile) {
    const TemporaryDirectory folder;
    fs::create_directory(utf8Path(folder.path + "/large"));
    writeDatabaseFiles(folder.path + "/large/", buildDatabaseImage(generatedFamilyDatabase(32767)));
    for (const ReaderCase& test : {readerCases[0], readerCases[1]}) {
        SCOPED_TRACE(test.tool);
        bool staged = false;
        DWORD process = 0;
        const ToolOutcome outcome =
            runTool(test.tool, withFolder(test.arguments, "large"), folder.path,
                    [&](const PROCESS_INFORMATION& child) {
                        process = child.dwProcessId;
                        while (!staged && WaitForSingleObject(child.hProcess, 0) == WAIT_TIMEOUT) {
                            staged = !stagedFile(folder.path, child.dwProcessId).empty();
                        }
                        if (staged) {
                            SuspendThread(child.hThread);
                            TerminateProcess(child.hProcess, 1);
                        }
                    });
        ASSERT_TRUE(staged) << "the run ended before its staged file was seen\n" << outcome.errors;
        EXPECT_EQ(outcome.status, 1u) << outcome.errors;
        EXPECT_EQ(stagedFile(folder.path, process), "");
        EXPECT_FALSE(fs::exists(utf8Path(folder.path + "/" + test.written)));
    }
}

}  // namespace
}  // namespace kinfolio
