/*
 * Turns one console key event into a program key code, or 0 for none. The tests run in a fixed
 * order, function keys, cursor table, named keys, then the typed character, and the first that
 * matches decides.
 */
#include "platform/windows_keys.h"

#include <windows.h>

#include <array>
#include <utility>

#include "ui/key_codes.h"

namespace kinfolio {

namespace {

constexpr std::array<std::pair<uint16_t, int>, 10> cursorKeys = {{
    {VK_UP, keyUp},
    {VK_DOWN, keyDown},
    {VK_LEFT, keyLeft},
    {VK_RIGHT, keyRight},
    {VK_HOME, keyHome},
    {VK_END, keyEnd},
    {VK_PRIOR, keyPageUp},
    {VK_NEXT, keyPageDown},
    {VK_INSERT, keyInsert},
    {VK_DELETE, keyDelete},
}};

KeyModifier modifierOf(const ConsoleKey& key) {
    // Only one modifier counts for a function key, Alt before Ctrl before Shift: Ctrl-Alt-F1 is
    // taken as Alt-F1.
    if (key.alt) {
        return KeyModifier::alt;
    }
    if (key.ctrl) {
        return KeyModifier::ctrl;
    }
    return key.shift ? KeyModifier::shift : KeyModifier::none;
}

}  // namespace

int keyCodeForConsoleKey(const ConsoleKey& key) {
    if (!key.pressed) {
        return 0;
    }
    if (key.virtualKey >= VK_F1 && key.virtualKey <= VK_F12) {
        return functionKeyCode(key.virtualKey - VK_F1 + 1, modifierOf(key));
    }
    for (const auto& [virtualKey, code] : cursorKeys) {
        if (virtualKey == key.virtualKey) {
            return key.ctrl || key.alt ? 0 : code;
        }
    }
    switch (key.virtualKey) {
        case VK_TAB:
            return key.shift ? keyShiftTab : keyTab;
        case VK_BACK:
            return keyBackspace;
        case VK_RETURN:
            return keyEnter;
        case VK_ESCAPE:
            return keyEscape;
        default:
            break;
    }
    if (key.character == 0) {
        return 0;
    }
    // Ctrl must be up, so that AltGr, which arrives as Ctrl with Alt, falls through to its
    // character. Scan code 30 gives 256 * 30 = 7680.
    if (key.alt && !key.ctrl && key.scanCode != 0) {
        return 256 * key.scanCode;
    }
    return keyCodeForCharacter(key.character);
}

}  // namespace kinfolio
