#include "ui/menu_window.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

#include "ui/key_codes.h"

namespace kinfolio {

namespace {

// Edge characters, code page 437.
struct EdgeCharacters {
    uint8_t topLeft, topRight, bottomLeft, bottomRight, vertical, horizontal;
};

constexpr std::array<EdgeCharacters, 3> edgeTable{{
    {32, 32, 32, 32, 32, 32},
    {218, 191, 192, 217, 179, 196},
    {201, 187, 200, 188, 186, 205},
}};

// Where the window stands, computed from the description and the items.
struct WindowGeometry {
    int itemCount = 0;
    int textWidth = 0;  // w: the longest item text
    int topRow = 0;
    int leftColumn = 0;
    int bottomRow = 0;
    int rightColumn = 0;
};

[[noreturn]] void endWithMessage(Console& console, std::string_view message) {
    writeLine(console, message);
    throw WindowError(std::string(message));
}

WindowGeometry measure(const MenuWindow& window, const MenuItems& items) {
    WindowGeometry geometry;
    geometry.itemCount = static_cast<int>(items.texts.size());
    size_t longest = 0;
    for (const std::string& text : items.texts) {
        longest = std::max(longest, text.size());
    }
    // Anything wider than the screen is off screen anyway; the cap keeps the sums in range.
    geometry.textWidth = static_cast<int>(std::min<size_t>(longest, screenColumns + 1));
    geometry.topRow = window.topRow;
    geometry.leftColumn = window.leftColumn;
    geometry.bottomRow = geometry.topRow + geometry.itemCount + 1;
    geometry.rightColumn = geometry.leftColumn + geometry.textWidth + 3;
    return geometry;
}

bool fitsScreen(const WindowGeometry& geometry) {
    return geometry.topRow >= 1 && geometry.leftColumn >= 1 && geometry.bottomRow <= screenRows &&
           geometry.rightColumn <= screenColumns;
}

std::string repeated(uint8_t character, int count) {
    return std::string(static_cast<size_t>(std::max(count, 0)), static_cast<char>(character));
}

// The item text blank-padded or cut to exactly w characters.
std::string fittedText(const std::string& text, int width) {
    std::string fitted = text.substr(0, static_cast<size_t>(width));
    fitted.resize(static_cast<size_t>(width), ' ');
    return fitted;
}

// A title or footer centred over the window; the part that falls outside the screen is cut off.
void writeCentred(Console& console, int row, const WindowGeometry& geometry, std::string_view text,
                  ColourPair colours) {
    const auto length = static_cast<long>(text.size());
    const long start = (geometry.leftColumn + geometry.rightColumn + 1 - length) / 2;
    const long first = std::max(start, 1L);
    const long last = std::min(start + length - 1, static_cast<long>(screenColumns));
    if (first > last) {
        return;
    }
    setColours(console, colours);
    writeAt(console, row, static_cast<int>(first),
            text.substr(static_cast<size_t>(first - start), static_cast<size_t>(last - first + 1)));
}

void drawWindow(Console& console, const MenuWindow& window, const MenuItems& items,
                const WindowGeometry& geometry, const EdgeCharacters& edge, std::string_view title,
                std::string_view footer) {
    const int horizontals = geometry.textWidth + 2;
    setColours(console, window.frameColours);
    writeAt(console, geometry.topRow, geometry.leftColumn,
            repeated(edge.topLeft, 1) + repeated(edge.horizontal, horizontals) +
                repeated(edge.topRight, 1));
    for (int item = 1; item <= geometry.itemCount; ++item) {
        const int row = geometry.topRow + item;
        setColours(console, window.frameColours);
        writeAt(console, row, geometry.leftColumn, repeated(edge.vertical, 1));
        setColours(console, window.itemColours);
        writeText(
            console,
            " " + fittedText(items.texts[static_cast<size_t>(item - 1)], geometry.textWidth) + " ");
        setColours(console, window.frameColours);
        writeText(console, repeated(edge.vertical, 1));
    }
    setColours(console, window.frameColours);
    writeAt(console, geometry.bottomRow, geometry.leftColumn,
            repeated(edge.bottomLeft, 1) + repeated(edge.horizontal, horizontals) +
                repeated(edge.bottomRight, 1));
    writeCentred(console, geometry.topRow, geometry, title, window.titleColours);
    writeCentred(console, geometry.bottomRow, geometry, footer, window.footerColours);
}

// Redraws one item's text (w characters from column leftColumn + 2) in the given colours.
void paintItem(Console& console, const MenuItems& items, const WindowGeometry& geometry, int item,
               ColourPair colours) {
    setColours(console, colours);
    writeAt(console, geometry.topRow + item, geometry.leftColumn + 2,
            fittedText(items.texts[static_cast<size_t>(item - 1)], geometry.textWidth));
}

// Mouse reporting for as long as a window waits for its choice.
struct MouseReporting {
    explicit MouseReporting(Console& reporting) : console(reporting) { console.reportMouse(true); }
    ~MouseReporting() { console.reportMouse(false); }
    MouseReporting(const MouseReporting&) = delete;
    MouseReporting& operator=(const MouseReporting&) = delete;
    Console& console;
};

// The item whose row the position lies on, inside the frame; 0 for any other position.
int itemAt(const WindowGeometry& geometry, int row, int column) {
    const bool inside = row > geometry.topRow && row < geometry.bottomRow &&
                        column > geometry.leftColumn && column < geometry.rightColumn;
    return inside ? row - geometry.topRow : 0;
}

// The selection loop of a kind 2 window: the chosen item, or -1 for Esc. The initial highlight
// stands before the first key is read; a selection character moves the highlight to its item
// before the window returns. A left click on an item chooses it as Enter on it would, the wheel
// moves the highlight as Up and Down do, and a click anywhere else does nothing.
int chooseItem(Console& console, const MenuWindow& window, const MenuItems& items,
               const WindowGeometry& geometry, const std::string& selectionKeys) {
    const MouseReporting mouseReporting(console);
    const int count = geometry.itemCount;
    int current = (window.choice > 0 && window.choice < count) ? window.choice : 1;
    paintItem(console, items, geometry, current, window.highlightColours);
    int drawn = current;
    int choice = 0;
    while (choice == 0) {
        const int key = upperKey(waitForKey(console));
        const MouseAction mouse = console.mouse.action;
        if (key == keyUp || (key == keyMouse && mouse == MouseAction::wheelUp)) {
            current = std::max(current - 1, 1);
        } else if (key == keyDown || (key == keyMouse && mouse == MouseAction::wheelDown)) {
            current = std::min(current + 1, count);
        } else if (key == keyMouse) {
            if (const int item = itemAt(geometry, console.mouse.row, console.mouse.column)) {
                current = item;
                choice = item;
            }
        } else if (key == keyEnter) {
            choice = current;
        } else if (key == keyEscape) {
            choice = -1;
        } else if (key > 0 && key < 255) {
            const size_t position = selectionKeys.find(static_cast<char>(key));
            if (position != std::string::npos) {
                choice = static_cast<int>(position) + 1;
                current = choice;
            }
        }
        if (current != drawn) {
            paintItem(console, items, geometry, drawn, window.itemColours);
            paintItem(console, items, geometry, current, window.highlightColours);
            drawn = current;
        }
    }
    return choice;
}

}  // namespace

std::string selectionKeysFor(const MenuItems& items) {
    std::string keys;
    for (const std::string& text : items.texts) {
        const size_t first = text.find_first_not_of(' ');
        bool found = false;
        if (first != std::string::npos) {
            for (size_t index = first; index < text.size(); ++index) {
                const char character =
                    static_cast<char>(upperKey(static_cast<unsigned char>(text[index])));
                if (keys.find(character) == std::string::npos) {
                    keys.push_back(character);
                    found = true;
                    break;
                }
            }
        }
        if (!found) {
            return {};
        }
    }
    return keys;
}

void showMenuWindow(Console& console, MenuWindow& window, const MenuItems& items,
                    std::string_view title, std::string_view footer) {
    const int entryRow = cursorRow(console);
    const int entryColumn = cursorColumn(console);

    if (items.lowest != 1 || items.texts.empty()) {
        endWithMessage(console, windowErrorDimensions);
    }
    const WindowGeometry geometry = measure(window, items);
    if (!fitsScreen(geometry)) {
        endWithMessage(console, windowErrorOffScreen);
    }
    if (window.edgeType < 0 || window.edgeType >= static_cast<int>(edgeTable.size())) {
        endWithMessage(console, windowErrorEdgeType);
    }

    showCursor(console, false);
    drawWindow(console, window, items, geometry, edgeTable[static_cast<size_t>(window.edgeType)],
               title, footer);

    if (window.kind == windowChooseItem) {
        const std::string selectionKeys = selectionKeysFor(items);
        if (selectionKeys.empty()) {
            endWithMessage(console, windowErrorNoUniqueCharacter);
        }
        window.choice =
            static_cast<int16_t>(chooseItem(console, window, items, geometry, selectionKeys));
    } else {
        window.choice = 0;
    }
    moveCursor(console, entryRow, entryColumn);
}

}  // namespace kinfolio
