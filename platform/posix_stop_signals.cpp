// The stop signals on POSIX systems: sigaction, and a flag the handler sets.

#include <signal.h>

#include <csignal>
#include <initializer_list>

#include "platform/stop_signals.h"

namespace kinfolio {

namespace {

volatile std::sig_atomic_t caughtSignal = 0;

extern "C" void noteStopSignal(int signal) {
    if (caughtSignal == 0) {
        caughtSignal = signal;
    }
}

}  // namespace

void catchStopSignals() {
    // No SA_RESTART: a read or write that waits is cut short, so the program sees the signal.
    struct sigaction action {};
    action.sa_handler = noteStopSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        ::sigaction(signal, &action, nullptr);
    }
}

int stopSignal() {
    return caughtSignal;
}

int stopExitStatus(int signal) {
    return 128 + signal;
}

}  // namespace kinfolio
