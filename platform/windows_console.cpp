#include "platform/windows_console.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <exception>
#include <stdexcept>

#include "base/code_page_437.h"
#include "platform/windows_keys.h"

namespace kinfolio {

namespace {

// How long one wait for input lasts before the key wait looks again for an interruption.
constexpr DWORD keyWaitStepMilliseconds = 100;
// How often work that runs long shows the screen.
constexpr std::chrono::milliseconds workRenderInterval{100};
// How long a closing console window is held open for the program's end path.
constexpr DWORD closeGraceMilliseconds = 4000;

constexpr wchar_t ctrlC = 3;
constexpr DWORD underlineSize = 25;  // percent of the cell: scan lines 6 to 7 of 8
constexpr DWORD blockSize = 88;      // scan lines 1 to 7 of 8

}  // namespace

struct WindowsConsole::State {
    HANDLE input = INVALID_HANDLE_VALUE;
    HANDLE output = INVALID_HANDLE_VALUE;  // the screen buffer that was active before
    HANDLE buffer = INVALID_HANDLE_VALUE;  // the program's own
    DWORD inputMode = 0;
    std::atomic<bool> active{false};
    // Keys read but not yet given: further presses of a key the console reported with a count,
    // and keys typed while work ran (keepResponsive).
    std::deque<int> typedAhead;
    std::chrono::steady_clock::time_point renderedAt{};
    ScreenModel shown;
    bool shownIsCurrent = false;
};

namespace {

// The process-wide side: a control handler, an atexit hook and a std::terminate hook reach no
// object, so the console in use and the interruption are kept here.
std::atomic<WindowsConsole::State*> activeState{nullptr};
std::atomic<int> interruption{0};
HANDLE restoredEvent = nullptr;  // set when the console has been given back
std::terminate_handler previousTerminate = nullptr;
bool hooksInstalled = false;

void restoreState(WindowsConsole::State& state) {
    if (!state.active.exchange(false)) {
        return;
    }
    SetConsoleActiveScreenBuffer(state.output);
    SetConsoleMode(state.input, state.inputMode);
    CloseHandle(state.buffer);
    CloseHandle(state.output);
    CloseHandle(state.input);
    state.buffer = state.output = state.input = INVALID_HANDLE_VALUE;
    if (restoredEvent != nullptr) {
        SetEvent(restoredEvent);
    }
}

void restoreActiveConsole() {
    if (WindowsConsole::State* state = activeState.load()) {
        restoreState(*state);
    }
}

BOOL WINAPI onControlEvent(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
            if (interruption.exchange(SIGINT) != 0) {
                // Asked again before the program came to a key wait: end now.
                restoreActiveConsole();
                ExitProcess(128 + SIGINT);
            }
            return TRUE;
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            interruption.store(SIGTERM);
            // The process ends when this handler returns: let the main flow end first.
            if (restoredEvent != nullptr) {
                WaitForSingleObject(restoredEvent, closeGraceMilliseconds);
            }
            return TRUE;
        default:
            return FALSE;
    }
}

void installProcessHooks() {
    if (hooksInstalled) {
        return;
    }
    hooksInstalled = true;
    std::atexit(restoreActiveConsole);
    previousTerminate = std::set_terminate([] {
        restoreActiveConsole();
        if (previousTerminate != nullptr) {
            previousTerminate();
        }
        std::abort();
    });
}

void throwIfInterrupted() {
    if (const int signalNumber = interruption.load(); signalNumber != 0) {
        throw ProgramInterrupted{signalNumber};
    }
}

HANDLE openConsoleDevice(const wchar_t* name) {
    return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, 0, nullptr);
}

