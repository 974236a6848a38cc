/*
 * Logs each write before it looks at failures, so a write that raises is kept in writes but adds
 * nothing to stream.
 */
#include "tests/support/memory_printer.h"

#include "base/program_error.h"

namespace kinfolio {

void MemoryPrinter::write(std::string_view bytes) {
    writes.emplace_back(bytes);
    if (!failures.empty()) {
        const std::optional<ErrorCode> code = failures.front();
        failures.erase(failures.begin());
        if (code) {
            raiseError(*code);
        }
    }
    stream.append(bytes);
}

}  // namespace kinfolio
