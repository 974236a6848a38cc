/*
 * Shows the program's screen model on a curses terminal and turns terminal input into key codes.
 * nextKey() draws the screen and waits in short steps through takeKey(), so that a signal or a
 * closed terminal ends the wait with ProgramInterrupted. Long work calls keepResponsive() instead,
 * which queues typed keys for later nextKey() calls and redraws at intervals. render() sends the
 * cells that differ from shown_, the last screen drawn, or paints everything when shownIsCurrent_
 * is false. Once the session has ended, drawing does nothing and awaiting a key is an error.
 */
#include "platform/terminal_console.h"

#include <poll.h>
#include <unistd.h>

#include <csignal>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#define NCURSES_NOMACROS
// Must come before curses.h, which declares the wide-character calls used below (wget_wch,
// setcchar) only when asked to.
#define NCURSES_WIDECHAR 1
#include <curses.h>

#include "base/code_page_437.h"
#include "platform/terminal_keys.h"
#include "platform/terminal_session.h"
#include "ui/key_codes.h"

namespace kinfolio {

namespace {

// How long one wait for input lasts before the key wait looks again for a signal.
constexpr int keyWaitStepMilliseconds = 100;

// How often long work shows the screen.
constexpr std::chrono::milliseconds workRenderInterval{100};

constexpr int ctrlC = 3;

// Covers what render() draws from the model: a change in a field not compared here would not cause
// a redraw by itself.
bool sameScreen(const ScreenModel& left, const ScreenModel& right) {
    return left.cells == right.cells && left.cursorRow == right.cursorRow &&
           left.cursorColumn == right.cursorColumn && left.cursorVisible == right.cursorVisible &&
           left.cursorShape == right.cursorShape;
}

// Whether the terminal has input waiting, or has gone (which the next read reports).
bool inputWaiting() {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    return poll(&input, 1, 0) > 0 && input.revents != 0;
}

bool terminalTooSmall() {
    return getmaxy(stdscr) < screenRows || getmaxx(stdscr) < screenColumns;
}

void throwIfInterrupted() {
    if (const int signalNumber = pendingInterruption(); signalNumber != 0) {
        throw ProgramInterrupted{signalNumber};
    }
}

// A terminal whose other side has gone (its window closed) gives no more keys, whether or not
// SIGHUP came: the program ends as if it had.
void throwIfHungUp() {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (poll(&input, 1, 0) > 0 && (input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        recordInterruption(SIGHUP);
        throw ProgramInterrupted{SIGHUP};
    }
}

void drawCell(ColourMode mode, int row, int column, const ScreenCell& cell) {
    const CellStyle style = cellStyle(mode, cell.foreground, cell.background);
    attr_t attributes = A_NORMAL;
    if (style.bold) {
        attributes |= A_BOLD;
    }
    if (style.reverse) {
        attributes |= A_REVERSE;
    }
    // setcchar takes a string ended by a zero, even for a single character.
    const wchar_t text[2] = {static_cast<wchar_t>(cp437ToUnicode(cell.character)), L'\0'};
    cchar_t glyph{};
    setcchar(&glyph, text, attributes, style.pair, nullptr);
    // Curses reports an error for the bottom-right cell (the cursor cannot move on past the
    // screen's end), but draws it.
    mvwadd_wch(stdscr, row - 1, column - 1, &glyph);
}

// The words of a text in lines of at most width characters (a longer word stands alone).
std::vector<std::string> wrapWords(const std::string& text, size_t width) {
    std::vector<std::string> lines;
    std::istringstream words(text);
    std::string line;
    std::string word;
    while (words >> word) {
        // The 1 is the blank between the words. At width 12, "this one is" (11) and "60" need 11 +
        // 1 + 2 = 14, so "60" starts a new line. An empty line takes a word of any length.
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

TerminalConsole::TerminalConsole() {
    // The colours need a running curses screen, so the session comes first.
    startTerminalSession();
    colourMode_ = startColours();
}

TerminalConsole::~TerminalConsole() {
    // restoreTerminal() may have been called before, so ending the session can be asked for twice.
    restoreTerminal();
}

void TerminalConsole::restoreTerminal() {
    endTerminalSession();
}

void TerminalConsole::present() {
    render();
}

void TerminalConsole::reportMouse(bool on) {
    if (on == mouseReported || !terminalSessionActive()) {
        // Without a session the flag becomes false, whatever was asked for.
        mouseReported = on && terminalSessionActive();
        return;
    }
    mouseReported = on;
    setTerminalMouseReporting(on);
}

int TerminalConsole::takeMouse() {
    MEVENT event{};
    // getmouse() comes first so that the event leaves the curses queue even when the mouse is not
    // wanted.
    if (getmouse(&event) != OK || !mouseReported) {
        return 0;
    }
    // A click acts when the button comes up: acting on the press would leave its release to
    // the screen that the choice leads to.
    if ((event.bstate & (BUTTON1_RELEASED | BUTTON1_CLICKED)) != 0) {
        mouse.action = MouseAction::leftClick;
    } else if ((event.bstate & BUTTON4_PRESSED) != 0) {
        mouse.action = MouseAction::wheelUp;
    } else if ((event.bstate & BUTTON5_PRESSED) != 0) {
        mouse.action = MouseAction::wheelDown;
    } else {
        return 0;  // a press, a move, another button
    }
    // Curses counts rows and columns from 0, the screen model from 1.
    mouse.row = event.y + 1;
    mouse.column = event.x + 1;
    return keyMouse;
}

void TerminalConsole::beep() {
    if (terminalSessionActive()) {
        ::beep();
    }
}

void TerminalConsole::keepResponsive() {
    if (!terminalSessionActive()) {
        return;
    }
    throwIfInterrupted();
    while (inputWaiting()) {
        // A wait of 0 returns at once, so the work is not held up.
        const std::optional<int> key = takeKey(0);
        if (!key) {
            // Input was waiting but gave no key; going round again could loop without end.
            break;
        }
        if (*key != 0) {
            typedAhead_.push_back(*key);
        }
    }
    // render() sets renderedAt_ even when it finds nothing to draw, so the screens are compared at
    // most once per interval here.
    if (std::chrono::steady_clock::now() - renderedAt_ >= workRenderInterval) {
        render();
    }
}

int TerminalConsole::nextKey() {
    if (!terminalSessionActive()) {
        throw std::logic_error("a key was awaited after the terminal was given back");
    }
    if (!typedAhead_.empty()) {
        // This path does not go through takeKey(), so it has to look for a signal itself.
        throwIfInterrupted();
        render();
        const int key = typedAhead_.front();
        typedAhead_.pop_front();
        return key;
    }
    for (;;) {
        // Drawing at every step repaints the screen soon after a resize; with nothing changed,
        // render() returns early.
        render();
        const std::optional<int> key = takeKey(keyWaitStepMilliseconds);
        if (key && *key != 0) {
            return *key;
        }
    }
}

// Gives no value when no input came within the wait, 0 when the input is nothing the caller should
// act on (a resize, an ignored mouse event, any key but Ctrl-C on too small a terminal), and
// otherwise the key code.
std::optional<int> TerminalConsole::takeKey(int waitMilliseconds) {
    throwIfInterrupted();
    wtimeout(stdscr, waitMilliseconds);
    wint_t input = 0;
    const int kind = wget_wch(stdscr, &input);
    // A signal may have come during the wait; it goes before any key that was read.
    throwIfInterrupted();
    if (kind == ERR) {
        // ERR stands for a wait that ran out as well as for a terminal that has gone; only the
        // latter throws here.
        throwIfHungUp();
        return std::nullopt;
    }
    int key = 0;
    if (kind == KEY_CODE_YES) {
        if (input == KEY_RESIZE) {
            // After a resize the terminal no longer surely shows shown_, and a size message would
            // name the old size. Clearing both flags makes the next render() paint whichever
            // applies.
            shownIsCurrent_ = false;
            sizeMessageShown_ = false;
            return 0;
        }
        if (input == KEY_MOUSE) {
            // Called before the size test so that the event is taken from the queue even when it
            // is then dropped.
            const int mouseKey = takeMouse();
            return terminalTooSmall() ? 0 : mouseKey;
        }
        key = keyCodeForNamedKey(static_cast<int>(input));
    } else if (input == ctrlC) {
        // Ctrl-C arriving as a character ends the program as SIGINT would. This comes before the
        // size test, so it also works while the terminal is too small.
        recordInterruption(SIGINT);
        throw ProgramInterrupted{SIGINT};
    } else {
        key = keyCodeForCharacter(static_cast<char32_t>(input));
    }
    // While only the size message is shown, a key would act on a screen the user cannot see.
    return terminalTooSmall() ? 0 : key;
}

void TerminalConsole::render() {
    if (!terminalSessionActive()) {
        return;
    }
    renderedAt_ = std::chrono::steady_clock::now();
    if (terminalTooSmall()) {
        // The message is drawn once and again after a resize. It overwrites the screen, so
        // shownIsCurrent_ is cleared for a full repaint later.
        if (!sizeMessageShown_) {
            renderSizeMessage(getmaxx(stdscr), getmaxy(stdscr));
            sizeMessageShown_ = true;
            shownIsCurrent_ = false;
        }
        return;
    }
    if (shownIsCurrent_ && sameScreen(shown_, screen)) {
        return;
    }
    if (!shownIsCurrent_) {
        // The whole terminal is painted anew, also beyond 80 x 25, in black.
        wattr_set(stdscr, A_NORMAL, cellStyle(colourMode_, 7, 0).pair, nullptr);
        // Must precede wclear(), which fills the window with the current background.
        wbkgdset(stdscr, static_cast<chtype>(COLOR_PAIR(cellStyle(colourMode_, 7, 0).pair)));
        wclear(stdscr);
    }
    for (int row = 1; row <= screenRows; ++row) {
        for (int column = 1; column <= screenColumns; ++column) {
            const ScreenCell& cell = cellAt(screen, row, column);
            if (!shownIsCurrent_ || cell != cellAt(shown_, row, column)) {
                drawCell(colourMode_, row, column, cell);
            }
        }
    }
    // Drawing cells moves the cursor, so it is placed after them and before the refresh that shows
    // it.
    wmove(stdscr, screen.cursorRow - 1, screen.cursorColumn - 1);
    // A shape set while the cursor is hidden is not sent yet; shapeSent_ still differs when the
    // cursor appears, and it is sent then.
    if (screen.cursorVisible && screen.cursorShape != shapeSent_) {
        setTerminalCursorStyle(screen.cursorShape == CursorShape::block);
        shapeSent_ = screen.cursorShape;
    }
    wrefresh(stdscr);
    if (!screen.cursorVisible) {
        curs_set(0);
    } else {
        curs_set(screen.cursorShape == CursorShape::block ? 2 : 1);
    }
    shown_ = screen;
    shownIsCurrent_ = true;
    sizeMessageShown_ = false;
}

void TerminalConsole::renderSizeMessage(int width, int height) {
    const std::string need = "Kinfolio needs a terminal of at least " +
                             std::to_string(screenColumns) + " x " + std::to_string(screenRows) +
                             ";";
    const std::string have =
        "this one is " + std::to_string(width) + " x " + std::to_string(height) + ". Enlarge it.";
    // A width of at least 1 is passed on even if curses reports none.
    const size_t lineWidth = width > 0 ? static_cast<size_t>(width) : 1;
    std::vector<std::string> lines = wrapWords(need, lineWidth);
    for (std::string& line : wrapWords(have, lineWidth)) {
        lines.push_back(std::move(line));
    }
    const CellStyle style = cellStyle(colourMode_, 7, 0);
    wattr_set(stdscr, style.bold ? A_BOLD : A_NORMAL, style.pair, nullptr);
    wbkgdset(stdscr, static_cast<chtype>(COLOR_PAIR(style.pair)));
    wclear(stdscr);
    // Two lines on a height of 20 start at row (20 - 2) / 2 = 9, counted from 0. With more lines
    // than rows the text starts at the top and the loop stops at the last row.
    const int top = std::max(0, (height - static_cast<int>(lines.size())) / 2);
    for (size_t i = 0; i < lines.size() && top + static_cast<int>(i) < height; ++i) {
        const int length = static_cast<int>(lines[i].size());
        // At most width bytes are written, which cuts off a word wider than the terminal.
        mvwaddnstr(stdscr, top + static_cast<int>(i), std::max(0, (width - length) / 2),
                   lines[i].c_str(), width);
    }
    wrefresh(stdscr);
    curs_set(0);
}

std::unique_ptr<Console> openProgramConsole() {
    return std::make_unique<TerminalConsole>();
}

}  // namespace kinfolio
