#pragma once
// The test console: the same screen model as the terminal, keys from a script.
//
// A test that runs out of keys fails at once: nextKey throws KeyScriptExhausted instead of
// waiting for ever. A test can also stop long work as a user would: keepResponsive throws
// ProgramInterrupted (SIGINT) at its interruptAtWorkStep-th call.

#include <deque>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "ui/console.h"
#include "ui/key_codes.h"

namespace kinfolio {

struct KeyScriptExhausted : std::runtime_error {
    KeyScriptExhausted()
        : std::runtime_error("the key script ran out: the program waited for a key") {}
};

class TestConsole : public Console {
  public:
    TestConsole() = default;
    explicit TestConsole(std::vector<int> keys) { addKeys(keys); }

    // Queues key codes, or the bytes of a text as ordinary keys ("\r" is Enter).
    void addKeys(const std::vector<int>& keys) {
        script.insert(script.end(), keys.begin(), keys.end());
    }
    void type(std::string_view text) {
        for (char byte : text) {
            script.push_back(static_cast<unsigned char>(byte));
        }
    }
    // Queues a mouse action; as on the terminal, it is dropped when it comes while mouse
    // reporting is off.
    void addMouse(MouseEvent event) {
        script.push_back(keyMouse);
        mouseScript.push_back(event);
    }

    int nextKey() override;
    void beep() override { ++beeps; }
    void present() override { ++presents; }
    void keepResponsive() override;

    std::deque<int> script;
    std::deque<MouseEvent> mouseScript;  // the actions of the keyMouse entries of script
    int beeps = 0;
    int presents = 0;
    int keysRead = 0;
    long workSteps = 0;            // calls of keepResponsive
    long interruptAtWorkStep = 0;  // 0: never
};

}  // namespace kinfolio
