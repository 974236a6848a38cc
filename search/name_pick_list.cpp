/*
 * Lets the user choose a stored name like the text typed in a field, from a window drawn over the
 * form. The matches come from the cached name index and are turned into rows of equal width; a
 * loop then draws a page, reads a key and moves the highlight until Enter or Escape. The screen is
 * saved before the window is drawn and put back afterwards, so the form looks untouched whatever
 * the user chose.
 */
#include "search/name_pick_list.h"

#include <algorithm>

#include "db/name_store.h"
#include "ui/key_codes.h"

namespace kinfolio {

namespace {

constexpr std::string_view emptyListText = "No stored name is like it.";
constexpr std::string_view title = " Stored names ";
constexpr int lastFormRow = scrollingRows;

std::string_view likenessWord(NameLikeness likeness) {
    switch (likeness) {
        case NameLikeness::same:
            return "same";
        case NameLikeness::begins:
            return "begins";
        case NameLikeness::contains:
            return "contains";
        case NameLikeness::soundsAlike:
            return "sounds like";
    }
    // Reached only by a value outside the enumeration.
    return "";
}

// The longest row: the text, two blanks, the longest likeness word.
constexpr size_t rowWidth = nameTextLength + 2 + 11;

struct PickWindow {
    MenuWindow window;
    int rows = 0;  // rows shown
};

// Below the field when the window fits above row 25, otherwise above it; the text column of the
// rows stands under the field's first column where the screen's width allows.
PickWindow placeWindow(const MenuWindow& menu, int rows, int width, int fieldRow, int fieldColumn) {
    // With 10 rows the window is 12 high. For a field on row 5 it covers rows 6 to 17; for one on
    // row 20 it would end at row 32, so it goes above and covers rows 8 to 19.
    PickWindow placed;
    placed.window = menu;
    placed.window.kind = 0;  // drawn only: the keys are read here
    placed.rows = rows;
    const int height = rows + 2;
    const int below = fieldRow + 1;
    placed.window.topRow =
        static_cast<int16_t>(below + height - 1 <= lastFormRow ? below : fieldRow - height);
    // When there is too little room above as well, the window starts at row 1 and may cover the
    // field.
    placed.window.topRow = std::max<int16_t>(placed.window.topRow, 1);
    const int windowWidth = width + 4;
    // The rows' text starts two columns inside the window, hence the 2 taken off. The upper limit
    // keeps the right border on the screen and requires a window no wider than the screen.
    placed.window.leftColumn =
        static_cast<int16_t>(std::clamp(fieldColumn - 2, 1, screenColumns - windowWidth + 1));
    return placed;
}

std::string footerText(size_t current, size_t count) {
    return " " + std::to_string(current + 1) + " of " + std::to_string(count) + " ";
}

void drawPage(Console& console, PickWindow& placed, const std::vector<std::string>& rows,
              size_t first, size_t current) {
    MenuItems page;
    // Requires that a full page starts at first; chooseRow keeps to this.
    page.texts.assign(rows.begin() + static_cast<long>(first),
                      rows.begin() + static_cast<long>(first + placed.rows));
    showMenuWindow(console, placed.window, page, title, footerText(current, rows.size()));
    // The highlight is written over the finished window, so it must come second. The 1 added to
    // the row steps over the top border.
    setColours(console, placed.window.highlightColours);
    writeAt(console, placed.window.topRow + static_cast<int>(current - first) + 1,
            placed.window.leftColumn + 2, rows[current]);
}

// The highlighted row after a key, kept within the list.
size_t movedRow(int key, size_t current, size_t count, size_t pageRows) {
    // The list must not be empty, as the unsigned count less 1 would wrap round.
    const size_t last = count - 1;
    switch (key) {
        case keyUp:
            return current == 0 ? 0 : current - 1;
        case keyDown:
            return std::min(current + 1, last);
        case keyPageUp:
            // Compared before subtracting, because the row numbers are unsigned and cannot go
            // below 0.
            return current < pageRows ? 0 : current - pageRows;
        case keyPageDown:
            return std::min(current + pageRows, last);
        case keyHome:
            return 0;
        case keyEnd:
            return last;
        default:
            return current;
    }
}

std::optional<std::string> chooseRow(Console& console, const std::vector<LikeName>& like,
                                     const MenuWindow& menu, int fieldRow, int fieldColumn) {
    std::vector<std::string> rows;
    for (const LikeName& name : like) {
        rows.push_back(pickListRow(name));
    }
    // A list shorter than a page gets a smaller window, so each page drawn is full.
    const int shown = std::min<int>(pickListRows, static_cast<int>(rows.size()));
    PickWindow placed = placeWindow(menu, shown, static_cast<int>(rowWidth), fieldRow, fieldColumn);
    const auto pageRows = static_cast<size_t>(shown);
    size_t first = 0;
    size_t current = 0;
    for (;;) {
        drawPage(console, placed, rows, first, current);
        const int key = waitForKey(console);
        if (key == keyEnter) {
            // Hands back the text as stored, without the padding and the likeness word of the row.
            return like[current].name->text;
        }
        if (key == keyEscape) {
            return std::nullopt;
        }
        current = movedRow(key, current, rows.size(), pageRows);
        // The page follows the highlight.
        if (current < first) {
            first = current;
        } else if (current >= first + pageRows) {
            // Scrolls just far enough to make the highlight the last row: with 10 rows shown,
            // moving from row 9 to row 10 changes first from 0 to 1.
            first = current - pageRows + 1;
        }
    }
}

}  // namespace

std::string pickListRow(const LikeName& name) {
    std::string row = name.name->text;
    // Padding to the full name length lines up the likeness words, and the second padding makes
    // the highlight cover the whole row.
    row.resize(nameTextLength, ' ');
    row += "  ";
    row += likenessWord(name.likeness);
    row.resize(rowWidth, ' ');
    return row;
}

std::optional<std::string> pickStoredName(Console& console, PickListContext& context,
                                          const Database& database, std::string_view typed,
                                          int fieldRow, int fieldColumn) {
    const NameIndex& index = nameIndexFor(context.storedNames, database);
    // The matches point into the index held by the context, so that index must stay as it is until
    // the choice is made.
    const std::vector<LikeName> like = namesLike(index, typed, {true, true});
    // A copy, not a reference, since the window is drawn into the same screen model.
    const ScreenModel under = console.screen;
    std::optional<std::string> chosen;
    if (like.empty()) {
        PickWindow placed =
            placeWindow(context.menuWindow, 1, static_cast<int>(rowWidth), fieldRow, fieldColumn);
        MenuItems message;
        std::string text(emptyListText);
        text.resize(rowWidth, ' ');
        message.texts = {text};
        showMenuWindow(console, placed.window, message, title, "");
        // Any key closes the message, and the result stays empty as after Escape.
        waitForKey(console);
    } else {
        chosen = chooseRow(console, like, context.menuWindow, fieldRow, fieldColumn);
    }
    console.screen = under;
    // Restoring the model alone changes nothing for the user until it is presented.
    presentScreen(console);
    return chosen;
}

}  // namespace kinfolio
