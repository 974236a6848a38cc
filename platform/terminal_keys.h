#pragma once
// Terminal keys as the program's key codes: the character code (1 to 255) of an ordinary key,
// or 256 times the PC scan code of an extended key (ui/key_codes.h).

#include "ui/key_codes.h"

namespace kinfolio {

// Teaches curses the key sequences that terminal descriptions often leave out or give
// otherwise: the numeric keypad in application mode (ESC O and a letter; else a number typed on
// the keypad would come as Escape and two letters), which becomes the characters printed on its
// keys and Enter, and the cursor, Home, End, Ins, Del, PgUp and PgDn keys as the common
// terminals send them. Sequences the terminal's description has keep their meaning. Needs a
// running curses screen.
void defineKnownSequences();

// The key code of a key that curses reports by name (KEY_UP, KEY_F(1), ...); 0 for keys the PC
// keyboard had no code for, which the console drops. F4 to F12 and the Shift, Ctrl and Alt
// forms of F1 to F12 keep their PC codes although the program binds none of them.
int keyCodeForNamedKey(int cursesKey);

}  // namespace kinfolio
