#include "platform/terminal_session.h"

#include <langinfo.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#define NCURSES_NOMACROS
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <term.h>  // after curses.h: it names every capability as a macro

#include "platform/terminal_console.h"
#include "platform/terminal_keys.h"

namespace kinfolio {

namespace {

constexpr std::array<int, 3> endSignals = {SIGINT, SIGTERM, SIGHUP};

// The short escape delay: a lone Escape arrives after about 30 ms, while the keys that send
// escape sequences still arrive whole.
constexpr int escapeDelayMilliseconds = 25;

// Cursor styles of the terminals' Ss sequence; the PC's cursor blinks.
constexpr int blinkingBlock = 1;
constexpr int blinkingUnderline = 3;

// The state a signal handler and the exit hooks reach. Written only by the functions of this
// file; the handler reads resetBytes and shellModes, which are set before it is installed.
struct ProcessTerminal {
    SCREEN* screen = nullptr;
    volatile std::sig_atomic_t active = 0;
    volatile std::sig_atomic_t pendingSignal = 0;
    std::array<struct sigaction, endSignals.size()> previousHandlers{};
    struct termios shellModes {};
    bool shellModesKnown = false;
    // The terminal's own sequences that leave the program's screen, reset the colours, show the
    // cursor in its own shape and end keypad mode: what the handler of a second signal writes,
    // since it cannot call curses.
    std::array<char, 256> resetBytes{};
    size_t resetLength = 0;
    bool hooksInstalled = false;
    std::terminate_handler previousTerminate = nullptr;
    bool cursorStyleSet = false;  // the terminal's own cursor shape is to be put back
    bool mouseOn = false;         // mouse reporting is to be switched off
};

constinit ProcessTerminal terminal{};

void restoreWithoutCurses() {
    if (terminal.resetLength > 0) {
        const ssize_t written =
            write(STDOUT_FILENO, terminal.resetBytes.data(), terminal.resetLength);
        static_cast<void>(written);
    }
    if (terminal.shellModesKnown) {
        tcsetattr(STDIN_FILENO, TCSANOW, &terminal.shellModes);
    }
}

// Records the signal for the next key wait. A second signal before the terminal is given back
// means the program does not come to a key wait (or its end is stuck): the terminal is given
// back here with async-signal-safe calls only, and the process ends.
extern "C" void recordEndSignal(int signalNumber) {
    if (terminal.active != 0 && terminal.pendingSignal != 0) {
        restoreWithoutCurses();
        _exit(128 + signalNumber);
    }
    terminal.pendingSignal = signalNumber;
}

void installSignalHandlers() {
    struct sigaction action {};
    action.sa_handler = recordEndSignal;
    // One handler at a time: a second signal must find the first one recorded.
    sigemptyset(&action.sa_mask);
    for (const int signalNumber : endSignals) {
        sigaddset(&action.sa_mask, signalNumber);
    }
    action.sa_flags = 0;  // no SA_RESTART: a blocked read ends with EINTR
    for (size_t i = 0; i < endSignals.size(); ++i) {
        sigaction(endSignals[i], &action, &terminal.previousHandlers[i]);
    }
}

void restoreSignalHandlers() {
    for (size_t i = 0; i < endSignals.size(); ++i) {
        sigaction(endSignals[i], &terminal.previousHandlers[i], nullptr);
    }
}

void endAtExit() {
    endTerminalSession();
}

[[noreturn]] void endAtTerminate() {
    endTerminalSession();
    if (terminal.previousTerminate != nullptr) {
        terminal.previousTerminate();
    }
    std::abort();
}

void installExitHooksOnce() {
    if (terminal.hooksInstalled) {
        return;
    }
    terminal.hooksInstalled = true;
    std::atexit(endAtExit);
    terminal.previousTerminate = std::set_terminate(endAtTerminate);
}

bool localeIsUtf8() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
}

// Curses writes the code page 437 glyphs as UTF-8 only under a UTF-8 locale. Where the
// environment's is another one, the process takes C.UTF-8, and says so in its environment.
void useUtf8Locale() {
    if (std::setlocale(LC_CTYPE, "") != nullptr && localeIsUtf8()) {
        return;
    }
    for (const char* name : {"C.UTF-8", "C.utf8"}) {
        if (std::setlocale(LC_ALL, name) != nullptr) {
            setenv("LC_ALL", name, 1);
            return;
        }
    }
}

// A capability string of the terminal, empty where it has none.
std::string capability(const char* name) {
    const char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) {
        return {};
    }
    return value;
}

// A capability without its padding ("$<50>"), which only tputs knows how to send.
std::string withoutPadding(std::string text) {
    for (size_t start = text.find("$<"); start != std::string::npos; start = text.find("$<")) {
        const size_t end = text.find('>', start);
        text.erase(start, end == std::string::npos ? std::string::npos : end - start + 1);
    }
    return text;
}

