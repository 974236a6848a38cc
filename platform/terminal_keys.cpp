#include "platform/terminal_keys.h"

#include <array>
#include <utility>

#define NCURSES_NOMACROS
#define NCURSES_WIDECHAR 1
#include <curses.h>

#include "base/code_page_437.h"
#include "ui/key_codes.h"

namespace kinfolio {

namespace {

// Keys curses names, with the PC code of the same key. The keypad's own keys (A1 top left,
// C3 bottom right, ...) count as the keys printed on them with Num Lock off.
constexpr std::array<std::pair<int, int>, 20> namedKeys = {{
    {KEY_UP, keyUp},
    {KEY_DOWN, keyDown},
    {KEY_LEFT, keyLeft},
    {KEY_RIGHT, keyRight},
    {KEY_HOME, keyHome},
    {KEY_A1, keyHome},
    {KEY_END, keyEnd},
    {KEY_C1, keyEnd},
    {KEY_PPAGE, keyPageUp},
    {KEY_A3, keyPageUp},
    {KEY_NPAGE, keyPageDown},
    {KEY_C3, keyPageDown},
    {KEY_IC, keyInsert},
    {KEY_DC, keyDelete},
    {KEY_BTAB, keyShiftTab},
    {KEY_ENTER, keyEnter},
    {KEY_BACKSPACE, keyBackspace},
    {KEY_B2, 0},  // keypad 5: no code on the PC
    {KEY_RESIZE, 0},
    {KEY_MOUSE, 0},
}};

// PC scan codes of F1 to F12, plain and with Shift, Ctrl and Alt. Curses numbers these forms
// KEY_F(1) to KEY_F(12), KEY_F(13) to KEY_F(24), KEY_F(25) to KEY_F(36) and KEY_F(49) to
// KEY_F(60) (KEY_F(37) to KEY_F(48) are Ctrl-Shift, which the PC did not tell apart from Ctrl).
struct FunctionKeyBlock {
    int firstCursesNumber;
    std::array<int, 12> scanCodes;
};
constexpr std::array<FunctionKeyBlock, 5> functionKeyBlocks = {{
    {1, {59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 133, 134}},
    {13, {84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 135, 136}},
    {25, {94, 95, 96, 97, 98, 99, 100, 101, 102, 103, 137, 138}},
    {37, {94, 95, 96, 97, 98, 99, 100, 101, 102, 103, 137, 138}},
    {49, {104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 139, 140}},
}};

// Sequences that terminals send and their descriptions often leave out or give otherwise, with
// the key code each stands for: the numeric keypad in application mode (which curses switches
// on together with the cursor keys), and the cursor keys as the common terminals send them in
// either mode (inside tmux under another terminal's name, Home and End would come raw).
struct KnownSequence {
    const char* sequence;
    int code;
};
constexpr std::array<KnownSequence, 38> knownSequences = {{
    {"\033Op", '0'},        {"\033Oq", '1'},          {"\033Or", '2'},
    {"\033Os", '3'},        {"\033Ot", '4'},          {"\033Ou", '5'},
    {"\033Ov", '6'},        {"\033Ow", '7'},          {"\033Ox", '8'},
    {"\033Oy", '9'},        {"\033Oj", '*'},          {"\033Ok", '+'},
    {"\033Ol", ','},        {"\033Om", '-'},          {"\033On", '.'},
    {"\033Oo", '/'},        {"\033OX", '='},          {"\033OM", keyEnter},
    {"\033[A", keyUp},      {"\033OA", keyUp},        {"\033[B", keyDown},
    {"\033OB", keyDown},    {"\033[C", keyRight},     {"\033OC", keyRight},
    {"\033[D", keyLeft},    {"\033OD", keyLeft},      {"\033[H", keyHome},
    {"\033OH", keyHome},    {"\033[1~", keyHome},     {"\033[7~", keyHome},
    {"\033[F", keyEnd},     {"\033OF", keyEnd},       {"\033[4~", keyEnd},
    {"\033[8~", keyEnd},    {"\033[2~", keyInsert},   {"\033[3~", keyDelete},
    {"\033[5~", keyPageUp}, {"\033[6~", keyPageDown},
}};

// Curses key numbers of the sequences defined here, above all of its own.
constexpr int firstDefinedKey = KEY_MAX + 1;

}  // namespace

void defineKnownSequences() {
    for (size_t i = 0; i < knownSequences.size(); ++i) {
        if (key_defined(knownSequences[i].sequence) == 0) {
            define_key(knownSequences[i].sequence, firstDefinedKey + static_cast<int>(i));
        }
    }
}

int keyCodeForNamedKey(int cursesKey) {
    const int definedIndex = cursesKey - firstDefinedKey;
    if (definedIndex >= 0 && definedIndex < static_cast<int>(knownSequences.size())) {
        return knownSequences[static_cast<size_t>(definedIndex)].code;
    }
    for (const auto& [name, code] : namedKeys) {
        if (name == cursesKey) {
            return code;
        }
    }
    for (const FunctionKeyBlock& block : functionKeyBlocks) {
        const int index = cursesKey - KEY_F(block.firstCursesNumber);
        if (index >= 0 && index < 12) {
            return 256 * block.scanCodes[static_cast<size_t>(index)];
        }
    }
    return 0;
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
