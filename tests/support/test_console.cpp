#include "tests/support/test_console.h"

#include <csignal>

namespace kinfolio {

int TestConsole::pollKey() {
    if (script.empty()) {
        return 0;
    }
    return nextKey();
}

void TestConsole::keepResponsive() {
    ++workSteps;
    if (interruptAtWorkStep != 0 && workSteps >= interruptAtWorkStep) {
        throw ProgramInterrupted{SIGINT};
    }
}

int TestConsole::nextKey() {
    if (script.empty()) {
        throw KeyScriptExhausted();
    }
    const int key = script.front();
    script.pop_front();
    ++keysRead;
    return key;
}

}  // namespace kinfolio
