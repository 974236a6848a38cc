#include "search/field_editor.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "ui/key_codes.h"

namespace kinfolio {

namespace {

std::optional<FieldExit> leavingExit(int key) {
    switch (key) {
        case keyEnter:
        case keyTab:
            return exitNext;
        case keyShiftTab:
            return exitPrevious;
        case keyUp:
            return exitUp;
        case keyDown:
            return exitDown;
        case keyF1:
            return exitSearch;
        case keyF2:
            return exitQuit;
        default:
            return std::nullopt;
    }
}

void removeTrailingBlanks(std::string& text) {
    const size_t end = text.find_last_not_of(' ');
    text.erase(end == std::string::npos ? 0 : end + 1);
}

// Removes the character at index and appends a blank, so the vacated screen cell is cleared.
void closeUpAt(std::string& text, size_t index) {
    text.erase(index, 1);
    text.push_back(' ');
}

// A typed character: inserted or overwritten at the cursor. The cursor moves on only when it
// still stands inside the text; otherwise the field is full (insert) or there is nothing to
// overwrite, and the key beeps.
bool typeCharacter(EditorState& state, char character) {
    if (state.insertMode) {
        state.text.insert(state.cursor, 1, character);
        if (state.text.size() > state.width) {
            state.text.resize(state.width);
        }
    } else if (state.cursor < state.text.size()) {
        state.text[state.cursor] = character;
    }
    if (state.cursor < state.text.size()) {
        ++state.cursor;
        return false;
    }
    return true;
}

}  // namespace

EditorState startEditing(std::string text, size_t width) {
    EditorState state;
    if (text.size() > width) {
        text.resize(width);
    }
    state.original = text;
    state.text = std::move(text);
    state.width = width;
    return state;
}

EditorStep stepEditor(EditorState state, int key) {
    EditorStep step;
    if (const std::optional<FieldExit> exit = leavingExit(key)) {
        state.leaving = true;
        state.exit = *exit;
        removeTrailingBlanks(state.text);
        step.state = std::move(state);
        return step;
    }
    switch (key) {
        case keyInsert:
            state.insertMode = !state.insertMode;
            break;
        case keyBackspace:
            if (state.cursor > 0) {
                --state.cursor;
                closeUpAt(state.text, state.cursor);
            }
            break;
        case keyDelete:
            if (state.cursor < state.text.size()) {
                closeUpAt(state.text, state.cursor);
            }
            break;
        case keyLeft:
            if (state.cursor > 0) {
                --state.cursor;
            }
            break;
        case keyRight:
            if (state.cursor + 1 < state.text.size()) {
                ++state.cursor;
            }
            break;
        case keyHome:
            state.cursor = 0;
            break;
        case keyEnd:
            state.cursor = state.text.empty() ? 0 : state.text.size() - 1;
            break;
        case keyEscape:
            state.text = state.original;
            state.cursor = 0;
            state.insertMode = true;
            break;
        default:
            if (key >= 32 && key <= 255) {
                step.beep = typeCharacter(state, static_cast<char>(key));
            } else {
                step.beep = true;
            }
            break;
    }
    step.state = std::move(state);
    return step;
}

void editField(Console& console, std::string& text, FieldExit& exit, int width,
               const TextPicker& pickText) {
    const int row = cursorRow(console);
    const int column = cursorColumn(console);
    EditorState state = startEditing(text, static_cast<size_t>(std::max(width, 1)));
    // The longest text shown in this call: after Esc brings back a shorter text, the cells of
    // the longer one are blanked so the screen shows what the field holds.
    size_t shownLength = state.text.size();
    for (;;) {
        showCursor(console, false);
        moveCursor(console, row, column);
        writeText(console, state.text);
        if (state.text.size() < shownLength) {
            writeText(console, std::string(shownLength - state.text.size(), ' '));
        }
        shownLength = std::max(shownLength, state.text.size());
        setCursorShape(console, state.insertMode ? CursorShape::underline : CursorShape::block);
        moveCursor(console, row, column + static_cast<int>(state.cursor));
        showCursor(console, true);

        const int key = waitForKey(console);
        if (key == keyF3 && pickText) {
            // The picker has put back the screen under its window; the loop shows the text.
            if (std::optional<std::string> picked = pickText(state.text)) {
                state.text = picked->substr(0, state.width);
                state.cursor = 0;
            }
            continue;
        }
        EditorStep step = stepEditor(std::move(state), key);
        if (step.beep) {
            beep(console);
        }
        state = std::move(step.state);
        if (state.leaving) {
            break;
        }
    }
    text = std::move(state.text);
    exit = state.exit;
}

}  // namespace kinfolio
