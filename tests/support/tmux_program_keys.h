#pragma once
// The keys a user types through the program's menus, for the tests of the program on a real
// terminal: the Linux build and kinfolio.exe under wine go through the same screens with the same
// keys. Each step waits for the screen it answers, so a wrong screen fails at once with what the
// terminal showed; call them inside ASSERT_NO_FATAL_FAILURE.

#include <chrono>
#include <string>
#include <string_view>

#include "tests/support/tmux_session.h"

namespace kinfolio {

// The title screen with the location menu over it: "4.  Other", the folder typed at the location
// prompt, then "2.  Without compressed print" ("1.  With compressed print" when compressedPrint).
// The identify menu comes next. firstScreen bounds the wait for the program's first screen.
void openTypedLocation(TmuxSession& session, const std::string& folder,
                       std::chrono::milliseconds firstScreen = tmuxDefaultTimeout,
                       bool compressedPrint = false);

// From the identify menu: "1.  Know RIN" and RIN 1, up to "Is this the individual?".
void askForRin1(TmuxSession& session);

// RIN 1 asked for, shown with its surname on the search form, and confirmed: the output menu.
void confirmRin1(TmuxSession& session, std::string_view surname);

// From the output menu: "3.  File", typedName at the file prompt, the notes taken; the worksheet
// is written with "Writing to file: " and shownName in 14 on 4, and Enter at its "Hit <Enter>"
// leads back to the identify menu.
void writeWorksheetFile(TmuxSession& session, std::string_view typedName,
                        std::string_view shownName);

// From the identify menu: "0.  Return to System", exit status 0 and the terminal's modes as the
// program found them.
void returnToSystem(TmuxSession& session, std::chrono::milliseconds exit = tmuxDefaultTimeout);

}  // namespace kinfolio
