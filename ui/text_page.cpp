/*
 * Keeps written text as a growing list of rows, where a line end appends a row instead of
 * scrolling. The cursor is always in the last row, so only its column and the pending wrap are
 * stored. putPageText starts the page itself if it has no rows yet.
 */
#include "ui/text_page.h"

namespace kinfolio {

namespace {

ScreenCell cellOf(uint8_t character, ColourPair colours) {
    return ScreenCell{character, static_cast<uint8_t>(colours.foreground),
                      static_cast<uint8_t>(colours.background)};
}

ScreenRow blankRow(ColourPair colours) {
    ScreenRow row;
    row.fill(cellOf(' ', colours));
    return row;
}

}  // namespace

void startPage(TextPage& page, ColourPair blankColours) {
    page.blankColours = blankColours;
    page.rows.assign(1, blankRow(blankColours));
    page.cursorColumn = 1;
    page.wrapPending = false;
}

void putPageLineEnd(TextPage& page) {
    // The new row takes the page's blank colours, even while text in other colours is being
    // written.
    page.rows.push_back(blankRow(page.blankColours));
    page.cursorColumn = 1;
    page.wrapPending = false;
}

void putPageText(TextPage& page, std::string_view bytes, ColourPair colours) {
    if (bytes.empty()) {
        return;
    }
    // A page that was never started has no last row to write into.
    if (page.rows.empty()) {
        startPage(page, page.blankColours);
    }
    const int room = page.wrapPending ? 0 : screenColumns - page.cursorColumn + 1;
    if (static_cast<int>(bytes.size()) > room && (page.cursorColumn != 1 || page.wrapPending)) {
        putPageLineEnd(page);
    }
    for (const char byte : bytes) {
        if (page.wrapPending) {
            putPageLineEnd(page);
        }
        page.rows.back()[static_cast<size_t>(page.cursorColumn - 1)] =
            cellOf(static_cast<uint8_t>(byte), colours);
        if (page.cursorColumn == screenColumns) {
            page.wrapPending = true;
        } else {
            ++page.cursorColumn;
        }
    }
}

ScreenRow pageRow(const TextPage& page, int index) {
    // The index counts from 0, unlike screen rows, which count from 1.
    if (index < 0 || index >= static_cast<int>(page.rows.size())) {
        return blankRow(page.blankColours);
    }
    return page.rows[static_cast<size_t>(index)];
}

int writtenRowCount(const TextPage& page) {
    // Searches from the bottom, so blank rows between written ones count: text, blank, text, blank
    // gives 3. Colours play no part.
    for (int count = static_cast<int>(page.rows.size()); count > 0; --count) {
        for (const ScreenCell& cell : page.rows[static_cast<size_t>(count - 1)]) {
            if (cell.character != ' ') {
                return count;
            }
        }
    }
    return 0;
}

}  // namespace kinfolio
