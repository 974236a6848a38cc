#pragma once
// Test support for the search: a console that keeps the screen as it stood at every key the
// program waited for, the people of the search tests, and a run of the search.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "db/packed_date.h"
#include "search/individual_search.h"
#include "tests/support/golden_screen.h"
#include "tests/support/recording_console.h"
#include "tests/support/test_console.h"
#include "tests/support/test_database.h"

namespace kinfolio {

inline constexpr ColourPair normalTestColours{7, 1};
inline constexpr ColourPair messageTestColours{14, 4};

// The RINs offered by "Is this the match? (Y/N)" on row 23, in order.
inline std::vector<int> offeredRins(const RecordingConsole& console) {
    std::vector<int> rins;
    for (const std::string& row : rowAtEveryWait(console, 23)) {
        if (row.rfind("RIN =", 0) == 0 && row.find("Is this the match?") != std::string::npos) {
            rins.push_back(std::stoi(row.substr(5)));
        }
    }
    return rins;
}

// A key script: key codes, and texts typed as ordinary keys.
inline std::vector<int> keyScript(
    std::initializer_list<std::variant<int, std::string_view>> parts) {
    std::vector<int> keys;
    for (const auto& part : parts) {
        if (const int* key = std::get_if<int>(&part)) {
            keys.push_back(*key);
        } else {
            for (char c : std::get<std::string_view>(part)) {
                keys.push_back(static_cast<unsigned char>(c));
            }
        }
    }
    return keys;
}

// Eight people: RIN 1 deleted, three Smiths (2, 4 and 7), an accented surname (5) and two
// surnames that differ only by a blank (6 and 8).
inline FamilyDatabase searchPeople() {
    FamilyDatabase database;
    database.people = {
        testPerson("Karin", "Olsen", 'D'),       testPerson("John", "Smith", 'M'),
        testPerson("Mary", "Jones", 'F'),        testPerson("Mary", "Smith", 'F'),
        testPerson("J\x94rg", "M\x81ller", 'M'), testPerson("Peter", "Van Dyke", 'M'),
        testPerson("Anna", "Smith", 'F'),        testPerson("Hans", "VanDyke", 'M'),
    };
    database.people[1].birth.date = testDate(12, 1, 1900);
    database.people[1].birth.place = {"Springfield", "Sangamon", "Illinois", "USA"};
    database.people[3].birth.date = testDate(0, 0, 1902, qualifierAbout);
    database.people[3].birth.place = {"Quincy", "Adams", "Illinois", "USA"};
    return database;
}

// A result no search gives: the search still waited for a key when the script ran out.
inline constexpr int32_t searchStillWaiting = -999;

// A result as one number: the RIN found, 0 for no match, -1 when the search was abandoned.
inline int32_t searchNumber(const SearchResult& result) {
    switch (result.outcome) {
        case SearchOutcome::found:
            return result.rin;
        case SearchOutcome::abandoned:
            return -1;
        case SearchOutcome::noMatch:
            break;
    }
    return 0;
}

// The result of a whole search, which must end exactly when the key script does.
inline int32_t runSearch(RecordingConsole& console, const Database& database,
                         IndividualRecord& record) {
    int32_t result = 0;
    try {
        const SearchResult found =
            searchIndividual(console, database, normalTestColours, messageTestColours);
        result = searchNumber(found);
        record = found.individual;
    } catch (const KeyScriptExhausted&) {
        ADD_FAILURE() << "the search still waits for a key; row 23: "
                      << rowText(console.screen, 23);
        return searchStillWaiting;
    }
    EXPECT_TRUE(console.script.empty()) << console.script.size() << " keys left unread";
    return result;
}

}  // namespace kinfolio
