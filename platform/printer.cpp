/*
 * Turns the word in the KINFOLIO_PRINT environment variable into a job format.
 */
#include "platform/printer.h"

#include <cstdlib>
#include <string_view>

namespace kinfolio {

// An unset variable and an empty one both give an empty view. The view points into the
// environment, so it must not outlive a change to the variable.
std::string_view jobKindAskedByUser() {
    const char* asked = std::getenv("KINFOLIO_PRINT");
    return asked == nullptr ? std::string_view() : std::string_view(asked);
}

std::optional<JobFormat> jobFormatAskedByUser() {
    const std::string_view word = jobKindAskedByUser();
    if (word == "raw") {
        return JobFormat::raw;
    }
    if (word == "pdf") {
        return JobFormat::pdf;
    }
    // The match is exact, so "PDF" in capitals ends here just like an unset variable.
    return std::nullopt;
}

}  // namespace kinfolio
