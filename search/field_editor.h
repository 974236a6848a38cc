#pragma once
// The one-line field editor of the search form.
//
// editField edits one field's text in place at the cursor position the caller has set and
// returns when a leaving key is pressed. The editing itself is a pure step (editor state and key
// code in, new state and a beep flag out), so every key's effect can be checked without a screen.
//
// Keys: Ins switches insert and overwrite; Backspace removes the character before the cursor and
// Del the one at it (a blank is appended, so the text keeps its length); Left, Right, Home and End
// move the cursor (Right and End stop on the last character); Esc puts back the text the field had
// when editing began; characters 32 to 255 are typed (code page 437 codes, as the console delivers
// them); Enter, Tab, Shift-Tab, Up, Down, F1 and F2 leave; F3 asks the caller's picker, when
// there is one, for a text. Every other key beeps.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "ui/console.h"

namespace kinfolio {

// How the editor was left; the search dispatches on these values.
enum FieldExit : int {
    exitNext = 0,       // Enter or Tab
    exitPrevious = -2,  // Shift-Tab
    exitUp = 1,         // Up arrow
    exitDown = -1,      // Down arrow
    exitSearch = 100,   // F1
    exitQuit = -100,    // F2
};

// One call of the editor: the text being edited and what the keys have made of it.
struct EditorState {
    std::string text;
    std::string original;  // the text when editing began, for Esc
    size_t width = 17;
    size_t cursor = 0;  // 0 up to the text's length
    bool insertMode = true;
    bool leaving = false;  // a leaving key was pressed: exit is set, trailing blanks are gone
    FieldExit exit = exitNext;
};

struct EditorStep {
    EditorState state;
    bool beep = false;
};

// The state at the start of a call: cursor 0, insert mode on. A text longer than the width is
// cut to it.
EditorState startEditing(std::string text, size_t width);

// The effect of one key code.
EditorStep stepEditor(EditorState state, int key);

// Offers a text for the field, given the text it holds now; nothing leaves the field as it is.
using TextPicker = std::function<std::optional<std::string>(const std::string& text)>;

// Edits text at the cursor's row and column until a leaving key; exit tells which one. The text
// comes back without trailing blanks. width is 17, or 1 for the Sex field. With a picker, F3
// calls it and puts the text it gives into the field (cut to the width, cursor at the start);
// the text the field had when editing began stays the one Esc brings back. Without one, F3 beeps.
void editField(Console& console, std::string& text, FieldExit& exit, int width,
               const TextPicker& pickText = {});

}  // namespace kinfolio
