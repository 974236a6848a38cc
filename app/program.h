#pragma once
// The program's entry: the main flow over a console.

namespace kinfolio {

// Runs Kinfolio on the real terminal; gives the exit status of the program.
int runOnTerminal();

}  // namespace kinfolio
