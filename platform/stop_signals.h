#pragma once
// The signals that ask a program to end: SIGINT (Ctrl-C), SIGTERM and SIGHUP (the terminal
// went away). A program that has a file or folder half made catches them, so that it can remove
// what it has not finished before it ends. On Windows Ctrl-C and Ctrl-Break count as SIGINT, the
// closing of the console window, log-off and shutdown as SIGTERM.

namespace kinfolio {

// From now on a stop signal does not end the program; it is only noted, for stopSignal.
void catchStopSignals();

// The first stop signal caught since catchStopSignals; 0 when none came.
int stopSignal();

// The exit status of a program that ends because of the signal: 128 and its number (130 for
// SIGINT, 143 for SIGTERM, 129 for SIGHUP), as the shell shows a program the signal ended.
int stopExitStatus(int signal);

}  // namespace kinfolio
