// The interrupt handlers on Windows: a console control handler, which the system calls on a
// thread of its own for Ctrl-C and Ctrl-Break, the closing of the console window, log-off and
// shutdown, whatever the program's own threads are doing then. So it takes no memory and no lock
// that they could hold: the names are made in buffers of its own, the message goes straight to
// the standard error handle, and the process ends at once, without the C runtime's ending. The
// staged files are opened shared for deletion (windows_output_file.cpp), so that each is removed
// while the program still has it open: the system removes it when its last handle closes, as the
// process ends.

#include <windows.h>

#include <atomic>
#include <csignal>
#include <cwchar>
#include <string_view>

#include "platform/signal_cleanup.h"
#include "platform/signal_cleanup_table.h"
#include "platform/windows_files.h"

namespace kinfolio {

namespace {

// The longest name the wide calls take, and the long form's "\\?\" in front of it.
constexpr DWORD longestName = 32768;
constexpr std::wstring_view longForm = L"\\\\?\\";
wchar_t givenName[longestName];
wchar_t fullName[longForm.size() + longestName];

// Staged files being made, and whether an interrupt is being handled.
std::atomic<int> making{0};
std::atomic<bool> stopping{false};

void removePath(const char* path) {
    if (MultiByteToWideChar(CP_UTF8, 0, path, -1, givenName, static_cast<int>(longestName)) == 0) {
        return;
    }
    // The full path in the long form, which holds a name of any length; a network name as given.
    std::wmemcpy(fullName, longForm.data(), longForm.size());
    const DWORD length =
        GetFullPathNameW(givenName, longestName, fullName + longForm.size(), nullptr);
    const bool full = length > 0 && length < longestName && fullName[longForm.size()] != L'\\';
    const wchar_t* name = full ? fullName : givenName;
    if (DeleteFileW(name) == 0) {
        RemoveDirectoryW(name);
    }
}

BOOL WINAPI endOnConsoleEvent(DWORD event) {
    const int signal = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? SIGINT : SIGTERM;
    stopping.store(true);
    while (making.load() != 0) {
        Sleep(0);
    }
    forEachStagedPath(removePath);
    const std::string_view message = messageKept();
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), message.data(), static_cast<DWORD>(message.size()),
              &written, nullptr);
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(128 + signal));
    return TRUE;
}

}  // namespace

void beginStagedFileMaking() {
    making.fetch_add(1);
    if (stopping.load()) {
        making.fetch_sub(1);
        Sleep(INFINITE);
    }
}

void endStagedFileMaking() {
    making.fetch_sub(1);
}

void removeStagedOnSignals(std::string_view message) {
    keepSignalMessage(message);
    SetConsoleCtrlHandler(endOnConsoleEvent, TRUE);
}

}  // namespace kinfolio
