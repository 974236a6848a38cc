/*
 * Strips outer blanks and one sign, then builds the number digit by digit, stopping at the first
 * misfit.
 */
#include "app/rin_entry.h"

#include <limits>

namespace kinfolio {

std::optional<int32_t> parseRinEntry(std::string_view entry) {
    const size_t first = entry.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return 0;
    }
    entry = entry.substr(first, entry.find_last_not_of(' ') - first + 1);
    bool negative = false;
    if (entry.front() == '+' || entry.front() == '-') {
        negative = entry.front() == '-';
        entry.remove_prefix(1);
    }
    // A sign alone, such as "+", must not pass as 0.
    if (entry.empty()) {
        return std::nullopt;
    }
    // Accumulated as a negative value so that the lowest 32-bit number fits too.
    int64_t value = 0;
    constexpr int64_t lowest = std::numeric_limits<int32_t>::min();
    for (const char digit : entry) {
        if (digit < '0' || digit > '9') {
            return std::nullopt;
        }
        value = value * 10 - (digit - '0');
        // Checked at each digit, so a long entry cannot overflow the 64-bit value.
        if (value < lowest) {
            return std::nullopt;
        }
    }
    if (!negative) {
        value = -value;
        // "2147483648" passes the loop as the lowest value, but negated it is one too high.
        if (value > std::numeric_limits<int32_t>::max()) {
            return std::nullopt;
        }
    }
    return static_cast<int32_t>(value);
}

}  // namespace kinfolio