// The buffer and its window become 80 x 25. A window larger than the new buffer must shrink
// first; a console that refuses (a fixed-size one) keeps its size and shows the top-left part.
void sizeBuffer(HANDLE buffer) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(buffer, &info) != 0) {
        const SHORT width = info.srWindow.Right - info.srWindow.Left;
        const SHORT height = info.srWindow.Bottom - info.srWindow.Top;
        const SMALL_RECT smaller{0, 0, std::min<SHORT>(width, screenColumns - 1),
                                 std::min<SHORT>(height, screenRows - 1)};
        SetConsoleWindowInfo(buffer, TRUE, &smaller);
    }
    SetConsoleScreenBufferSize(buffer, COORD{screenColumns, screenRows});
    const SMALL_RECT whole{0, 0, screenColumns - 1, screenRows - 1};
    SetConsoleWindowInfo(buffer, TRUE, &whole);
}

WORD attributesOf(const ScreenCell& cell) {
    // The DOS colour numbers are the console's: blue 1, green 2, red 4, bright 8.
    return static_cast<WORD>((cell.foreground & 0x0F) | ((cell.background & 0x07) << 4));
}

bool sameScreen(const ScreenModel& left, const ScreenModel& right) {
    return left.cells == right.cells && left.cursorRow == right.cursorRow &&
           left.cursorColumn == right.cursorColumn && left.cursorVisible == right.cursorVisible &&
           left.cursorShape == right.cursorShape;
}

}  // namespace

WindowsConsole::WindowsConsole() : state_(std::make_unique<State>()) {
    State& state = *state_;
    State* none = nullptr;
    if (!activeState.compare_exchange_strong(none, &state)) {
        throw ConsoleUnavailable("a console is already in use");
    }
    state.input = openConsoleDevice(L"CONIN$");
    state.output = openConsoleDevice(L"CONOUT$");
    if (state.input == INVALID_HANDLE_VALUE || state.output == INVALID_HANDLE_VALUE ||
        GetConsoleMode(state.input, &state.inputMode) == 0) {
        if (state.input != INVALID_HANDLE_VALUE) {
            CloseHandle(state.input);
        }
        if (state.output != INVALID_HANDLE_VALUE) {
            CloseHandle(state.output);
        }
        activeState.store(nullptr);
        throw ConsoleUnavailable("Kinfolio needs a console window; start it from one");
    }
    state.buffer =
        CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (state.buffer == INVALID_HANDLE_VALUE) {
        CloseHandle(state.input);
        CloseHandle(state.output);
        activeState.store(nullptr);
        throw ConsoleUnavailable("the console gives no screen buffer");
    }
    if (restoredEvent == nullptr) {
        restoredEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    }
    ResetEvent(restoredEvent);
    interruption.store(0);
    installProcessHooks();
    sizeBuffer(state.buffer);
    SetConsoleActiveScreenBuffer(state.buffer);
    // Keys one by one, unechoed, Ctrl-C among them; quick edit stays as the user has it.
    SetConsoleMode(state.input, ENABLE_EXTENDED_FLAGS | (state.inputMode & ENABLE_QUICK_EDIT_MODE));
    SetConsoleCtrlHandler(onControlEvent, TRUE);
    state.active.store(true);
}

WindowsConsole::~WindowsConsole() {
    restoreConsole();
    activeState.store(nullptr);
}

void WindowsConsole::restoreConsole() {
    if (state_->active.load()) {
        SetConsoleCtrlHandler(onControlEvent, FALSE);
    }
    restoreState(*state_);
}

void WindowsConsole::present() {
    render();
}

void WindowsConsole::beep() {
    if (state_->active.load()) {
        Beep(999, 55);
    }
}

int WindowsConsole::nextKey() {
    if (!state_->active.load()) {
        throw std::logic_error("a key was awaited after the console was given back");
    }
    for (;;) {
        render();
        const int key = takeKey(keyWaitStepMilliseconds);
        if (key != 0) {
            return key;
        }
    }
}

void WindowsConsole::keepResponsive() {
    State& state = *state_;
    if (!state.active.load()) {
        return;
    }
    throwIfInterrupted();
    for (;;) {
        bool gotInput = false;
        const int key = readInput(0, gotInput);
        if (!gotInput) {
            break;
        }
        if (key != 0) {
            state.typedAhead.push_back(key);
        }
    }
    if (std::chrono::steady_clock::now() - state.renderedAt >= workRenderInterval) {
        render();
    }
}

