#pragma once
// Colours of the 16-colour text screen, by their DOS numbers.

namespace kinfolio {

// A foreground colour (0 to 15) and a background colour (0 to 7).
struct ColourPair {
    int foreground = 7;
    int background = 0;
    friend bool operator==(const ColourPair&, const ColourPair&) = default;
};

}  // namespace kinfolio
