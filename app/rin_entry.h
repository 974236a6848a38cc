#pragma once
// The number typed at the "Which RIN" prompt.

#include <cstdint>
#include <optional>
#include <string_view>

namespace kinfolio {

// One whole number: blanks around it allowed, an optional sign, decimal digits. An empty or
// blank entry counts as 0. Anything else (letters, a fraction, two values separated by a comma,
// a value beyond 32 bits) is no number: nullopt, and the user is asked to type it again.
std::optional<int32_t> parseRinEntry(std::string_view entry);

}  // namespace kinfolio
