#include "app/worksheet_scroll.h"

#include <algorithm>
#include <optional>

#include "ui/key_codes.h"

namespace kinfolio {

namespace {

// The first page row shown on row 1 after the key, nothing for a key that does not scroll.
std::optional<int> scrolledTop(int key, int top, int lastTop) {
    switch (key) {
        case keyUp:
            return std::max(top - 1, 0);
        case keyDown:
            return std::min(top + 1, lastTop);
        case keyPageUp:
            return std::max(top - worksheetViewRows, 0);
        case keyPageDown:
            return std::min(top + worksheetViewRows, lastTop);
        case keyHome:
            return 0;
        case keyEnd:
            return lastTop;
        default:
            return std::nullopt;
    }
}

void showPageRows(Console& console, const TextPage& page, int top) {
    for (int row = 1; row <= worksheetViewRows; ++row) {
        console.screen.cells[static_cast<size_t>(row - 1)] = pageRow(page, top + row - 1);
    }
}

}  // namespace

void scrollWorksheetUntilOtherKey(Console& console, const TextPage& page) {
    // The screen shows the page's last 24 rows: the worksheet ended with its cursor on row 24.
    const int shownTop = std::max(static_cast<int>(page.rows.size()) - scrollingRows, 0);
    const int lastTop = std::max(shownTop, writtenRowCount(page) - worksheetViewRows);
    int top = shownTop;
    for (;;) {
        const std::optional<int> next = scrolledTop(waitForKey(console), top, lastTop);
        if (!next) {
            return;
        }
        top = *next;
        showPageRows(console, page, top);
    }
}

}  // namespace kinfolio
