#pragma once
// A program of the project on a real terminal, for tests: tmux in a private server.
//
//   kinfolio::TmuxSession session({.command = {KINFOLIO_BINARY_DIR "/kinfolio"},
//                                  .workingDirectory = databaseDir});
//   ASSERT_TRUE(session.waitForText(1, "Kinfolio"));        // row 1 contains the text
//   session.sendKeys({"Down", "Enter"});                    // tmux key names
//   session.typeText("123\r");                              // literal text, UTF-8 ("é" works)
//   ASSERT_TRUE(session.waitForScreen(expectedModel));     // every cell: glyph and colours
//   const kinfolio::TmuxScreen screen = session.capture();  // cells of the terminal now
//   EXPECT_EQ(screen.at(2, 6).character, U'╔');
//   EXPECT_EQ(session.waitForExit(), 0);                    // the program's exit status
//   EXPECT_TRUE(session.terminalModesRestored());
//
// Each session runs its own tmux server on its own socket in a fresh temporary directory, so it
// disturbs nothing else and sessions can run side by side (ctest -j). The terminal is 80 x 25
// with TERM=tmux-256color unless the TmuxProgram says otherwise; the program's environment is
// the test's own without the variables of an enclosing tmux, with LC_ALL=C.UTF-8, and then the
// TmuxProgram's environment. The destructor sends SIGHUP to a program still running (SIGKILL
// half a second later if it has not ended), ends the server and removes the directory.
//
// The program runs under /bin/sh, which records the program's process id, its exit status
// (128 + n when signal n ended it) and the terminal modes (stty -g) before and after it; the
// pane stays open after the program ends, so its last screen can still be captured.
//
// Every wait is bounded: it gives up after its timeout and fails with what the screen showed.
// tmux commands that do not answer within a few seconds, a missing tmux and a program that is
// not there throw std::runtime_error with a message that says so.
//
// What a capture holds, cell by cell and in DOS colours: tests/support/tmux_capture.h.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/tmux_capture.h"

namespace kinfolio {

// Every field has a default, so designated initialisers may leave any of them out.
struct TmuxProgram {
    std::vector<std::string> command{};  // the program and its arguments
    std::string workingDirectory{};      // empty: the test's own
    std::vector<std::pair<std::string, std::string>> environment{};  // set for the program
    std::string terminalType = "tmux-256color";
    int columns = 80;
    int rows = 25;
};

constexpr std::chrono::milliseconds tmuxDefaultTimeout{10000};

class TmuxSession {
  public:
    explicit TmuxSession(TmuxProgram program);
    ~TmuxSession();
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    // Keys by tmux name ("Up", "BTab", "BSpace", "F1", "C-c", "Escape", "Enter", "KPEnter"),
    // sent in one go. A name tmux does not know is sent as its text.
    void sendKeys(const std::vector<std::string>& keys);
    // Text sent as it is (UTF-8): every character is one typed key; "\r" is Enter.
    void typeText(std::string_view text);

    TmuxScreen capture() const;

    // Waits until row (1-based) contains the text, or anywhere on the screen, or the screen
    // shows the model, or a condition holds; fails after the timeout with the screen shown.
    testing::AssertionResult waitForText(int row, std::string_view text,
                                         std::chrono::milliseconds timeout = tmuxDefaultTimeout);
    testing::AssertionResult waitForTextAnywhere(
        std::string_view text, std::chrono::milliseconds timeout = tmuxDefaultTimeout);
    testing::AssertionResult waitForScreen(const ScreenModel& expected,
                                           std::chrono::milliseconds timeout = tmuxDefaultTimeout);
    testing::AssertionResult waitUntil(const std::function<bool(const TmuxScreen&)>& condition,
                                       std::string_view what,
                                       std::chrono::milliseconds timeout = tmuxDefaultTimeout);

    // Changes the terminal's size; the program receives SIGWINCH.
    void resize(int columns, int rows);

    // The program's process id (waits for it to start; throws when it does not).
    int programPid(std::chrono::milliseconds timeout = tmuxDefaultTimeout);
    void sendSignal(int signalNumber);

    // The program's exit status once it has ended, nothing when it is still running after the
    // timeout.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout = tmuxDefaultTimeout);
    // After the program ended: the terminal modes are those it was started with.
    testing::AssertionResult terminalModesRestored() const;

    // Every byte written to the terminal since the start (escape sequences included), as far
    // as tmux has read it.
    std::string terminalOutput() const;
    // Waits until the terminal has received the bytes.
    testing::AssertionResult waitForOutput(
        std::string_view bytes, std::chrono::milliseconds timeout = tmuxDefaultTimeout) const;

    // A tmux format of the pane, e.g. "#{alternate_on}", "#{cursor_flag}", "#{cursor_x}".
    std::string paneFormat(std::string_view format) const;

  private:
    void tearDown();
    std::string tmux(std::vector<std::string> arguments) const;

    std::string stateDirectory_;
    std::string socketPath_;
    bool serverStarted_ = false;
};

}  // namespace kinfolio
