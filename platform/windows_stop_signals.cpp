// The stop signals on Windows: Ctrl-C and Ctrl-Break are noted as SIGINT, the closing of the
// console window, log-off and shutdown as SIGTERM, through a console control handler. For a
// closing window the handler waits a little, within the few seconds Windows gives, so that the
// program can remove what it has not finished before the system ends it.

#include <windows.h>

#include <atomic>
#include <csignal>

#include "platform/stop_signals.h"

namespace kinfolio {

namespace {

std::atomic<int> caught{0};

BOOL WINAPI noteStop(DWORD event) {
    int expected = 0;
    const int signal = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? SIGINT : SIGTERM;
    caught.compare_exchange_strong(expected, signal);
    if (signal == SIGTERM) {
        Sleep(2000);
    }
    return TRUE;
}

}  // namespace

void catchStopSignals() {
    SetConsoleCtrlHandler(noteStop, TRUE);
}

int stopSignal() {
    return caught.load();
}

int stopExitStatus(int signal) {
    return 128 + signal;
}

}  // namespace kinfolio
