#include "ui/key_codes.h"

#include <array>

#include "base/code_page_437.h"

namespace kinfolio {

namespace {

// PC scan codes of F1 to F12, by modifier in the order of KeyModifier.
constexpr std::array<std::array<int, 12>, 4> functionScanCodes = {{
    {59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 133, 134},
    {84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 135, 136},
    {94, 95, 96, 97, 98, 99, 100, 101, 102, 103, 137, 138},
    {104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 139, 140},
}};

}  // namespace

int functionKeyCode(int number, KeyModifier modifier) {
    if (number < 1 || number > 12) {
        return 0;
    }
    return 256 * functionScanCodes[static_cast<size_t>(modifier)][static_cast<size_t>(number - 1)];
}

int keyCodeForCharacter(char32_t character) {
    if (character == 0) {
        return 0;  // Ctrl-Space: the PC gave it no character
    }
    if (character == '\n') {
        return keyEnter;
    }
    if (character == 127) {
        return keyBackspace;
    }
    if (character < 127) {
        return static_cast<int>(character);
    }
    const int byte = unicodeToCp437(character);
    return byte < 0 ? 0 : byte;
}

}  // namespace kinfolio
