/*
 * Keeps printed bytes in memory and can fail chosen writes.
 */
#include "app/program_error.h"
#include "platform/printer.h"

namespace kinfolio {

void MemoryPrinter::write(std::string_view bytes) {
    writes.emplace_back(bytes);
    if (!failures.empty()) {
        const int code = failures.front();
        failures.erase(failures.begin());
        // Codes 0 then 57 let one write through and fail the next.
        if (code != 0) {
            raiseError(code);
        }
    }
    stream.append(bytes);
}

}  // namespace kinfolio
