/*
 * Tells whether standard error goes to a terminal rather than a file or pipe.
 */
#include <unistd.h>

#include "platform/standard_error.h"

namespace kinfolio {

bool standardErrorIsTerminal() {
    return ::isatty(STDERR_FILENO) == 1;
}

}  // namespace kinfolio
