/*
 * Turns the bytes of a terminal capture into a grid of cells and compares that grid with a screen
 * model. parseCapture walks the text once with one index, which readEscape and nextCharacter move
 * on; escape sequences change a running SgrState, and cellIn stamps each character with it.
 * Colours keep the terminal's numbering in that state and become DOS numbers only when a cell is
 * made. screenDifferences reads the grid through the 1-based TmuxScreen::at, so a terminal smaller
 * than the model gives blanks there instead of a read out of range.
 */
#include "tests/support/tmux_capture.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "base/code_page_437.h"

namespace kinfolio {

namespace {

// The terminal's colour 0 to 15 as a DOS colour: the terminal swaps blue with red and cyan with
// brown.
int dosColourOf(int terminalColour) {
    // The two numberings hold red and blue in opposite bits: 1 (red) becomes 4, and 3 (yellow)
    // becomes 6, the DOS brown.
    constexpr std::array<int, 8> dosBase = {0, 4, 2, 6, 1, 5, 3, 7};
    if (terminalColour < 0 || terminalColour > 15) {
        return -1;
    }
    // The low three bits choose the hue and the bright bit is carried over: 12 gives dosBase[4] +
    // 8 = 9.
    return dosBase[static_cast<size_t>(terminalColour & 7)] + (terminalColour & 8);
}

// The SGR state while a capture is read: terminal colour numbers, -1 for the default, -2 for a
// colour that is not one of the 16.
struct SgrState {
    int foreground = -1;
    int background = -1;
    bool bold = false;
    bool reverse = false;
};

// The colour of 38;5;n / 48;5;n (one of the first 16, else -2) or 38;2;r;g;b; i moves past it.
int extendedColour(const std::vector<int>& codes, size_t& i) {
    // i stands on the 38 or 48. For 38;5;9 it ends on the 9, so that the caller's ++i goes on with
    // the code after it; otherwise the 5 and the 9 would be read as codes of their own.
    if (i + 2 < codes.size() && codes[i + 1] == 5) {
        i += 2;
        return codes[i] < 16 ? codes[i] : -2;
    }
    if (i + 1 < codes.size() && codes[i + 1] == 2) {
        // From the 38 to the last component of 2;r;g;b. In a cut-off sequence i lands past the
        // end, which ends the caller's loop.
        i += 4;
    }
    return -2;
}

void applySgr(SgrState& state, std::string_view parameters) {
    std::vector<int> codes;
    std::string number;
    // The added ";" closes the last number. It also turns empty parameters into a single 0, so
    // ESC[m resets just as ESC[0m does.
    for (char c : std::string(parameters) + ";") {
        if (c == ';' || c == ':') {
            codes.push_back(number.empty() ? 0 : std::stoi(number));
            number.clear();
        } else {
            number.push_back(c);
        }
    }
    for (size_t i = 0; i < codes.size(); ++i) {
        const int code = codes[i];
        if (code == 0) {
            state = SgrState{};
        } else if (code == 1) {
            // Kept apart from the colour, because bold may come before or after it and 22 has to
            // bring the plain colour back.
            state.bold = true;
        } else if (code == 22) {
            state.bold = false;
        } else if (code == 7) {
            state.reverse = true;
        } else if (code == 27) {
            state.reverse = false;
        } else if (code >= 30 && code <= 37) {
            state.foreground = code - 30;
        } else if (code == 38) {
            state.foreground = extendedColour(codes, i);
        } else if (code == 39) {
            state.foreground = -1;
        } else if (code >= 40 && code <= 47) {
            state.background = code - 40;
        } else if (code == 48) {
            state.background = extendedColour(codes, i);
        } else if (code == 49) {
            state.background = -1;
        } else if (code >= 90 && code <= 97) {
            // The bright colours follow the first eight: 91 gives 9, which dosColourOf turns into
            // 12.
            state.foreground = code - 90 + 8;
        } else if (code >= 100 && code <= 107) {
            state.background = code - 100 + 8;
        }
    }
}

TmuxCell cellIn(const SgrState& state, char32_t character) {
    // The default has to be caught here, since dosColourOf answers -1 for it as for a colour it
    // cannot map.
    int foreground = state.foreground == -1 ? 7 : dosColourOf(state.foreground);
    const int background = state.background == -1 ? 0 : dosColourOf(state.background);
    // Terminal red under bold goes from 4 to 12, and the default 7 to 15. Colours already bright
    // and the unknown -1 stay as they are.
    if (state.bold && foreground >= 0 && foreground < 8) {
        foreground += 8;
    }
    // Swapped after the bold step, so the brightness moves with the foreground into the
    // background.
    if (state.reverse) {
        return TmuxCell{character, background, foreground};
    }
    return TmuxCell{character, foreground, background};
}

// One UTF-8 character from text at i (i moves past it); U+FFFD for a malformed one.
char32_t nextCharacter(std::string_view text, size_t& i) {
    // The first byte is consumed whatever it is, so a malformed character still moves i on and the
    // caller's loop ends.
    const auto byte = static_cast<unsigned char>(text[i++]);
    int extra = 0;
    char32_t character = byte;
    // Each test is only a lower bound, so the order from the highest down matters. For E2 95 94
    // the lead byte leaves 2, the next byte makes it 0x95 and the last 0x2554.
    if (byte >= 0xF0) {
        extra = 3;
        character = byte & 0x07;
    } else if (byte >= 0xE0) {
        extra = 2;
        character = byte & 0x0F;
    } else if (byte >= 0xC0) {
        extra = 1;
        character = byte & 0x1F;
    } else if (byte >= 0x80) {
        return U'\uFFFD';
    }
    for (; extra > 0; --extra) {
        // The byte that does not fit is not consumed: it is read next as a character of its own,
        // so a line end or an ESC after a cut-off character keeps its effect.
        if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            return U'\uFFFD';
        }
        character = (character << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
    }
    return character;
}

// Skips an escape sequence at i (on the ESC); applies it when it is SGR.
void readEscape(std::string_view text, size_t& i, SgrState& state) {
    ++i;
    if (i >= text.size()) {
        return;
    }
    if (text[i] == '[') {
        const size_t start = ++i;
        // Parameters such as digits, ";" and "?" lie below 0x40; the first byte from 0x40 to 0x7E
        // ends the sequence.
        while (i < text.size() && (text[i] < 0x40 || text[i] > 0x7E)) {
            ++i;
        }
        if (i < text.size() && text[i] == 'm') {
            applySgr(state, text.substr(start, i - start));
        }
        // Past the final byte. At the end of the text i may come to lie beyond its size, so
        // callers compare with < and not with !=.
        ++i;
    } else if (text[i] == ']') {  // an operating system command, up to BEL or ESC backslash
        while (i < text.size() && text[i] != '\a' && text[i] != '\x1b') {
            ++i;
        }
        i += (i < text.size() && text[i] == '\x1b') ? 2 : 1;
    } else {
        // ESC ( and ESC ) name a character set in one more byte, which would otherwise show up as
        // a letter on the screen.
        i += (text[i] == '(' || text[i] == ')') ? 2 : 1;
    }
}

std::string describeCell(const TmuxCell& cell) {
    std::string text = "'";
    appendUtf8(text, cell.character);
    return text + "' " + std::to_string(cell.foreground) + " on " + std::to_string(cell.background);
}

}  // namespace

TmuxCell TmuxScreen::at(int row, int column) const {
    // The row is tested first because the column's limit is that row's own width.
    if (row < 1 || row > rowCount() || column < 1 ||
        column > static_cast<int>(cells[static_cast<size_t>(row - 1)].size())) {
        return TmuxCell{};
    }
    return cells[static_cast<size_t>(row - 1)][static_cast<size_t>(column - 1)];
}

std::string TmuxScreen::rowText(int row) const {
    std::string text;
    if (row < 1 || row > rowCount()) {
        return text;
    }
    for (const TmuxCell& cell : cells[static_cast<size_t>(row - 1)]) {
        appendUtf8(text, cell.character);
    }
    // Only one-byte characters are removed, so a UTF-8 sequence is never cut in half.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

std::string TmuxScreen::text() const {
    std::string all;
    for (int row = 1; row <= rowCount(); ++row) {
        // A blank row still gives an empty line, so line n of the text is row n.
        all += rowText(row) + "\n";
    }
    return all;
}

TmuxScreen parseCapture(std::string_view capture, int columns, int rows) {
    TmuxScreen screen;
    SgrState state;
    size_t i = 0;
    // Rows that the capture does not reach are still added, as blanks, so the grid has exactly the
    // rows asked for.
    for (int row = 0; row < rows; ++row) {
        std::vector<TmuxCell> line;
        while (i < capture.size() && capture[i] != '\n') {
            if (capture[i] == '\x1b') {
                readEscape(capture, i, state);
            } else {
                line.push_back(cellIn(state, nextCharacter(capture, i)));
            }
        }
        ++i;  // the line end
        // Pads a short line to the terminal's width; a longer one is kept whole.
        line.resize(static_cast<size_t>(std::max(columns, static_cast<int>(line.size()))),
                    TmuxCell{});
        screen.cells.push_back(std::move(line));
    }
    return screen;
}

std::string screenDifferences(const TmuxScreen& shown, const ScreenModel& expected) {
    std::string differences;
    int count = 0;
    for (int row = 1; row <= screenRows; ++row) {
        for (int column = 1; column <= screenColumns; ++column) {
            const ScreenCell& model = cellAt(expected, row, column);
            const TmuxCell want{cp437ToUnicode(model.character), model.foreground,
                                model.background};
            const TmuxCell got = shown.at(row, column);
            if (got == want) {
                continue;
            }
            // Counting goes on after the twelfth line: 20 differing cells give 12 lines and "... 8
            // more cells differ".
            if (++count <= 12) {
                differences += "row " + std::to_string(row) + ", column " + std::to_string(column) +
                               ": shows " + describeCell(got) + ", expected " + describeCell(want) +
                               "\n";
            }
        }
    }
    if (count > 12) {
        differences += "... " + std::to_string(count - 12) + " more cells differ\n";
    }
    return differences;
}

}  // namespace kinfolio
