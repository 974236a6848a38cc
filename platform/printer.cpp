/*
 * Compares the variable's value exactly, so "raw" counts but "RAW" gives nothing; it is read anew
 * at each call.
 */
#include "platform/printer.h"

#include <cstdlib>
#include <string_view>

namespace kinfolio {

std::optional<JobFormat> jobFormatAskedByUser() {
    const char* asked = std::getenv("KINFOLIO_PRINT");
    if (asked == nullptr) {
        return std::nullopt;
    }
    const std::string_view word(asked);
    if (word == "raw") {
        return JobFormat::raw;
    }
    if (word == "pdf") {
        return JobFormat::pdf;
    }
    return std::nullopt;
}

}  // namespace kinfolio
