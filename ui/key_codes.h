#pragma once
// Key codes: the character code (1 to 255) of an ordinary key, or 256 times the scan code of an
// extended key, exactly as the PC keyboard reports them. 0 means no key.

namespace kinfolio {

enum KeyCode : int {
    keyNone = 0,
    keyBackspace = 8,
    keyTab = 9,
    keyEnter = 13,
    keyEscape = 27,
    keyShiftTab = 3840,
    keyF1 = 15104,
    keyF2 = 15360,
    keyF3 = 15616,
    keyHome = 18176,
    keyUp = 18432,
    keyPageUp = 18688,
    keyLeft = 19200,
    keyRight = 19712,
    keyEnd = 20224,
    keyDown = 20480,
    keyPageDown = 20736,
    keyInsert = 20992,
    keyDelete = 21248,
    // Not a key of the PC: a mouse action in a menu (Console::mouse holds it). It lies beyond
    // the 16 bits of the PC's codes, so nothing that waits for a key takes it for one.
    keyMouse = 0x10000,
};

// Y/N answers and selection characters: only a to z become capitals.
inline int upperKey(int key) {
    return (key >= 'a' && key <= 'z') ? key - 32 : key;
}

// The PC key code of F1 to F12 (number 1 to 12), plain or with Shift, Ctrl or Alt; 0 for other
// numbers. The program binds only F1 to F3 but knows the others, to beep at them as the PC did.
enum class KeyModifier { none, shift, ctrl, alt };
int functionKeyCode(int number, KeyModifier modifier);

// The key code of a typed character: code page 437 for the characters it holds (é is 130),
// Delete (127) as Backspace, a line feed as Enter, other control characters as themselves; 0
// for characters code page 437 has no byte for (dropped). Ctrl-C (3) is not a key: a console
// takes it as an interruption before asking this.
int keyCodeForCharacter(char32_t character);

}  // namespace kinfolio
