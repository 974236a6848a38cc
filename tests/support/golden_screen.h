#pragma once
// Whole screens compared with golden files: the 80 x 25 model written as text, its characters in
// UTF-8 and its colours as a map of letters, so a difference shows where the user would see it.

#include <map>
#include <sstream>
#include <string>

#include "base/code_page_437.h"
#include "tests/support/golden_file.h"
#include "ui/screen_model.h"

namespace kinfolio {

// A screen as text: the 25 rows of characters in UTF-8 between bars, then a colour map with one
// letter per cell and the legend of the letters.
inline std::string screenPicture(const ScreenModel& screen) {
    std::map<std::pair<int, int>, char> letters;
    std::ostringstream characters;
    std::ostringstream colours;
    for (int row = 1; row <= screenRows; ++row) {
        characters << '|' << cp437ToUtf8(rowBytes(screen, row)) << "|\n";
        for (int column = 1; column <= screenColumns; ++column) {
            const ScreenCell& cell = cellAt(screen, row, column);
            const auto pair = std::make_pair(int{cell.foreground}, int{cell.background});
            if (!letters.contains(pair)) {
                letters[pair] = static_cast<char>('a' + letters.size());
            }
            colours << letters[pair];
        }
        colours << '\n';
    }
    std::ostringstream picture;
    picture << "characters:\n" << characters.str() << "colours (letter foreground background):\n";
    for (const auto& [pair, letter] : letters) {
        picture << letter << ' ' << pair.first << ' ' << pair.second << '\n';
    }
    picture << "colour map:\n" << colours.str();
    picture << "cursor: row " << screen.cursorRow << " column " << screen.cursorColumn << '\n';
    return picture.str();
}

// Compares a screen, as its picture, with tests/golden/NAME.
inline void expectGoldenScreen(const std::string& name, const ScreenModel& screen) {
    expectGolden(name, screenPicture(screen));
}

}  // namespace kinfolio
