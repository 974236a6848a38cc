// The interrupt handlers on Windows: Ctrl-C and SIGTERM, through the C runtime's signal().

#include <io.h>
#include <windows.h>

#include <csignal>
#include <cstdlib>
#include <string_view>

#include "platform/signal_cleanup.h"
#include "platform/signal_cleanup_table.h"

namespace kinfolio {

namespace {

void removePath(const char* path) {
    if (DeleteFileA(path) == 0) {
        RemoveDirectoryA(path);
    }
}

extern "C" void endOnSignal(int signal) {
    forEachStagedPath(removePath);
    const std::string_view message = messageKept();
    _write(2, message.data(), static_cast<unsigned>(message.size()));
    std::_Exit(128 + signal);
}

}  // namespace

void removeStagedOnSignals(std::string_view message) {
    keepSignalMessage(message);
    std::signal(SIGINT, endOnSignal);
    std::signal(SIGTERM, endOnSignal);
}

}  // namespace kinfolio
