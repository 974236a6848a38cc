// The interrupt handlers on Windows: a console control handler, which the system calls on its
// own thread for Ctrl-C and Ctrl-Break, the closing of the console window, log-off and shutdown.
// The staged files are opened shared for deletion (windows_output_file.cpp), so that they can be
// removed while the program's own thread still writes them: the system removes each when its
// last handle closes, which is at the end of the program here.

#include <io.h>
#include <windows.h>

#include <csignal>
#include <string_view>

#include "platform/signal_cleanup.h"
#include "platform/signal_cleanup_table.h"
#include "platform/windows_files.h"

namespace kinfolio {

namespace {

void removePath(const char* path) {
    const std::wstring name = widePath(path);
    if (DeleteFileW(name.c_str()) == 0) {
        RemoveDirectoryW(name.c_str());
    }
}

BOOL WINAPI endOnConsoleEvent(DWORD event) {
    const int signal = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? SIGINT : SIGTERM;
    forEachStagedPath(removePath);
    const std::string_view message = messageKept();
    _write(2, message.data(), static_cast<unsigned>(message.size()));
    ExitProcess(static_cast<UINT>(128 + signal));
}

}  // namespace

void removeStagedOnSignals(std::string_view message) {
    keepSignalMessage(message);
    SetConsoleCtrlHandler(endOnConsoleEvent, TRUE);
}

}  // namespace kinfolio
