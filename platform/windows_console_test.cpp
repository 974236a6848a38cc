// The Win32 console, each test in a console of its own (tests/support/windows_own_console.h):
// keys put into the console come back as the program's key codes, and the cells, colours and
// cursor the console shows are read back from it.

#include "platform/windows_console.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "tests/support/windows_own_console.h"
#include "ui/key_codes.h"

namespace kinfolio {
namespace {

// Both read and write access are asked for, since the tests read cells back and also write text
// and key records. CONOUT$ names whichever screen buffer is active at the moment of the call: the
// program's own while a WindowsConsole holds the console, the earlier one before and after. The
// caller closes the handle.
HANDLE openConsole(const wchar_t* name) {
    return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, 0, nullptr);
}

// What the active screen buffer shows.
struct ShownConsole {
    // The whole buffer, not just its window; size.X is also the row stride that at() relies on.
    COORD size{};
    std::vector<CHAR_INFO> cells;
    COORD cursor{};
    CONSOLE_CURSOR_INFO cursorInfo{};

    // Row and column count from 1, as in the screen model, and must lie within size. In a buffer
    // 80 wide, (3, 5) is index 2 * 80 + 4 = 164.
    const CHAR_INFO& at(int row, int column) const {
        return cells[static_cast<size_t>((row - 1) * size.X + (column - 1))];
    }
    // The index is linear, so a length that passes the right edge runs on into the next row.
    std::wstring text(int row, int column, int length) const {
        std::wstring result;
        for (int i = 0; i < length; ++i) {
            result += at(row, column + i).Char.UnicodeChar;
        }
        return result;
    }
};

// Takes a snapshot through a freshly opened handle, so a later change of the screen or of the
// active buffer shows only in another call.
ShownConsole readShownConsole() {
    const HANDLE output = openConsole(L"CONOUT$");
    ShownConsole shown;
    CONSOLE_SCREEN_BUFFER_INFO info{};
    EXPECT_NE(GetConsoleScreenBufferInfo(output, &info), 0);
    shown.size = info.dwSize;
    shown.cursor = info.dwCursorPosition;
    shown.cells.resize(static_cast<size_t>(shown.size.X) * static_cast<size_t>(shown.size.Y));
    // The corners are inclusive: 80 x 25 ends at 79, 24. It can't be const, because the call
    // writes back the rectangle it really read.
    SMALL_RECT region{0, 0, static_cast<SHORT>(shown.size.X - 1),
                      static_cast<SHORT>(shown.size.Y - 1)};
    EXPECT_NE(ReadConsoleOutputW(output, shown.cells.data(), shown.size, COORD{0, 0}, &region), 0);
    EXPECT_NE(GetConsoleCursorInfo(output, &shown.cursorInfo), 0);
    CloseHandle(output);
    return shown;
}

// The field order matters, as the tests fill this by position; the defaults make a short entry
// such as {VK_UP, 0, 0} a single press.
struct InjectedKey {
    WORD virtualKey;
    wchar_t character;
    DWORD modifiers;
    WORD scanCode = 0;
    WORD repeat = 1;
    bool pressed = true;
};

// Puts all keys into the console's input in one call, behind whatever already waits there, so they
// are read in the order given.
void injectKeys(const std::vector<InjectedKey>& keys) {
    std::vector<INPUT_RECORD> records;
    for (const InjectedKey& key : keys) {
        INPUT_RECORD record{};
        record.EventType = KEY_EVENT;
        record.Event.KeyEvent.bKeyDown = key.pressed ? TRUE : FALSE;
        record.Event.KeyEvent.wRepeatCount = key.repeat;
        record.Event.KeyEvent.wVirtualKeyCode = key.virtualKey;
        record.Event.KeyEvent.wVirtualScanCode = key.scanCode;
        record.Event.KeyEvent.uChar.UnicodeChar = key.character;
        record.Event.KeyEvent.dwControlKeyState = key.modifiers;
        records.push_back(record);
    }
    const HANDLE input = openConsole(L"CONIN$");
    DWORD written = 0;
    EXPECT_NE(
        WriteConsoleInputW(input, records.data(), static_cast<DWORD>(records.size()), &written), 0);
    EXPECT_EQ(written, records.size());
    CloseHandle(input);
}

TEST(WindowsConsole, ShowsTheScreenModelAndGivesTheConsoleBack) {
    if (ranInOwnConsole()) {
        return;
    }
    // What the console held before: a text, its colours, the cursor after it, the input mode.
    const HANDLE before = openConsole(L"CONOUT$");
    // Set before the text is written, because WriteConsoleW gives its characters the buffer's
    // current attributes; the check after the block looks for this green.
    SetConsoleTextAttribute(before, FOREGROUND_GREEN);
    DWORD written = 0;
    WriteConsoleW(before, L"before", 6, &written, nullptr);
    CloseHandle(before);
    const ShownConsole original = readShownConsole();
    DWORD inputMode = 0;
    // Stays open through the whole test. The input mode belongs to the console's input, not to the
    // handle, so this one also sees what WindowsConsole sets through its own.
    const HANDLE input = openConsole(L"CONIN$");
    GetConsoleMode(input, &inputMode);

    {
        // The destructor at the end of this block gives the console back, so the checks behind the
        // block see the restored state.
        WindowsConsole console;
        setColours(console, ColourPair{14, 4});
        writeAt(console, 3, 5, "\xC9\xCD K\x82 \xB2");  // double-line corner and edge, e-acute
        setColours(console, ColourPair{15, 1});
        // The last cell of the screen, where an error of one in the region or the cell index would
        // show.
        writeAt(console, 25, 80, "\xDB");
        setCursorShape(console, CursorShape::block);
        moveCursor(console, 10, 20);
        console.present();

        ShownConsole shown = readShownConsole();
        EXPECT_EQ(shown.size.X, 80);
        EXPECT_EQ(shown.size.Y, 25);
        EXPECT_EQ(shown.text(3, 5, 7), L"\u2554\u2550 K\u00e9 \u2593");
        // The foreground takes the low four bits and the background the next three: 14 + 4 * 16 =
        // 0x4E.
        EXPECT_EQ(shown.at(3, 5).Attributes, 0x4E);  // yellow on red
        EXPECT_EQ(shown.at(25, 80).Char.UnicodeChar, L'\u2588');
        EXPECT_EQ(shown.at(25, 80).Attributes, 0x1F);  // white on blue
        EXPECT_EQ(shown.at(1, 1).Char.UnicodeChar, L' ');
        EXPECT_EQ(shown.at(1, 1).Attributes, 0x07);
        // The model counts the cursor from 1 and the console from 0, so row 10, column 20 comes
        // back as Y 9, X 19.
        EXPECT_EQ(shown.cursor.X, 19);
        EXPECT_EQ(shown.cursor.Y, 9);
        EXPECT_TRUE(shown.cursorInfo.bVisible);
        // render() asks for 88 percent for a block and 25 for an underline; this bound tells the
        // two apart without demanding the exact figure.
        EXPECT_GT(shown.cursorInfo.dwSize, 75u);  // a block

        setCursorShape(console, CursorShape::underline);
        // Only the cursor shape has changed since the last present(), so this also checks that
        // render() doesn't skip the update as an unchanged screen.
        console.present();
        shown = readShownConsole();
        EXPECT_LE(shown.cursorInfo.dwSize, 25u);

        showCursor(console, false);
        console.present();
        EXPECT_FALSE(readShownConsole().cursorInfo.bVisible);

        DWORD programMode = 0;
        GetConsoleMode(input, &programMode);
        // With processed input on, Ctrl-C would become a control event instead of a key; with line
        // input on, keys would be held until Enter.
        EXPECT_EQ(programMode & (ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT),
                  0u);
    }

    const ShownConsole restored = readShownConsole();
    // The cursor stayed on the line of the text, and its Y counts from 0 while text() counts rows
    // from 1.
    EXPECT_EQ(restored.text(original.cursor.Y + 1, 1, 6), L"before");
    EXPECT_EQ(restored.at(original.cursor.Y + 1, 1).Attributes, FOREGROUND_GREEN);
    EXPECT_EQ(restored.cursor.X, original.cursor.X);
    EXPECT_EQ(restored.cursor.Y, original.cursor.Y);
    EXPECT_EQ(restored.size.X, original.size.X);
    DWORD modeAfter = 0;
    GetConsoleMode(input, &modeAfter);
    EXPECT_EQ(modeAfter, inputMode);
    CloseHandle(input);
}

TEST(WindowsConsole, KeysComeByVirtualKeyCodeAndTypedCharactersAsCodePage437) {
    if (ranInOwnConsole()) {
        return;
    }
    WindowsConsole console;
    const DWORD shift = SHIFT_PRESSED;
    const DWORD ctrl = LEFT_CTRL_PRESSED;
    const DWORD alt = LEFT_ALT_PRESSED;
    // The codes written as a number times 256 have a low byte of 0, so they can't be mistaken for
    // a character of 1 to 255: 45 * 256 is 11520.
    const struct {
        InjectedKey key;
        int code;  // 0: the key gives nothing
    } cases[] = {
        {{VK_F1, 0, 0}, keyF1},
        {{VK_F2, 0, 0}, keyF2},
        {{VK_F1, 0, shift}, 84 * 256},
        {{VK_F1, 0, ctrl}, 94 * 256},
        {{VK_F1, 0, alt}, 104 * 256},
        {{VK_F12, 0, 0}, 134 * 256},
        {{VK_TAB, L'\t', shift}, keyShiftTab},
        {{VK_TAB, L'\t', 0}, keyTab},
        {{VK_UP, 0, 0}, keyUp},
        {{VK_DOWN, 0, ENHANCED_KEY}, keyDown},
        {{VK_LEFT, 0, 0}, keyLeft},
        {{VK_RIGHT, 0, 0}, keyRight},
        {{VK_HOME, 0, 0}, keyHome},
        {{VK_END, 0, 0}, keyEnd},
        {{VK_PRIOR, 0, 0}, keyPageUp},
        {{VK_NEXT, 0, 0}, keyPageDown},
        {{VK_INSERT, 0, 0}, keyInsert},
        {{VK_DELETE, 0, 0}, keyDelete},
        {{VK_BACK, L'\b', 0}, keyBackspace},
        {{VK_RETURN, L'\r', 0}, keyEnter},
        {{VK_ESCAPE, 27, 0}, keyEscape},
        {{'A', L'a', 0, 30, 1, false}, 0},  // a key let go
        {{VK_SHIFT, 0, shift}, 0},
        {{VK_UP, 0, ctrl}, 0},
        {{'A', L'a', 0}, 'a'},
        {{'A', L'A', shift}, 'A'},
        {{0, L'\u00e9', 0}, 130},  // é, typed or pasted
        {{0, L'\u00d1', 0}, 165},  // Ñ
        {{0, L'\u20ac', 0}, 0},    // €: no byte in code page 437
        {{'X', L'x', alt, 45}, 45 * 256},
        {{'2', L'@', ctrl | RIGHT_ALT_PRESSED}, '@'},  // AltGr
        {{VK_NUMPAD7, L'7', 0}, '7'},
    };
    std::vector<InjectedKey> keys;
    for (const auto& test : cases) {
        keys.push_back(test.key);
    }
    // readInput() returns the first press and queues the other two in typedAhead, which takeKey()
    // empties before it reads another record.
    keys.push_back({'Z', L'z', 0, 44, 3});  // held down: three presses in one record
    keys.push_back({'Q', L'q', 0});
    injectKeys(keys);
    // nextKey() passes over input that gives no key, so cases with code 0 are not awaited. If one
    // did give a key, it would turn up in place of the next expected code and fail there.
    for (const auto& test : cases) {
        if (test.code != 0) {
            EXPECT_EQ(console.nextKey(), test.code) << "virtual key " << test.key.virtualKey
                                                    << ", character " << int(test.key.character);
        }
    }
    // The held key comes three times, and no more.
    for (int press = 1; press <= 3; ++press) {
        EXPECT_EQ(console.nextKey(), 'z') << "press " << press;
    }
    // A fourth 'z' would have been queued ahead of this key and would come here instead.
    EXPECT_EQ(console.nextKey(), 'q');
}

TEST(WindowsConsole, CtrlCEndsTheKeyWaitForGood) {
    if (ranInOwnConsole()) {
        return;
    }
    {
        // Needs its own block, since a second WindowsConsole can't be constructed while this one
        // exists.
        WindowsConsole console;
        injectKeys({{'1', L'1', 0}, {'C', 3, LEFT_CTRL_PRESSED}, {'2', L'2', 0}});
        EXPECT_EQ(console.nextKey(), '1');
        try {
            console.nextKey();
            ADD_FAILURE() << "Ctrl-C came as a key";
        } catch (const ProgramInterrupted& interrupted) {
            EXPECT_EQ(interrupted.signalNumber, 2);
        }
        // takeKey() checks the recorded interruption before it reads, so this call leaves '2' in
        // the console's input.
        EXPECT_THROW(console.nextKey(), ProgramInterrupted);  // and stays so, '2' waiting
    }
    // The constructor clears the interruption but doesn't empty the input, which is why '2' is
    // still there to be read.
    WindowsConsole console;
    injectKeys({{'3', L'3', 0}});       // so a lost '2' fails the test instead of waiting
    EXPECT_EQ(console.nextKey(), '2');  // a new console starts uninterrupted
    EXPECT_EQ(console.nextKey(), '3');
}

TEST(WindowsConsole, KeysTypedDuringWorkWaitInOrderAndCtrlCEndsTheWork) {
    if (ranInOwnConsole()) {
        return;
    }
    WindowsConsole console;
    injectKeys({{'A', L'a', 0}, {'B', L'b', 0}});
    // Moves 'a' and 'b' from the console's input to typedAhead, while 'c' below stays in the
    // input; the order holds only because nextKey() takes from typedAhead first.
    console.keepResponsive();
    injectKeys({{'C', L'c', 0}});
    EXPECT_EQ(console.nextKey(), 'a');
    EXPECT_EQ(console.nextKey(), 'b');
    EXPECT_EQ(console.nextKey(), 'c');
    injectKeys({{'C', 3, LEFT_CTRL_PRESSED}});
    // The throw comes while the waiting records are drained: readInput() meets character 3 and
    // records SIGINT without any key wait.
    EXPECT_THROW(console.keepResponsive(), ProgramInterrupted);
}

}  // namespace
}  // namespace kinfolio
