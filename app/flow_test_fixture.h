#pragma once
// What the tests of the main flow share: a small family database written with the database
// writer, the screens waited on (the recording console), and the keys that lead through the
// menus. Included by tests only.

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

inline PersonEvent event(int year, int month, int day, std::array<std::string, 4> place) {
    return PersonEvent{testDate(day, month, year), std::move(place)};
}

// RINs of the family database.
enum FamilyRin : int32_t {
    rinJohn = 1,
    rinWilliam = 2,
    rinSarah = 3,
    rinEmma = 4,
    rinThomas = 5,
    rinLucy = 6,
    rinPaul = 7,
    rinDeleted = 8,
    familySize = 8,
};

// John Henry SMITH with his father, his wife, two children and a grandchild, notes on John, and
// one deleted record.
inline FamilyDatabase familyDatabase() {
    FamilyDatabase database;
    PersonEntry john = testPerson("John", "SMITH", 'M');
    john.given2 = "Henry";
    john.birth = event(1850, 1, 5, {"Salem", "Essex", "MA", "USA"});
    john.death = event(1920, 3, 2, {"Salem", "Essex", "MA", "USA"});
    john.burial.place = {"", "Salem", "Essex", "MA"};
    john.idText = "A12";
    john.notes = "Farmer and miller.\x01Moved to Salem in 1871.";
    PersonEntry emma = testPerson("Emma", "SMITH", 'F');
    emma.birth = event(1880, 4, 3, {"Salem", "Essex", "MA", "USA"});
    PersonEntry thomas = testPerson("Thomas", "SMITH", 'M');
    thomas.birth = event(1877, 2, 1, {"Salem", "Essex", "MA", "USA"});
    PersonEntry paul = testPerson("Paul", "SMITH", 'M');
    paul.birth = event(1902, 7, 7, {"Boston", "Suffolk", "MA", "USA"});
    database.people = {john,
                       testPerson("William", "SMITH", 'M'),
                       testPerson("Sarah", "JONES", 'F'),
                       emma,
                       thomas,
                       testPerson("Lucy", "GRAY", 'F'),
                       paul,
                       testPerson("Old", "GONE", 'D')};

    database.families = {
        {.husband = rinWilliam, .wife = 0, .children = {rinJohn}, .date = {}, .place = {}},
        {.husband = rinJohn,
         .wife = rinSarah,
         .children = {rinThomas, rinEmma},
         .date = testDate(12, 6, 1875),
         .place = {"Lynn", "Essex", "MA", "USA"}},
        {.husband = rinThomas,
         .wife = rinLucy,
         .children = {rinPaul},
         .date = testDate(5, 5, 1900),
         .place = {"Boston", "Suffolk", "MA", "USA"}},
    };
    return database;
}

inline void writeFamilyDatabase(const std::string& folder) {
    writeDatabaseFiles(folder, buildDatabaseImage(familyDatabase()));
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
