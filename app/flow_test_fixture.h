#pragma once
// What the tests of the main flow share: the Smith family written with the database writer, the
// screens waited on (the recording console), and the keys that lead through the menus. Included
// by tests only.

#include <string>
#include <string_view>
#include <vector>

#include "app/main_flow.h"
#include "import/database_writer.h"
#include "platform/printer.h"
#include "tests/support/memory_printer.h"
#include "tests/support/recording_console.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/test_console.h"
#include "tests/support/test_database.h"
#include "tests/support/worksheet_fixtures.h"
#include "ui/key_codes.h"

namespace kinfolio::flowtest {

// A key script entry that interrupts the program with the signal instead of giving a key.
constexpr int interruptWith(int signalNumber) {
    return -signalNumber;
}

// The first screen, among those the program waited on, whose row holds the text; nullptr when
// there is none.
inline const ScreenModel* waitShowing(const RecordingConsole& console, int row,
                                      std::string_view text) {
    for (const ScreenModel& screen : console.waits) {
        if (rowText(screen, row).find(text) != std::string::npos) {
            return &screen;
        }
    }
    return nullptr;
}

// How many waits showed the text on the row (a screen shown again counts again).
inline int waitsShowing(const RecordingConsole& console, int row, std::string_view text) {
    int count = 0;
    for (const ScreenModel& screen : console.waits) {
        count += rowText(screen, row).find(text) != std::string::npos ? 1 : 0;
    }
    return count;
}

// The text of a row from a column on, length characters.
inline std::string textAt(const ScreenModel& screen, int row, int column, size_t length) {
    return rowBytes(screen, row).substr(static_cast<size_t>(column - 1), length);
}

inline ColourPair coloursAt(const ScreenModel& screen, int row, int column) {
    const ScreenCell& cell = cellAt(screen, row, column);
    return ColourPair{cell.foreground, cell.background};
}

// A folder as a location typed at "Location of PAF database: ".
inline std::string location(const TemporaryDirectory& folder) {
    return folder.path + "\\";
}

// The tests of the flow run on the Smith family with John first (RINs 1 to 8).
using namespace worksheet_fixtures;

inline void writeFamilyDatabase(const std::string& folder) {
    writeDatabaseFiles(folder, buildDatabaseImage(smithFamily(rinJohn)));
}

// Keys: a menu item by its selection character, a typed line ended by Enter.
inline std::vector<int> typed(std::string_view line) {
    std::vector<int> keys;
    for (const char byte : line) {
        keys.push_back(static_cast<unsigned char>(byte));
    }
    keys.push_back(keyEnter);
    return keys;
}

// From the start to the identify menu: "4.  Other", the typed location, then the print mode
// ('1' compressed, '2' normal).
inline void openDatabaseKeys(TestConsole& console, const std::string& location,
                             int printMode = '2') {
    console.addKeys({'4'});
    console.addKeys(typed(location));
    console.addKeys({printMode});
}

// From the identify menu: "1.  Know RIN" and the typed entry.
inline std::vector<int> rinEntryKeys(std::string_view entry) {
    std::vector<int> keys = {'1'};
    for (const int key : typed(entry)) {
        keys.push_back(key);
    }
    return keys;
}

// From the identify menu: "1.  Know RIN", the RIN, Y to confirm.
inline void chooseRinKeys(TestConsole& console, int32_t rin) {
    console.addKeys({'1'});
    console.addKeys(typed(std::to_string(rin)));
    console.addKeys({'Y'});
}

// One run of the program over the recording console and a memory printer.
struct FlowRun {
    RecordingConsole console;
    MemoryPrinter printer;
    int status = -1;

    int run() {
        status = runProgram(console, printer);
        return status;
    }
    // For a test that looks at the screen where the program waits once its keys are used up.
    bool runUntilKeysRunOut() {
        try {
            run();
        } catch (const KeyScriptExhausted&) {
            return true;
        }
        return false;
    }
};

}  // namespace kinfolio::flowtest
