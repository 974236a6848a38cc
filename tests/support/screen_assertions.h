#pragma once
// Assertions over the screen model, for tests that check what a user sees cell by cell.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "ui/colour.h"
#include "ui/screen_model.h"

namespace kinfolio {

inline std::string describeCell(const ScreenCell& cell) {
    return "'" + std::string(1, static_cast<char>(cell.character)) + "' (" +
           std::to_string(cell.character) + ") " + std::to_string(cell.foreground) + " on " +
           std::to_string(cell.background);
}

// The cells from (row, column) on hold these bytes, all in these colours.
inline ::testing::AssertionResult cellsAre(const ScreenModel& screen, int row, int column,
                                           std::string_view bytes, ColourPair colours) {
    for (size_t index = 0; index < bytes.size(); ++index) {
        const int at = column + static_cast<int>(index);
        const ScreenCell& cell = cellAt(screen, row, at);
        const ScreenCell expected{static_cast<uint8_t>(bytes[index]),
                                  static_cast<uint8_t>(colours.foreground),
                                  static_cast<uint8_t>(colours.background)};
        if (!(cell == expected)) {
            return ::testing::AssertionFailure()
                   << "row " << row << " column " << at << ": " << describeCell(cell)
                   << ", expected " << describeCell(expected);
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace kinfolio
