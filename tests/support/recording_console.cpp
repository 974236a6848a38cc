/*
 * Copies the screen before it looks at the script, so a wait that ends in a signal or an exhausted
 * script is in waits too.
 */
#include "tests/support/recording_console.h"

namespace kinfolio {

int RecordingConsole::nextKey() {
    waits.push_back(screen);
    if (!script.empty() && script.front() < 0) {
        // An entry of -2 raises signal 2.
        const int signalNumber = -script.front();
        script.pop_front();
        throw ProgramInterrupted{signalNumber};
    }
    return TestConsole::nextKey();
}

std::vector<std::string> rowAtEveryWait(const RecordingConsole& console, int row) {
    std::vector<std::string> rows;
    for (const ScreenModel& screen : console.waits) {
        rows.push_back(rowText(screen, row));
    }
    return rows;
}

}  // namespace kinfolio
