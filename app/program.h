#pragma once
// The program's entry: the command line, then the main flow over the terminal.

namespace kinfolio {

// Runs Kinfolio as `kinfolio [--help] [--version] [DIR]` (app/command_line.h); gives the exit
// status of the program.
int runKinfolio(int argc, const char* const* argv);

}  // namespace kinfolio
