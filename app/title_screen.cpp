/*
 * Paints two fixed screens from constant tables, one of texts with positions and one of plain
 * lines. The title screen is built in layers, backdrop first and texts over it, so the order of
 * the passes matters. The help screen runs straight down from the top in the caller's colours.
 * Nothing is kept between calls except what the console itself holds.
 */
#include "app/title_screen.h"

#include <array>
#include <string>
#include <string_view>

namespace kinfolio {

namespace {

// Above 127, so negative where char is signed: compare it as an unsigned byte.
constexpr char shadeCharacter = static_cast<char>(178);

// One text of the title screen and where it starts.
struct PlacedText {
    int row;
    int column;
    std::string_view text;
};

// Order matters: the length check below picks the notice by index, and the last entry decides
// where the cursor ends (column 16 + 47 = 63).
constexpr std::array<PlacedText, 6> titleTexts{{
    {6, 28, " * Kinfolio * "},
    {7, 31, " *     for     * "},
    {8, 25, " Personal Ancestral File (tm) "},
    // The trademark notice: lines of 57, 38 and 47 characters.
    {20, 12, "Personal Ancestral File and PAF are registered trademarks"},
    {21, 21, "of their respective owner and are used"},
    {22, 16, "here only to name the databases Kinfolio reads."},
}};

static_assert(titleTexts[3].text.size() == 57 && titleTexts[4].text.size() == 38 &&
              titleTexts[5].text.size() == 47);

// At most 23 lines fit, since the line end on row 24 scrolls the first one away.
constexpr std::array<std::string_view, 22> helpLines{{
    "                                 Help Screen",
    "",
    "Kinfolio for Personal Ancestral File (PAF) is a program that will",
    "create a worksheet for an individual which contains the information found in",
    "a PAF database that relates to that person.  The person's parents, spouse(s),",
    "children, their spouse(s), and grandchild are also shown on the screen,",
    "printer, or a file.",
    "",
    "Kinfolio works only with PAF databases containing INDIV2.DAT,",
    "MARR2.DAT, NAME2.DAT and NOTES2.DAT.  Other files of PAF are not used by ",
    "Kinfolio nor are GEDCOM files.",
    "",
    "To use Kinfolio, you must know:",
    "       (1)  Where the PAF database is located (C:\\PAF\\DATA, B:, etc.)",
    "       (2)  The individual's Record Identification Number (RIN) or information",
    "            about the individual to search on just as PAF does to locate",
    "            individuals.",
    "       (3)  Where and what to name the output file, if selected.",
    "Kinfolio only reads and does not write to PAF files. ",
    "",
    // The trademark notice: lines of 76 and 68 characters.
    "The names Personal Ancestral File and PAF are registered trademarks owned by",
    "their respective owner.  Kinfolio is not made or sold by that owner.",
}};

static_assert(helpLines[20].size() == 76 && helpLines[21].size() == 68);

}  // namespace

void showTitleScreen(Console& console) {
    setColours(console, titleBackgroundColours);
    moveCursor(console, 1, 1);
    const std::string shadeRow(screenColumns, shadeCharacter);
    // The 24th line end scrolls once: the shade stands on rows 1 to 23 and row 24 is blank.
    for (int line = 1; line <= scrollingRows; ++line) {
        writeLine(console, shadeRow);
    }
    // Row 25 lies outside the scrolling rows, so the loop above never reaches it and old text
    // would remain.
    writeAt(console, screenRows, 1, std::string(screenColumns, ' '));
    setColours(console, titleTextColours);
    for (const PlacedText& placed : titleTexts) {
        writeAt(console, placed.row, placed.column, placed.text);
    }
    // Prompts written next without their own colours would otherwise come out yellow.
    setColours(console, titleBackgroundColours);
}

void showHelpScreen(Console& console) {
    clearScreen(console);
    for (std::string_view line : helpLines) {
        writeLine(console, line);
    }
}

}  // namespace kinfolio
