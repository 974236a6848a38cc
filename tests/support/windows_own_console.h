#pragma once
// Console tests on Windows run in a child process with a console of its own: the test binary
// started again with CREATE_NO_WINDOW, which gives the child a new console that shows no
// window, and with only the one test. Keys are put into that console with WriteConsoleInputW,
// and what it shows is read back with ReadConsoleOutputW.
//
//     TEST(Suite, Name) {
//         if (ranInOwnConsole()) {
//             return;  // the parent: the child ran the test and passed
//         }
//         ... the test, in the child ...
//     }

namespace kinfolio {

// In the test process: runs the current test in a child with its own console, expects it to
// pass (reporting its output when it does not) and gives true. In the child: gives false.
bool ranInOwnConsole();

}  // namespace kinfolio
