/*
 * Feeds scripted keys to the program, with mouse data in a second queue that must hold one action
 * for each keyMouse entry.
 */
#include "tests/support/test_console.h"

#include <csignal>

namespace kinfolio {

void TestConsole::keepResponsive() {
    ++workSteps;
    if (interruptAtWorkStep != 0 && workSteps >= interruptAtWorkStep) {
        throw ProgramInterrupted{SIGINT};
    }
}

int TestConsole::nextKey() {
    for (;;) {
        if (script.empty()) {
            throw KeyScriptExhausted();
        }
        const int key = script.front();
        script.pop_front();
        ++keysRead;
        if (key != keyMouse) {
            return key;
        }
        const MouseEvent event = mouseScript.front();
        mouseScript.pop_front();
        // A dropped action still counts in keysRead, and the loop goes on to the next key.
        if (mouseReported) {
            mouse = event;
            return key;
        }
    }
}

}  // namespace kinfolio
