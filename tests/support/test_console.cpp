#include "tests/support/test_console.h"

namespace kinfolio {

int TestConsole::pollKey() {
    if (script.empty()) {
        return 0;
    }
    return nextKey();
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
