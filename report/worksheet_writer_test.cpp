// The writer's primitives on each target, and how the screen wraps a long entry.

#include "report/worksheet_writer.h"

#include <gtest/gtest.h>

#include "tests/support/memory_printer.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/test_console.h"
#include "tests/support/test_helpers.h"
#include "tests/support/worksheet_fixtures.h"
#include "ui/console.h"

namespace kinfolio {
namespace {

using namespace worksheet_fixtures;

// Runs the same writes on the file, the printer and the screen.
struct ThreeTargets {
    TemporaryDirectory dir;
    OutputFile file;
    MemoryPrinter printer;
    PrinterControl control;
    TestConsole console;
    WorksheetOutput toFile = fileOutput(file);
    WorksheetOutput toPrinter = printerOutput(printer, control);
    WorksheetOutput toScreen = screenOutput(console);

    ThreeTargets() { openOutputFile(file, dir.file("PRINT.DAT")); }

    void run(const std::function<void(WorksheetWriter&)>& writes) {
        for (WorksheetOutput* output : {&toFile, &toPrinter, &toScreen}) {
            WorksheetWriter writer{*output};
            writes(writer);
        }
        closeOutputFile(file);
    }

    std::string fileBytes() const { return readFileBytes(dir.file("PRINT.DAT")); }
};

TEST(WorksheetWriter, MovingToAColumnWritesBlanksOrEndsTheLineFirst) {
    ThreeTargets targets;
    targets.run([](WorksheetWriter& writer) {
        writeText(writer, "abc");
        moveToColumn(writer, 10);
        writeText(writer, "X");
        moveToColumn(writer, 5);
        writeText(writer, "Y");
        moveToColumn(writer, 6);
        endLine(writer);
    });
    const std::string expected = "abc      X\r\n    Y\r\n";
    EXPECT_EQ(targets.fileBytes(), expected);
    EXPECT_EQ(targets.printer.stream, expected);
    EXPECT_EQ(rowText(targets.console.screen, 1), "abc      X");
    EXPECT_EQ(rowText(targets.console.screen, 2), "    Y");
    EXPECT_EQ(cursorRow(targets.console), 3);
}

// On the screen each piece of an entry is one text: a piece that does not fit into the rest of
// the row starts the next row.
TEST(WorksheetWriter, LongSpouseEntryWrapsOnTheScreenByItsPieces) {
    TestConsole console;
    WorksheetOutput output = screenOutput(console);
    WorksheetWriter writer{output};
    writeEntry(writer, spouseEntry("Bartholomew Maximilian Alexander FITZWILLIAMSON Esquire",
                                   " 12 Jun 1875", "Lynn, Essex, MA, USA"));
    EXPECT_EQ(rowText(console.screen, 1), "");
    EXPECT_EQ(rowText(console.screen, 2),
              "Spouse: Bartholomew Maximilian Alexander FITZWILLIAMSON Esquire marriage date:");
    EXPECT_EQ(rowText(console.screen, 3), " 12 Jun 1875 at Lynn, Essex, MA, USA");
    EXPECT_EQ(cursorRow(console), 4);
    EXPECT_EQ(cursorColumn(console), 1);
}

}  // namespace
}  // namespace kinfolio