// One step of the key wait: the key code, or 0 for input that gave no key (a key release, a
// dropped key, a size change) or when no input came within waitMilliseconds. Keys typed ahead
// come first.
int WindowsConsole::takeKey(unsigned long waitMilliseconds) {
    State& state = *state_;
    throwIfInterrupted();
    if (!state.typedAhead.empty()) {
        const int key = state.typedAhead.front();
        state.typedAhead.pop_front();
        return key;
    }
    bool gotInput = false;
    return readInput(waitMilliseconds, gotInput);
}

// One input record of the console: the key code, or 0 with gotInput set for input that gave no
// key, or 0 with gotInput clear when no input came within waitMilliseconds.
int WindowsConsole::readInput(unsigned long waitMilliseconds, bool& gotInput) {
    State& state = *state_;
    if (WaitForSingleObject(state.input, waitMilliseconds) != WAIT_OBJECT_0) {
        throwIfInterrupted();
        return 0;
    }
    INPUT_RECORD record{};
    DWORD got = 0;
    if (ReadConsoleInputW(state.input, &record, 1, &got) == 0 || got == 0) {
        throwIfInterrupted();
        return 0;
    }
    gotInput = true;
    throwIfInterrupted();
    if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
        state.shownIsCurrent = false;
        return 0;
    }
    if (record.EventType != KEY_EVENT) {
        return 0;
    }
    const KEY_EVENT_RECORD& event = record.Event.KeyEvent;
    const DWORD modifiers = event.dwControlKeyState;
    ConsoleKey key;
    key.pressed = event.bKeyDown != 0;
    key.virtualKey = event.wVirtualKeyCode;
    key.scanCode = event.wVirtualScanCode;
    key.character = static_cast<char32_t>(event.uChar.UnicodeChar);
    key.shift = (modifiers & SHIFT_PRESSED) != 0;
    key.ctrl = (modifiers & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0;
    key.alt = (modifiers & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0;
    if (key.pressed && event.uChar.UnicodeChar == ctrlC) {
        interruption.store(SIGINT);
        throw ProgramInterrupted{SIGINT};
    }
    const int code = keyCodeForConsoleKey(key);
    for (WORD extra = 1; code != 0 && extra < event.wRepeatCount; ++extra) {
        state.typedAhead.push_back(code);
    }
    return code;
}

void WindowsConsole::render() {
    State& state = *state_;
    if (!state.active.load()) {
        return;
    }
    state.renderedAt = std::chrono::steady_clock::now();
    if (state.shownIsCurrent && sameScreen(state.shown, screen)) {
        return;
    }
    CHAR_INFO cells[screenRows * screenColumns];
    for (int row = 1; row <= screenRows; ++row) {
        for (int column = 1; column <= screenColumns; ++column) {
            const ScreenCell& cell = cellAt(screen, row, column);
            CHAR_INFO& out = cells[(row - 1) * screenColumns + (column - 1)];
            out.Char.UnicodeChar = static_cast<WCHAR>(cp437ToUnicode(cell.character));
            out.Attributes = attributesOf(cell);
        }
    }
    SMALL_RECT region{0, 0, screenColumns - 1, screenRows - 1};
    WriteConsoleOutputW(state.buffer, cells, COORD{screenColumns, screenRows}, COORD{0, 0},
                        &region);
    SetConsoleCursorPosition(state.buffer, COORD{static_cast<SHORT>(screen.cursorColumn - 1),
                                                 static_cast<SHORT>(screen.cursorRow - 1)});
    const CONSOLE_CURSOR_INFO cursor{
        screen.cursorShape == CursorShape::block ? blockSize : underlineSize,
        screen.cursorVisible ? TRUE : FALSE};
    SetConsoleCursorInfo(state.buffer, &cursor);
    state.shown = screen;
    state.shownIsCurrent = true;
}

std::unique_ptr<Console> openProgramConsole() {
    return std::make_unique<WindowsConsole>();
}

}  // namespace kinfolio