// A terminal without an alternate screen (the Linux console, a VT100) keeps the program's last
// screen after the program ends unless it is cleared.
bool hasAlternateScreen() {
    return !capability("smcup").empty();
}

void rememberResetBytes() {
    std::string bytes;
    for (const char* name : {"rmcup", "sgr0", "cnorm", "rmkx", "Se"}) {
        bytes += capability(name);
    }
    if (!capability("kmous").empty()) {
        bytes += "\033[?1006l\033[?1000l";  // mouse reporting off, in either format
    }
    if (!hasAlternateScreen()) {
        bytes += withoutPadding(capability("clear"));
    }
    terminal.resetLength = std::min(bytes.size(), terminal.resetBytes.size());
    std::memcpy(terminal.resetBytes.data(), bytes.data(), terminal.resetLength);
}

std::string terminalName() {
    const char* name = std::getenv("TERM");
    return name == nullptr || *name == '\0' ? "not set" : name;
}

// Refuses a terminal type that curses does not know or that cannot place the cursor, before
// anything is sent to the terminal.
void checkTerminalType() {
    int setupError = 0;
    if (setupterm(nullptr, STDOUT_FILENO, &setupError) != OK) {
        throw TerminalUnavailable("Kinfolio does not know this terminal (TERM is " +
                                  terminalName() + ").");
    }
    const bool placesCursor = !capability("cup").empty();
    del_curterm(cur_term);
    if (!placesCursor) {
        throw TerminalUnavailable("Kinfolio cannot place the cursor on this terminal (TERM is " +
                                  terminalName() + ").");
    }
}

}  // namespace

void startTerminalSession() {
    if (terminal.screen != nullptr) {
        throw TerminalUnavailable("Kinfolio already uses this terminal.");
    }
    if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
        throw TerminalUnavailable(
            "Kinfolio runs in a terminal: its standard input and output must be a terminal.");
    }
    useUtf8Locale();
    terminal.shellModesKnown = tcgetattr(STDIN_FILENO, &terminal.shellModes) == 0;
    installExitHooksOnce();
    checkTerminalType();
    // Before curses starts: curses installs handlers of its own for signals still at their
    // default, and those would end the process without the main flow's end path.
    installSignalHandlers();
    SCREEN* screen = newterm(nullptr, stdout, stdin);
    if (screen == nullptr) {
        restoreSignalHandlers();
        throw TerminalUnavailable("Kinfolio cannot start this terminal (TERM is " + terminalName() +
                                  ").");
    }
    set_term(screen);
    terminal.screen = screen;
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    intrflush(stdscr, FALSE);
    scrollok(stdscr, FALSE);
    set_escdelay(escapeDelayMilliseconds);
    mouseinterval(0);  // presses and releases as they come, without waiting to make clicks
    defineKnownSequences();
    rememberResetBytes();
    terminal.active = 1;
}

void endTerminalSession() {
    if (terminal.screen == nullptr) {
        return;
    }
    terminal.active = 0;
    if (terminal.mouseOn) {
        mousemask(0, nullptr);
        terminal.mouseOn = false;
    }
    if (terminal.cursorStyleSet) {
        terminal.cursorStyleSet = false;
        if (const std::string reset = capability("Se"); !reset.empty()) {
            putp(reset.c_str());
        }
    }
    endwin();
    if (!hasAlternateScreen()) {
        if (const std::string clear = capability("clear"); !clear.empty()) {
            tputs(clear.c_str(), 1, [](int byte) { return std::putchar(byte); });
        }
    }
    delscreen(terminal.screen);
    terminal.screen = nullptr;
    if (terminal.shellModesKnown) {
        tcsetattr(STDIN_FILENO, TCSADRAIN, &terminal.shellModes);
    }
    restoreSignalHandlers();
    std::fflush(stdout);
}

void setTerminalCursorStyle(bool block) {
    const std::string setStyle = capability("Ss");
    if (terminal.screen == nullptr || setStyle.empty()) {
        return;
    }
    putp(tiparm(setStyle.c_str(), block ? blinkingBlock : blinkingUnderline));
    terminal.cursorStyleSet = true;
}

void setTerminalMouseReporting(bool on) {
    // On the Linux console curses reaches the mouse through the gpm library, which it loads
    // itself and which loses memory when no gpm daemon answers: the mouse stays off there.
    if (terminal.screen == nullptr || terminalName().rfind("linux", 0) == 0) {
        return;
    }
    constexpr mmask_t reported =
        BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON4_PRESSED | BUTTON5_PRESSED;
    mousemask(on ? reported : 0, nullptr);
    terminal.mouseOn = on;
}

bool terminalSessionActive() {
    return terminal.screen != nullptr;
}

int pendingInterruption() {
    return terminal.pendingSignal;
}

void recordInterruption(int signalNumber) {
    if (terminal.pendingSignal == 0) {
        terminal.pendingSignal = signalNumber;
    }
}

}  // namespace kinfolio
