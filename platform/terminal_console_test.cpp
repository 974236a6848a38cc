// The terminal console on a real terminal: kinfolio-keytest in tmux, checked through what the
// terminal shows and the way the program ends.

#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "base/code_page_437.h"
#include "tests/support/test_console.h"
#include "tests/support/tmux_session.h"
#include "tools/support/terminal_check_screen.h"
#include "ui/key_codes.h"

namespace kinfolio {
namespace {

using Layout = CheckScreenLayout;

TmuxProgram keytest(std::vector<std::string> arguments = {}) {
    TmuxProgram program;
    program.command = {std::string(KINFOLIO_BINARY_DIR) + "/kinfolio-keytest"};
    program.command.insert(program.command.end(), arguments.begin(), arguments.end());
    return program;
}

// The check screen as the screen model holds it.
ScreenModel checkScreen(int lastKey = 0, int keysRead = 0) {
    TestConsole console;
    drawTerminalCheckScreen(console);
    if (keysRead > 0) {
        showCheckedKey(console, lastKey, keysRead);
    }
    return console.screen;
}

// The frame of double lines, cell by cell, in yellow on light grey.
void expectFrame(const TmuxScreen& screen) {
    for (int row = Layout::frameTop; row <= Layout::frameBottom; ++row) {
        for (int column = Layout::frameLeft; column <= Layout::frameRight; ++column) {
            const bool top = row == Layout::frameTop;
            const bool bottom = row == Layout::frameBottom;
            const bool left = column == Layout::frameLeft;
            const bool right = column == Layout::frameRight;
            char32_t glyph = 0;
            if (top || bottom) {
                glyph = left ? (top ? U'╔' : U'╚') : right ? (top ? U'╗' : U'╝') : U'═';
            } else if (left || right) {
                glyph = U'║';
            } else {
                continue;
            }
            const TmuxCell cell = screen.at(row, column);
            if (top && cell.character != U'═' && !left && !right) {
                continue;  // the title on the top edge
            }
            EXPECT_EQ(cell, (TmuxCell{glyph, 14, 7})) << "row " << row << ", column " << column;
        }
    }
}

TEST(TerminalConsole, ShowsTheModelWithCodePage437GlyphsAndDosColours) {
    struct Setting {
        const char* name;
        const char* terminalType;
        std::vector<std::pair<std::string, std::string>> environment;
    };
    const std::vector<Setting> settings = {
        {"256 colours, UTF-8", "tmux-256color", {}},
        {"8 colours: bright as bold", "tmux", {}},
        {"a locale that is not UTF-8", "tmux-256color", {{"LC_ALL", "C"}, {"LANG", "C"}}},
    };
    for (const Setting& setting : settings) {
        SCOPED_TRACE(setting.name);
        TmuxProgram program = keytest();
        program.terminalType = setting.terminalType;
        program.environment = setting.environment;
        TmuxSession session(program);

        ASSERT_TRUE(session.waitForScreen(checkScreen()));
        const TmuxScreen screen = session.capture();
        expectFrame(screen);
        EXPECT_EQ(screen.at(Layout::frameTop, 34).character, U'T');  // " Terminal check "
        // Control bytes as their glyphs, in bright colours on the chart's backgrounds.
        EXPECT_EQ(screen.at(Layout::chartTop, Layout::chartLeft + 1), (TmuxCell{U'☺', 1, 0}));
        EXPECT_EQ(screen.at(Layout::chartTop, Layout::chartLeft + 30), (TmuxCell{U'▲', 14, 1}));
        EXPECT_EQ(screen.at(Layout::chartTop + 3, Layout::chartLeft + 31), (TmuxCell{U'⌂', 15, 7}));
        EXPECT_EQ(screen.at(25, 80), (TmuxCell{U'█', 0, 7}));
        // The cursor stands after "key -", shown.
        EXPECT_EQ(session.paneFormat("#{cursor_flag} #{cursor_y} #{cursor_x}"),
                  "1 " + std::to_string(Layout::keyRow - 1) + " " +
                      std::to_string(Layout::frameLeft + 3 + 5 - 1));
    }
}

TEST(TerminalConsole, TerminalWithoutColoursShowsEveryGlyph) {
    TmuxProgram program = keytest();
    program.terminalType = "vt100";
    TmuxSession session(program);
    const ScreenModel model = checkScreen();
    ASSERT_TRUE(session.waitUntil(
        [&](const TmuxScreen& screen) {
            for (int row = 1; row <= screenRows; ++row) {
                std::string expected = cp437ToUtf8(rowBytes(model, row));
                while (!expected.empty() && expected.back() == ' ') {
                    expected.pop_back();
                }
                if (screen.rowText(row) != expected) {
                    return false;
                }
            }
            return true;
        },
        "the text of the check screen"));
    // Light grey on blue in reverse video, the frame's yellow on grey in bold reverse video.
    const TmuxScreen screen = session.capture();
    EXPECT_EQ(screen.at(1, 1), (TmuxCell{U' ', 0, 7}));
    EXPECT_EQ(screen.at(Layout::frameTop, Layout::frameLeft), (TmuxCell{U'╔', 0, 15}));
}

struct TypedKey {
    std::string tmuxName;  // a tmux key name, or text typed literally
    bool literal;
    int code;  // 0: the key is dropped
};

// Types the keys one by one; each must show its code with the count of keys read so far.
void expectKeyCodes(TmuxSession& session, const std::vector<TypedKey>& keys) {
    int keysRead = 0;
    for (const TypedKey& key : keys) {
        SCOPED_TRACE(key.tmuxName);
        if (key.literal) {
            session.typeText(key.tmuxName);
        } else {
            session.sendKeys({key.tmuxName});
        }
        if (key.code == 0) {
            continue;  // the next key shows that this one was not counted
        }
        ++keysRead;
        const std::string codeText = "key " + std::to_string(key.code) + " ";
        const std::string countText = "keys read: " + std::to_string(keysRead) + " ";
        ASSERT_TRUE(session.waitUntil(
            [&](const TmuxScreen& screen) {
                return screen.rowText(Layout::keyRow).find(codeText) != std::string::npos &&
                       screen.rowText(Layout::countRow).find(countText) != std::string::npos;
            },
            "\"" + codeText + "\" after " + std::to_string(keysRead) + " keys"));
    }
}

TEST(TerminalConsole, KeysTypedOnTheTerminalArriveAsTheirKeyCodes) {
    TmuxSession session(keytest());
    ASSERT_TRUE(session.waitForScreen(checkScreen()));
    expectKeyCodes(session, {
                                {"Up", false, keyUp},
                                {"Down", false, keyDown},
                                {"Left", false, keyLeft},
                                {"Right", false, keyRight},
                                {"Home", false, keyHome},
                                {"End", false, keyEnd},
                                {"IC", false, keyInsert},
                                {"DC", false, keyDelete},
                                {"PPage", false, keyPageUp},
                                {"NPage", false, keyPageDown},
                                {"F1", false, keyF1},
                                {"F2", false, keyF2},
                                {"F3", false, keyF3},
                                {"BTab", false, keyShiftTab},
                                {"Enter", false, keyEnter},
                                {"Escape", false, keyEscape},
                                {"Tab", false, keyTab},
                                {"BSpace", false, keyBackspace},
                                {"C-h", false, keyBackspace},
                                {"KPEnter", false, keyEnter},
                                {"KP7", false, '7'},
                                {"F4", false, 15872},    // no code of the program: the PC's
                                {"S-F1", false, 21504},  // Shift-F1
                                {"a", true, 'a'},
                                {"é", true, 130},
                                {"ü", true, 129},
                                {"░", true, 176},
                                {"⌂", true, 127},  // the house sign, not Delete
                                {"€", true, 0},    // no byte in code page 437
                                {"Z", true, 'Z'},
                            });
}

TEST(TerminalConsole, CursorKeysArriveAlsoUnderAnotherTerminalsName) {
    TmuxProgram program = keytest();
    program.terminalType = "xterm-256color";  // tmux sends Home and End in its own way
    TmuxSession session(program);
    ASSERT_TRUE(session.waitForText(Layout::countRow, "keys read: 0"));
    expectKeyCodes(session, {{"Home", false, keyHome},
                             {"End", false, keyEnd},
                             {"Up", false, keyUp},
                             {"DC", false, keyDelete},
                             {"KPEnter", false, keyEnter}});
}

TEST(TerminalConsole, TheToneRingsTheTerminalBell) {
    TmuxSession session(keytest());
    ASSERT_TRUE(session.waitForScreen(checkScreen()));
    session.typeText("a");
    ASSERT_TRUE(session.waitForScreen(checkScreen('a', 1)));
    EXPECT_EQ(session.paneFormat("#{window_bell_flag}"), "0");
    session.sendKeys({"C-g"});  // the check rings the tone for Ctrl-G
    ASSERT_TRUE(session.waitForScreen(checkScreen(7, 2)));
    EXPECT_EQ(session.paneFormat("#{window_bell_flag}"), "1");
}

TEST(TerminalConsole, CursorShapeFollowsTheModelAndTheTerminalsOwnComesBack) {
    TmuxSession session(keytest());
    ASSERT_TRUE(session.waitForScreen(checkScreen()));
    session.sendKeys({"IC"});  // the check switches the cursor to a block
    ASSERT_TRUE(session.waitForScreen(checkScreen(keyInsert, 1)));
    session.sendKeys({"IC"});  // and back to an underline
    ASSERT_TRUE(session.waitForScreen(checkScreen(keyInsert, 2)));
    session.sendKeys({"q"});
    ASSERT_EQ(session.waitForExit(), 0);
    // Blinking underline, block, underline, then the terminal's own shape (tmux-256color's Se).
    ASSERT_TRUE(session.waitForOutput("\x1b[2 q"));
    const std::string output = session.terminalOutput();
    size_t position = 0;
    for (const std::string_view style : {"\x1b[3 q", "\x1b[1 q", "\x1b[3 q", "\x1b[2 q"}) {
        position = output.find(style, position);
        ASSERT_NE(position, std::string::npos) << "no " << style.substr(1) << " in order";
        position += style.size();
    }
}

TEST(TerminalConsole, SmallTerminalAsksToBeEnlargedAndAResizeRedraws) {
    TmuxSession session(keytest());
    ASSERT_TRUE(session.waitForScreen(checkScreen()));
    struct Size {
        int columns;
        int rows;
    };
    for (const Size size : {Size{60, 20}, Size{79, 25}, Size{80, 24}}) {
        SCOPED_TRACE(std::to_string(size.columns) + " x " + std::to_string(size.rows));
        session.resize(size.columns, size.rows);
        ASSERT_TRUE(session.waitForTextAnywhere("Kinfolio needs a terminal of at least 80 x 25;"));
        ASSERT_TRUE(session.waitForTextAnywhere("this one is " + std::to_string(size.columns) +
                                                " x " + std::to_string(size.rows) +
                                                ". Enlarge it."));
        session.typeText("a");  // unseen screen: the key is dropped
        session.resize(80, 25);
        ASSERT_TRUE(session.waitForScreen(checkScreen()));
    }
    // A larger terminal shows the screen in its top-left corner, and keys work again.
    session.resize(100, 30);
    session.typeText("b");
    ASSERT_TRUE(session.waitForScreen(checkScreen('b', 1)));
    EXPECT_EQ(session.capture().rowText(27), "");
}

// Off the program's screen, cursor shown, cursor keys and keypad in normal mode, the terminal
// modes as they were, and the program's screen gone.
void expectTerminalGivenBack(TmuxSession& session) {
    EXPECT_TRUE(session.terminalModesRestored());
    EXPECT_EQ(session.paneFormat("#{alternate_on} #{cursor_flag} #{keypad_cursor_flag} "
                                 "#{keypad_flag}"),
              "0 1 0 0");
    EXPECT_EQ(session.capture().text().find("Terminal check"), std::string::npos);
}

TEST(TerminalConsole, EveryWayOutGivesTheTerminalBack) {
    struct WayOut {
        const char* name;
        std::vector<std::string> arguments;
        std::vector<std::string> keys;  // sent to end it, when signalNumber is 0
        int signalNumber;
        int status;
        const char* lastWords;  // what the terminal shows after it
    };
    const std::vector<WayOut> waysOut = {
        {"q", {}, {"q"}, 0, 0, "kinfolio-keytest: ended"},
        {"Ctrl-C", {}, {"C-c"}, 0, 130, "kinfolio-keytest: interrupted by signal 2"},
        {"SIGINT", {}, {}, SIGINT, 130, "kinfolio-keytest: interrupted by signal 2"},
        {"SIGTERM", {}, {}, SIGTERM, 143, "kinfolio-keytest: interrupted by signal 15"},
        {"SIGHUP", {}, {}, SIGHUP, 129, "kinfolio-keytest: interrupted by signal 1"},
        {"std::exit", {"--quit=exit"}, {"q"}, 0, 3, ""},
        {"uncaught exception", {"--quit=throw"}, {"q"}, 0, 134, "terminate called"},
    };
    for (const WayOut& wayOut : waysOut) {
        SCOPED_TRACE(wayOut.name);
        TmuxSession session(keytest(wayOut.arguments));
        ASSERT_TRUE(session.waitForScreen(checkScreen()));
        if (wayOut.signalNumber != 0) {
            session.sendSignal(wayOut.signalNumber);
        } else {
            session.sendKeys(wayOut.keys);
        }
        EXPECT_EQ(session.waitForExit(), wayOut.status);
        EXPECT_TRUE(session.waitForTextAnywhere(wayOut.lastWords));
        expectTerminalGivenBack(session);
    }
}

TEST(TerminalConsole, ProgramThatAwaitsNoKeyGivesTheTerminalBackOnASecondSignal) {
    TmuxSession session(keytest({"--quit=hang"}));
    ASSERT_TRUE(session.waitForScreen(checkScreen()));
    session.sendKeys({"q"});
    ASSERT_TRUE(session.waitForText(25, "not waiting"));
    // The first signal is only recorded, for a key wait that never comes; the second ends it.
    // Both may be pending together, and then either can be the one handled first.
    session.sendSignal(SIGINT);
    session.sendSignal(SIGTERM);
    const std::optional<int> status = session.waitForExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(*status == 128 + SIGINT || *status == 128 + SIGTERM) << *status;
    expectTerminalGivenBack(session);
}

TEST(TerminalConsole, TerminalItCannotUseGetsAClearMessage) {
    struct Unusable {
        const char* terminalType;
        const char* message;
    };
    for (const Unusable unusable :
         {Unusable{"nonesuch", "Kinfolio does not know this terminal (TERM is nonesuch)."},
          Unusable{"dumb", "Kinfolio cannot place the cursor on this terminal (TERM is dumb)."}}) {
        SCOPED_TRACE(unusable.terminalType);
        TmuxProgram program = keytest();
        program.terminalType = unusable.terminalType;
        program.columns = 100;  // the message on one line
        TmuxSession session(program);
        EXPECT_EQ(session.waitForExit(), 1);
        EXPECT_TRUE(session.waitForTextAnywhere(unusable.message));
        EXPECT_TRUE(session.terminalModesRestored());
    }
}

}  // namespace
}  // namespace kinfolio
