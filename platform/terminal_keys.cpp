#include "platform/terminal_keys.h"

#include <array>
#include <utility>

#define NCURSES_NOMACROS
#define NCURSES_WIDECHAR 1
#include <curses.h>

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

// Curses numbers F1 to F12 as KEY_F(1) to KEY_F(12), with Shift KEY_F(13) to KEY_F(24), with
// Ctrl KEY_F(25) to KEY_F(36), Ctrl-Shift KEY_F(37) to KEY_F(48) (which the PC did not tell
// apart from Ctrl) and with Alt KEY_F(49) to KEY_F(60).
constexpr std::array<KeyModifier, 5> functionKeyBlocks = {
    KeyModifier::none, KeyModifier::shift, KeyModifier::ctrl, KeyModifier::ctrl, KeyModifier::alt};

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
    const int functionIndex = cursesKey - KEY_F(1);
    if (functionIndex >= 0 && functionIndex < 12 * static_cast<int>(functionKeyBlocks.size())) {
        return functionKeyCode(functionIndex % 12 + 1,
                               functionKeyBlocks[static_cast<size_t>(functionIndex / 12)]);
    }
    return 0;
}

}  // namespace kinfolio
