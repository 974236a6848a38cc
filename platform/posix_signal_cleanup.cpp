// The interrupt handlers on POSIX systems: unlink(2), rmdir(2), write(2) and _exit(2), all safe
// in a handler.

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "platform/signal_cleanup.h"
#include "platform/signal_cleanup_table.h"

namespace kinfolio {

namespace {

void removePath(const char* path) {
    if (::unlink(path) != 0 && (errno == EISDIR || errno == EPERM)) {
        ::rmdir(path);
    }
}

extern "C" void endOnSignal(int signal) {
    forEachStagedPath(removePath);
    const std::string_view message = messageKept();
    size_t done = 0;
    while (done < message.size()) {
        const ssize_t wrote = ::write(STDERR_FILENO, message.data() + done, message.size() - done);
        if (wrote <= 0 && errno != EINTR) {
            break;
        }
        done += wrote > 0 ? static_cast<size_t>(wrote) : 0;
    }
    ::_exit(128 + signal);
}

}  // namespace

void removeStagedOnSignals(std::string_view message) {
    keepSignalMessage(message);
    struct sigaction action {};
    action.sa_handler = endOnSignal;
    ::sigfillset(&action.sa_mask);  // one handler at a time, whatever comes after the first
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        ::sigaction(signal, &action, nullptr);
    }
}

}  // namespace kinfolio
