/*
 * Tells whether standard error is a console that handles escape sequences, switching that handling
 * on in the console's mode where it is off.
 */
#include <windows.h>

#include "platform/standard_error.h"

namespace kinfolio {

bool standardErrorIsTerminal() {
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    if (error == INVALID_HANDLE_VALUE || error == nullptr || GetConsoleMode(error, &mode) == 0) {
        return false;
    }
    return (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0 ||
           SetConsoleMode(error, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

}  // namespace kinfolio
