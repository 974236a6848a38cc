/*
 * Feeds key codes to the field editor and compares the outcome at two levels. The table of cases
 * and the leaving-key test pass an EditorState through stepEditor with no console, so text,
 * cursor, mode and beeps are compared directly. The last test runs editField against a console
 * that is loaded with keys beforehand and keeps a snapshot for each wait, which covers the drawing
 * and the values handed back to the caller.
 */
#include "search/field_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/search_test_fixture.h"
#include "ui/key_codes.h"

namespace kinfolio {
namespace {

// Key codes for a text typed as ordinary keys.
std::vector<int> typed(std::string_view text) {
    std::vector<int> keys;
    for (char c : text) {
        // The cast keeps codes above 127 positive. Where char is signed, '\x81' would otherwise
        // become -127, and stepEditor would beep for it instead of storing it as code 129.
        keys.push_back(static_cast<unsigned char>(c));
    }
    return keys;
}

// Lets a case append special keys to typed text. The first list is taken by value, so it can be
// extended and returned without touching the caller's.
std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// start, width and keys are the input; the members after them are the state expected once the last
// key is handled. The expected text keeps the blanks that Backspace and Del append, because only a
// leaving key removes them.
struct EditorCase {
    const char* name;
    std::string start;
    size_t width;
    std::vector<int> keys;
    std::string text;
    size_t cursor;
    bool insertMode;
    int beeps;
};

// Example of the overwrite rule: with "AB", Ins and End put the cursor at 1, C replaces the B and
// moves it to 2, and D finds nothing there to overwrite. That gives "AC", cursor 2 and one beep.
const std::vector<EditorCase> editorCases = {
    {"typing into an empty field", "", 17, typed("SMITH"), "SMITH", 5, true, 0},
    {"insert inside the text", "SMTH", 17, {keyRight, keyRight, 'I'}, "SMITH", 3, true, 0},
    {"insert into a full field drops its last character",
     "ABCDEFGHIJKLMNOPQ",
     17,
     {keyHome, 'X'},
     "XABCDEFGHIJKLMNOP",
     1,
     true,
     0},
    {"typing after the seventeenth character beeps", "", 17, typed("ABCDEFGHIJKLMNOPQR"),
     "ABCDEFGHIJKLMNOPQ", 17, true, 1},
    {"overwrite replaces the character at the cursor",
     "SMYTH",
     17,
     {keyInsert, keyRight, keyRight, 'I'},
     "SMITH",
     3,
     false,
     0},
    {"overwrite after the last character stores nothing and beeps",
     "AB",
     17,
     {keyInsert, keyEnd, 'C', 'D'},
     "AC",
     2,
     false,
     1},
    {"overwrite in an empty field beeps until insert is back",
     "",
     17,
     {keyInsert, 'A', 'B', keyInsert, 'C'},
     "C",
     1,
     true,
     2},
    {"the Sex field takes one character", "", 1, typed("MF"), "M", 1, true, 1},
    {"Backspace at the start does nothing", "SMITH", 17, {keyBackspace}, "SMITH", 0, true, 0},
    {"Backspace closes up and keeps the length",
     "SMITXH",
     17,
     {keyEnd, keyRight, keyBackspace},
     "SMITH ",
     4,
     true,
     0},
    {"Backspace after typing", "", 17, typed("SMITX") + std::vector<int>{keyBackspace, 'H'},
     "SMITH ", 5, true, 0},
    {"Del closes up at the cursor",
     "SMIITH",
     17,
     {keyRight, keyRight, keyRight, keyDelete},
     "SMITH ",
     3,
     true,
     0},
    {"Left at the start and Right on the last character stay",
     "AB",
     17,
     {keyLeft, keyRight, keyRight, keyRight},
     "AB",
     1,
     true,
     0},
    {"End on an empty text leaves the cursor at the start", "", 17, {keyEnd, 'A'}, "A", 1, true, 0},
    {"Esc brings back the text and insert mode",
     "SMITH",
     17,
     {'X', keyInsert, 'Y', keyBackspace, keyEscape},
     "SMITH",
     0,
     true,
     0},
    {"unbound keys and control characters beep",
     "AB",
     17,
     {keyPageUp, keyPageDown, keyF3, 1, 7, 31, 15872},
     "AB",
     0,
     true,
     7},
    {"characters above 127 are stored as their code page 437 codes", "", 17, typed("M\x81L"),
     "M\x81L", 3, true, 0},
};

TEST(FieldEditor, KeysEditTheText) {
    for (const EditorCase& c : editorCases) {
        EditorState state = startEditing(c.start, c.width);
        int beeps = 0;
        for (int key : c.keys) {
            // Each step starts from the state the previous key left, while the beep flag belongs
            // to one key alone and so has to be added up here.
            EditorStep step = stepEditor(state, key);
            beeps += step.beep ? 1 : 0;
            state = step.state;
        }
        EXPECT_EQ(state.text, c.text) << c.name;
        EXPECT_EQ(state.cursor, c.cursor) << c.name;
        EXPECT_EQ(state.insertMode, c.insertMode) << c.name;
        EXPECT_EQ(beeps, c.beeps) << c.name;
        // The table holds no leaving keys, so a state that is leaving means a key was taken for
        // the wrong one.
        EXPECT_FALSE(state.leaving) << c.name;
    }
}

TEST(FieldEditor, LeavingKeysGiveTheirExitAndDropTrailingBlanks) {
    // The exits are written as plain numbers, so changing an enumerator's value fails here even if
    // its name stays.
    const std::vector<std::pair<int, int>> exits = {
        {keyEnter, 0}, {keyTab, 0},  {keyShiftTab, -2}, {keyUp, 1},
        {keyDown, -1}, {keyF1, 100}, {keyF2, -100},
    };
    for (const auto& [key, exit] : exits) {
        // The two leading blanks and the one inside the name must survive; only the three at the
        // end go.
        const EditorStep step = stepEditor(startEditing("  VAN DYKE   ", 17), key);
        EXPECT_TRUE(step.state.leaving) << key;
        EXPECT_EQ(static_cast<int>(step.state.exit), exit) << key;
        EXPECT_EQ(step.state.text, "  VAN DYKE") << key;
        EXPECT_FALSE(step.beep) << key;
    }
    // A text of blanks alone has no last non-blank character to cut after, so it must become
    // empty.
    EXPECT_EQ(stepEditor(startEditing("    ", 17), keyEnter).state.text, "");
}

// The editor on the screen: the field's text where the cursor stood, the cursor's shape showing
// the mode, the beeps sounded, and the cells of a longer text cleared when Esc brings back a
// shorter one.
TEST(FieldEditor, EditsOnTheScreenAtTheCursor) {
    RecordingConsole console;
    setColours(console, {7, 1});
    clearScreen(console);
    // editField takes the field's position from the cursor, so the cursor has to be placed before
    // the call.
    moveCursor(console, 4, 61);
    std::string text = "AB";
    FieldExit exit = exitNext;
    // Seven keys, hence seven waits: waits[n] shows the screen after the first n keys have been
    // handled.
    console.addKeys(typed("XYZ") + std::vector<int>{keyInsert, keyF3, keyEscape, keyF1});
    editField(console, text, exit, 17);

    EXPECT_EQ(text, "AB");
    EXPECT_EQ(exit, exitSearch);
    // The one beep comes from F3: without a picker it falls through to stepEditor, which has no
    // use for it.
    EXPECT_EQ(console.beeps, 1);
    // This has to be an ASSERT, since the checks below index waits up to 6.
    ASSERT_EQ(console.waits.size(), 7U);
    // Waiting for the first key: the text shown, the underline cursor on its first character.
    EXPECT_EQ(rowText(console.waits[0], 4), std::string(60, ' ') + "AB");
    EXPECT_EQ(console.waits[0].cursorColumn, 61);
    EXPECT_EQ(console.waits[0].cursorShape, CursorShape::underline);
    EXPECT_TRUE(console.waits[0].cursorVisible);
    // After X, Y, Z and Ins: the block cursor after the Z.
    EXPECT_EQ(rowText(console.waits[4], 4), std::string(60, ' ') + "XYZAB");
    EXPECT_EQ(console.waits[4].cursorColumn, 64);
    EXPECT_EQ(console.waits[4].cursorShape, CursorShape::block);
    // After Esc: the text of the start, nothing of the longer one left.
    EXPECT_EQ(rowText(console.waits[6], 4), std::string(60, ' ') + "AB");
    EXPECT_EQ(console.waits[6].cursorColumn, 61);
    EXPECT_EQ(console.waits[6].cursorShape, CursorShape::underline);
    // Column 63 held the Z of "XYZAB". After Esc "AB" fills only columns 61 and 62, so this cell
    // is blank only if editField overwrote the rest of the longer text.
    EXPECT_EQ(cellAt(console.screen, 4, 63), (ScreenCell{' ', 7, 1}));
}

}  // namespace
}  // namespace kinfolio
