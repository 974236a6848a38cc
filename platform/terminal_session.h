#pragma once
// The process-wide side of the terminal console: curses started and ended once, the locale,
// and the signal handlers and exit hooks that give the terminal back on every way out.
//
// A signal handler, an atexit hook and a std::terminate hook reach no object, so this is the one
// place where the terminal keeps state of the process: the curses screen in use, the terminal
// modes of before, and the signal that asked the program to end. Only the terminal console
// calls these.

namespace kinfolio {

// Starts curses on standard input and output: a UTF-8 locale (C.UTF-8 for the process where the
// environment's is not UTF-8), raw keys (Ctrl-C arrives as a byte), keypad keys, no echo, the
// short escape delay, and handlers for SIGINT, SIGTERM and SIGHUP that only record the signal.
// Throws TerminalUnavailable when standard input or output is no terminal, curses does not know
// the terminal, or a session is already running.
void startTerminalSession();

// Ends curses, puts back the signal handlers of before; the terminal leaves the program's
// screen with its cursor shown and its modes as they were. Safe to call more than once and when
// no session runs.
void endTerminalSession();

// Gives the cursor the shape of the PC's, a blinking block or underline, where the terminal
// says how (its Ss sequence); the terminal's own shape comes back when the session ends. Most
// terminals ignore the shape that curs_set asks for and only show or hide the cursor. Sent with
// the next refresh.
void setTerminalCursorStyle(bool block);

// Mouse reporting of presses, releases and the wheel on or off (curses sends the terminal's own
// sequences, SGR 1006 where its description has them). Off when the session ends.
void setTerminalMouseReporting(bool on);

bool terminalSessionActive();

// The signal that asked the program to end, 0 while none did. It stays recorded, so every later
// wait for a key ends the same way.
int pendingInterruption();
// Records an interruption that came as a key (Ctrl-C in raw mode) as if SIGINT had come.
void recordInterruption(int signalNumber);

}  // namespace kinfolio
