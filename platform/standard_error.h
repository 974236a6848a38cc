#pragma once
// Standard error as the tools draw on it.

namespace kinfolio {

// Whether standard error is a terminal or console window that takes the line sequences the
// tools draw their progress with ("\r" and erase to the end of the line, ESC [ K). On Windows
// the console is asked to take them (virtual terminal processing); a console that cannot counts
// as none, so nothing is drawn there.
bool standardErrorIsTerminal();

}  // namespace kinfolio
