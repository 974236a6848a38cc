/*
 * Checks the writing rules of the screen through the console functions, along with typed input and
 * the spacing of number text. The screen tests write to a TestConsole, then read its screen model
 * back as row text, cell colours and cursor position. Typed input comes from a key script instead
 * of a keyboard.
 */
#include "ui/screen_model.h"

#include <gtest/gtest.h>

#include "base/text.h"
#include "tests/support/test_console.h"
#include "ui/console.h"

namespace kinfolio {
namespace {

TEST(ScreenModel, TextThatDoesNotFitStartsOnTheNextLine) {
    TestConsole console;
    moveCursor(console, 3, 75);
    // Columns 75 to 80 hold 6 characters, so all 8 go to row 4 and the cursor ends in column 9.
    writeText(console, "abcdefgh");
    EXPECT_EQ(rowText(console.screen, 3), "");
    EXPECT_EQ(rowText(console.screen, 4), "abcdefgh");
    EXPECT_EQ(cursorColumn(console), 9);
}

TEST(ScreenModel, TextInColumnOneWrapsCharacterByCharacter) {
    TestConsole console;
    moveCursor(console, 2, 1);
    // A text already in column 1 gains nothing from a fresh line, so 80 characters fill row 2 and
    // 5 go on in row 3.
    writeText(console, std::string(85, 'x'));
    EXPECT_EQ(rowText(console.screen, 2), std::string(80, 'x'));
    EXPECT_EQ(rowText(console.screen, 3), "xxxxx");
}

TEST(ScreenModel, EightiethCharacterThenLineEndEndsTheRowOnce) {
    TestConsole console;
    moveCursor(console, 5, 1);
    // The 80th character leaves a wrap pending and the line end uses it up, so the b lands on row
    // 6, not row 7.
    writeLine(console, std::string(80, 'a'));
    writeText(console, "b");
    EXPECT_EQ(rowText(console.screen, 6), "b");
    EXPECT_EQ(cursorRow(console), 6);
}

TEST(ScreenModel, LineEndOnRow24ScrollsRowsOneTo24Only) {
    TestConsole console;
    setColours(console, {7, 1});
    writeAt(console, 1, 1, "first");
    writeAt(console, 2, 1, "second");
    writeAt(console, 25, 1, "status");
    moveCursor(console, 24, 1);
    // Changed before the line end, so that the blank row scrolled in at row 24 can be told from
    // the older rows by its background.
    setColours(console, {14, 4});
    writeLine(console, "bottom");
    EXPECT_EQ(rowText(console.screen, 1), "second");
    EXPECT_EQ(rowText(console.screen, 23), "bottom");
    EXPECT_EQ(rowText(console.screen, 24), "");
    EXPECT_EQ(cellAt(console.screen, 24, 1).background, 4);
    EXPECT_EQ(rowText(console.screen, 25), "status");
    EXPECT_EQ(cursorRow(console), 24);
}

TEST(ScreenModel, ClearBlanksRowsOneTo24InTheColoursInForce) {
    TestConsole console;
    writeAt(console, 25, 1, "kept");
    writeAt(console, 10, 10, "gone");
    setColours(console, {7, 1});
    clearScreen(console);
    EXPECT_EQ(rowText(console.screen, 10), "");
    EXPECT_EQ(cellAt(console.screen, 24, 80).background, 1);
    EXPECT_EQ(rowText(console.screen, 25), "kept");
    EXPECT_EQ(cursorRow(console), 1);
    EXPECT_EQ(cursorColumn(console), 1);
}

TEST(ScreenModel, NumbersHaveASignPlaceAndATrailingBlank) {
    EXPECT_EQ(numberText(57), " 57 ");
    EXPECT_EQ(numberText(0), " 0 ");
    EXPECT_EQ(numberText(-3), "-3 ");
}

TEST(ScreenModel, TypedLineEchoesAndTakesBackspace) {
    TestConsole console;
    // The backspace takes back the x before the 3 is typed; the return ends the line and is not
    // part of the result.
    console.type("12x\b3\r");
    moveCursor(console, 17, 33);
    EXPECT_EQ(readTypedLine(console, "? "), "123");
    EXPECT_EQ(rowText(console.screen, 17).substr(32), "? 123");
    EXPECT_EQ(cursorRow(console), 18);
}

TEST(ScreenModel, TypedLineIsCappedAtItsLength) {
    TestConsole console;
    console.type("abcdef\r");
    EXPECT_EQ(readTypedLine(console, "", 4), "abcd");
}

TEST(ScreenModel, ARunOutKeyScriptFailsInsteadOfWaiting) {
    TestConsole console;
    EXPECT_THROW(waitForKey(console), KeyScriptExhausted);
}

}  // namespace
}  // namespace kinfolio
