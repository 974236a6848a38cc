// How the screen wraps a long entry.

#include "report/screen_target.h"

#include <gtest/gtest.h>

#include "tests/support/test_console.h"
#include "tests/support/worksheet_fixtures.h"
#include "ui/console.h"

namespace kinfolio {
namespace {

using namespace worksheet_fixtures;

// On the screen each piece of an entry is one text: a piece that does not fit into the rest of
// the row starts the next row.
TEST(ScreenTarget, LongSpouseEntryWrapsOnTheScreenByItsPieces) {
    const TestDatabase files(longNameMarriage());
    TestConsole console;
    ScreenTarget target(console);
    target.writeEntry(walkedEntry(walkedEntries(files.databaseDir, 1), EntryKind::spouse));
    EXPECT_EQ(rowText(console.screen, 1), "");
    EXPECT_EQ(rowText(console.screen, 2),
              "Spouse: Bartholomew Maximilian Alexander FITZWILLIAMSON Esquire marriage date:");
    EXPECT_EQ(rowText(console.screen, 3), " 12 Jun 1875 at Lynn, Essex, MA, USA");
    EXPECT_EQ(cursorRow(console), 4);
    EXPECT_EQ(cursorColumn(console), 1);
}

}  // namespace
}  // namespace kinfolio
