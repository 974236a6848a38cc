/*
 * Carries out text output on a grid of cells. putText decides once per text whether to start on a
 * fresh line, then hands each byte to putCharacter, which fills a cell and advances the cursor.
 * Both end rows through putLineEnd, the one place that scrolls. The cursor, the pending wrap and
 * the colours in force are kept in the ScreenModel, so each call carries on where the last one
 * stopped.
 */
#include "ui/screen_model.h"

#include <algorithm>

namespace kinfolio {

namespace {

ScreenCell blankCell(const ScreenModel& screen) {
    return ScreenCell{' ', static_cast<uint8_t>(screen.colours.foreground),
                      static_cast<uint8_t>(screen.colours.background)};
}

void scrollUp(ScreenModel& screen) {
    // Copies from the top down, so each row is read before it is overwritten; row 25 lies past the
    // loop.
    for (int row = 1; row < scrollingRows; ++row) {
        screen.cells[static_cast<size_t>(row - 1)] = screen.cells[static_cast<size_t>(row)];
    }
    screen.cells[scrollingRows - 1].fill(blankCell(screen));
}

void putCharacter(ScreenModel& screen, uint8_t character) {
    // A wrap is carried out only when another character comes, so filling row 24 to column 80 does
    // not scroll yet.
    if (screen.wrapPending) {
        putLineEnd(screen);
    }
    ScreenCell& cell = cellAt(screen, screen.cursorRow, screen.cursorColumn);
    cell.character = character;
    cell.foreground = static_cast<uint8_t>(screen.colours.foreground);
    cell.background = static_cast<uint8_t>(screen.colours.background);
    if (screen.cursorColumn == screenColumns) {
        screen.wrapPending = true;
    } else {
        ++screen.cursorColumn;
    }
}

}  // namespace

ScreenCell& cellAt(ScreenModel& screen, int row, int column) {
    return screen.cells[static_cast<size_t>(row - 1)][static_cast<size_t>(column - 1)];
}

const ScreenCell& cellAt(const ScreenModel& screen, int row, int column) {
    return screen.cells[static_cast<size_t>(row - 1)][static_cast<size_t>(column - 1)];
}

void placeCursor(ScreenModel& screen, int row, int column) {
    screen.cursorRow = std::clamp(row, 1, screenRows);
    screen.cursorColumn = std::clamp(column, 1, screenColumns);
    // Without this, the next character would go to the line after the new position.
    screen.wrapPending = false;
}

void clearScrollingArea(ScreenModel& screen) {
    for (int row = 1; row <= scrollingRows; ++row) {
        screen.cells[static_cast<size_t>(row - 1)].fill(blankCell(screen));
    }
    placeCursor(screen, 1, 1);
}

void putLineEnd(ScreenModel& screen) {
    screen.wrapPending = false;
    screen.cursorColumn = 1;
    if (screen.cursorRow == scrollingRows) {
        scrollUp(screen);
    } else if (screen.cursorRow < scrollingRows) {
        ++screen.cursorRow;
    }
    // Row 25 never scrolls: a line end there stays on row 25.
}

void putText(ScreenModel& screen, std::string_view bytes) {
    if (bytes.empty()) {
        return;
    }
    // From column 75 there is room for 80 - 75 + 1 = 6 characters, so a text of 8 moves down
    // whole.
    const int room = screen.wrapPending ? 0 : screenColumns - screen.cursorColumn + 1;
    if (static_cast<int>(bytes.size()) > room && (screen.cursorColumn != 1 || screen.wrapPending)) {
        putLineEnd(screen);
    }
    for (char byte : bytes) {
        putCharacter(screen, static_cast<uint8_t>(byte));
    }
}

std::string rowBytes(const ScreenModel& screen, int row) {
    std::string bytes;
    for (int column = 1; column <= screenColumns; ++column) {
        bytes.push_back(static_cast<char>(cellAt(screen, row, column).character));
    }
    return bytes;
}

std::string rowText(const ScreenModel& screen, int row) {
    std::string text = rowBytes(screen, row);
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return text;
}

}  // namespace kinfolio
