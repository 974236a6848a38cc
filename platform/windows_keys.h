#pragma once
// Keys of the Win32 console as the program's key codes (ui/key_codes.h).
//
// A key comes from ReadConsoleInputW with its virtual-key code, the Unicode character it typed
// and the state of Shift, Ctrl and Alt. Named keys go by their virtual-key code: F1 to F12 with
// their Shift, Ctrl and Alt forms get their PC codes, the cursor block and Insert and Delete
// their extended codes, Shift-Tab 3840; Backspace, Tab, Enter and Escape are 8, 9, 13 and 27.
// A typed character becomes its code page 437 byte (é is 130); one that code page 437 has no
// byte for is dropped. Alt with a character key gives the PC's extended code of that key (its
// scan code), Ctrl with Alt (AltGr) the character it types. Ctrl and Alt with cursor keys, keys
// that type nothing (Shift, Ctrl, Num Lock, keypad 5) and key releases give 0: dropped.

#include <cstdint>

namespace kinfolio {

struct ConsoleKey {
    bool pressed = true;
    uint16_t virtualKey = 0;
    uint16_t scanCode = 0;
    char32_t character = 0;  // the UTF-16 unit the key typed, 0 for none
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

int keyCodeForConsoleKey(const ConsoleKey& key);

}  // namespace kinfolio
