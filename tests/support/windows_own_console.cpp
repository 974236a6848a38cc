/*
 * Starts the current gtest test a second time in a child process and judges it by exit code and
 * report. Parent and child enter the same function; an environment variable, set only around the
 * start, tells them apart. The child's output goes to a temporary file, which the parent reads
 * after waiting for the child to end.
 */
#include "tests/support/windows_own_console.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>

#include "tests/support/temporary_directory.h"
#include "tests/support/test_helpers.h"

namespace kinfolio {

namespace {

constexpr const wchar_t* childMark = L"KINFOLIO_OWN_CONSOLE";
constexpr DWORD childTimeoutMilliseconds = 60000;

std::wstring widened(const std::string& text) {
    return std::wstring(text.begin(), text.end());
}

}  // namespace

bool ranInOwnConsole() {
    // With no buffer the call gives the size needed, 2 for "1" with its terminator, and 0 when the
    // variable is not set.
    if (GetEnvironmentVariableW(childMark, nullptr, 0) != 0) {
        return false;
    }
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string(test->test_suite_name()) + "." + test->name();

    const TemporaryDirectory folder;
    const std::string outputPath = folder.file("child-output.txt");
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const HANDLE output =
        CreateFileW(widened(outputPath).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    &inherited, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(output, INVALID_HANDLE_VALUE);

    wchar_t program[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    std::wstring commandLine =
        L"\"" + std::wstring(program) + L"\" --gtest_filter=" + widened(name);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nullptr;
    startup.hStdOutput = output;
    startup.hStdError = output;
    PROCESS_INFORMATION child{};
    SetEnvironmentVariableW(childMark, L"1");
    const BOOL started = CreateProcessW(program, commandLine.data(), nullptr, nullptr, TRUE,
                                        CREATE_NO_WINDOW, nullptr, nullptr, &startup, &child);
    // Cleared at once, or the next test in this process would take itself for the child.
    SetEnvironmentVariableW(childMark, nullptr);
    CloseHandle(output);
    EXPECT_NE(started, FALSE) << "the test could not be started in a console of its own";
    if (started == FALSE) {
        // True after a failed start too, so that the caller does not run the test body in the
        // parent.
        return true;
    }
    const DWORD waited = WaitForSingleObject(child.hProcess, childTimeoutMilliseconds);
    if (waited != WAIT_OBJECT_0) {
        TerminateProcess(child.hProcess, 99);
        // TerminateProcess only starts the ending; the wait lets the child be gone before its exit
        // code and output are read.
        WaitForSingleObject(child.hProcess, INFINITE);
    }
    DWORD exitCode = 99;
    GetExitCodeProcess(child.hProcess, &exitCode);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    const std::string report = readFileBytes(outputPath);
    EXPECT_EQ(waited, WAIT_OBJECT_0) << "the child did not end:\n" << report;
    EXPECT_EQ(exitCode, 0u) << report;
    // Exit code 0 is not enough: gtest also gives it when the filter matches no test or the test
    // is skipped.
    EXPECT_NE(report.find("[  PASSED  ] 1 test"), std::string::npos) << report;
    return true;
}

}  // namespace kinfolio
