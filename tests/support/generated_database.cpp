#include "tests/support/generated_database.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "db/packed_date.h"

namespace kinfolio {

namespace {

// Code page 437 texts: \x82 e acute, \x94 o umlaut, \x81 u umlaut, \x86 a ring, \xE1 sharp s,
// \xA4 n tilde, \x92 AE.
constexpr std::array<std::string_view, 12> surnames = {
    "Albrecht", "Durand",    "Wei\xE1",   "M\x81ller",    "J\x94nsson",        "Ib\xA4\x65z",
    "Smith",    "\x92rebro", "Lindqvist", "Fran\x87oise", "Vanderbilt-Huxley", "O'Brien"};
constexpr std::array<std::string_view, 12> givenNames = {
    "Johann", "Marie",  "\x82lise",    "Karl",    "Katharina",  "Bj\x94rn",
    "Ana",    "Thomas", "Mar\xA1\x61", "Jos\x82", "Wilhelmina", "Per"};
constexpr std::array<std::string_view, 4> titles = {"Jr.", "Sr.", "III", "Dr."};
constexpr std::array<std::string_view, 8> towns = {
    "T\x81\x62ingen", "Strasbourg", "Lund", "Salem", "Reutlingen", "Malm\x94", "Boston", "Sevilla"};
constexpr std::array<std::string_view, 4> counties = {"Essex", "Bas-Rhin", "Malmohus", ""};
constexpr std::array<std::string_view, 4> countries = {"Germany", "France", "Sweden", "USA"};

// A small deterministic mixer, so that neighbouring RINs differ in every property.
uint32_t mixed(uint32_t value, uint32_t salt) {
    uint32_t x = value * 2654435761U + salt * 40503U + 0x9E3779B9U;
    x ^= x >> 15;
    x *= 2246822519U;
    x ^= x >> 13;
    return x;
}

template <size_t n>
std::string pick(const std::array<std::string_view, n>& pool, uint32_t value) {
    return std::string(pool[value % n]);
}

// One of the stored date forms, chosen by the value; kind says which event it is for.
PackedDate dateOf(uint32_t value, int baseYear, bool death) {
    const int year = baseYear + static_cast<int>(value % 90);
    const int month = 1 + static_cast<int>(value / 7 % 12);
    const int day = 1 + static_cast<int>(value / 13 % 28);
    switch (value % 16) {
        case 0:
            return packDate({0, 0, 0, qualifierNone});  // no date
        case 1:
            return packDate({year, month, 0, qualifierNone});
        case 2:
            return packDate({year, 0, 0, qualifierNone});
        case 3:
            return packDate({year, month, day, qualifierAbout});
        case 4:
            return packDate({year, 0, 0, qualifierBefore});
        case 5:
            return packDate({year, month, 0, qualifierAfter});
        case 6:
            return packDate({year, 2, day, qualifierNone}, 1);  // a double year
        case 7:
            return packDate({0, month, day, qualifierNone});  // day and month, no year
        case 8:  // a status word; on a death the ages at death among them
            return packDate({0,
                             death ? std::array{19, 20, 24}[value / 16 % 3]
                                   : 13 + static_cast<int>(value / 16 % 12),
                             0, qualifierNone});
        case 9:  // forms no GEDCOM date carries whole
            return std::array<PackedDate, 4>{packDate({year, 14, day, qualifierNone}),
                                             packDate({0, 0, day, qualifierBefore}),
                                             packDate({year, month, day, qualifierNone}, 3),
                                             packDate({0, 27, 0, qualifierNone})}[value / 16 % 4];
        case 10:
            return packDate({year, 2, 29, qualifierNone});  // not every year has it
        default:
            return packDate({year, month, day, qualifierNone});
    }
}

std::array<std::string, 4> placeOf(uint32_t value) {
    if (value % 5 == 0) {
        return {};
    }
    std::array<std::string, 4> place = {pick(towns, value), pick(towns, value / 8),
                                        pick(counties, value / 3), pick(countries, value / 5)};
    if (value % 3 == 0) {
        place[1].clear();  // an empty level in the middle keeps its place
    }
    if (value % 7 == 0) {
        place[3].clear();  // empty levels at the end are dropped
    }
    return place;
}

std::string notesOf(uint32_t value) {
    std::string notes;
    // About one block a person: the note blocks of 32,767 people must fit in 16-bit numbers.
    const int lines = static_cast<int>(value % 3);
    for (int line = 0; line < lines; ++line) {
        if (line > 0) {
            notes += '\x01';
        }
        const uint32_t kind = mixed(value, static_cast<uint32_t>(line)) % 12;
        if (kind == 0) {
            continue;  // an empty line
        }
        std::string text = "Line " + std::to_string(line + 1) + " of the notes of " +
                           pick(givenNames, value) + " (see the family book, p. " +
                           std::to_string(value % 400) + ")";
        if (kind == 1) {
            text += " written to kin@example.org";
        }
        if (kind == 2) {
            while (text.size() < 300) {
                text += " and the register of " +
                        pick(towns, static_cast<uint32_t>(text.size()));  // past one line
            }
        }
        notes += text;
    }
    return notes;
}

PersonEntry personOf(int32_t rin, bool withNotes) {
    const auto r = static_cast<uint32_t>(rin);
    PersonEntry person;
    if (r % 101 == 50) {
        person.sex = 'D';  // a deleted record: its RIN stays free
        return person;
    }
    person.sex = r % 2 == 1 ? 'M' : 'F';
    if (r % 499 == 0) {
        person.sex = 'U';
    }
    if (r % 997 == 0) {
        person.sex = '?';
    }
    person.surname = pick(surnames, mixed(r, 1));
    person.given1 = pick(givenNames, mixed(r, 2));
    if (r % 3 != 0) {
        person.given2 = pick(givenNames, mixed(r, 3));
    }
    if (r % 3 == 1) {
        person.given3 = pick(givenNames, mixed(r, 4));
    }
    if (r % 11 == 0) {
        person.title = pick(titles, r / 11);
    }
    const int born = 1600 + static_cast<int>(r % 300);
    person.birth = {dateOf(mixed(r, 5), born, false), placeOf(mixed(r, 6))};
    person.christening = {dateOf(mixed(r, 7), born, false), placeOf(mixed(r, 8))};
    person.death = {dateOf(mixed(r, 9), born + 50, true), placeOf(mixed(r, 10))};
    person.burial = {dateOf(mixed(r, 11), born + 50, false), placeOf(mixed(r, 12))};
    if (r % 4 != 0) {
        person.idText = "ID-" + std::to_string(rin);
    }
    if (withNotes) {
        person.notes = notesOf(mixed(r, 13));
    }
    if (r % 9 == 0) {
        person.unread[r % 3].bytes = {static_cast<uint8_t>(r), 0x5A, static_cast<uint8_t>(r >> 8)};
        person.unread[(r + 1) % 3].word = static_cast<int16_t>(-static_cast<int>(r % 30000));
    }
    return person;
}

}  // namespace

FamilyDatabase generatedFamilyDatabase(int32_t people, bool withNotes) {
    FamilyDatabase database;
    for (int32_t rin = 1; rin <= people; ++rin) {
        database.people.push_back(personOf(rin, withNotes));
    }
    // Couples of a man and a woman in RIN order; their children come from after both, so no one
    // is an ancestor of themselves.
    std::vector<int32_t> men, women;
    for (int32_t rin = 1; rin <= people; ++rin) {
        const char sex = database.people[static_cast<size_t>(rin) - 1].sex;
        if (sex == 'M') {
            men.push_back(rin);
        } else if (sex != 'D') {
            women.push_back(rin);
        }
    }
    std::vector<bool> isChild(static_cast<size_t>(people) + 1, false);
    int32_t nextChild = 1;
    for (size_t i = 0; i < men.size() && i < women.size(); ++i) {
        FamilyEntry family;
        family.husband = men[i];
        family.wife = women[i];
        const auto f = static_cast<uint32_t>(database.families.size() + 1);
        family.date = dateOf(mixed(f, 14), 1620 + static_cast<int>(f % 300), false);
        family.place = placeOf(mixed(f, 15));
        if (f % 13 == 0) {
            family.unread = {{0x01, static_cast<uint8_t>(f), 0xFF}, static_cast<int16_t>(f)};
        }
        if (f % 17 == 0) {
            family.unreadChar = static_cast<uint8_t>(f);
        }
        nextChild = std::max(nextChild, std::max(family.husband, family.wife) + 1);
        for (uint32_t c = 0; c < f % 5 && nextChild <= people; ++nextChild) {
            const char sex = database.people[static_cast<size_t>(nextChild) - 1].sex;
            if (sex == 'D' || isChild[static_cast<size_t>(nextChild)]) {
                continue;
            }
            isChild[static_cast<size_t>(nextChild)] = true;
            family.children.push_back(nextChild);
            ++c;
        }
        database.families.push_back(family);
        // Now and then the husband marries again, and his chain lists the later marriage first.
        if (f % 10 == 0 && i + 1 < women.size()) {
            FamilyEntry second;
            second.husband = men[i];
            second.wife = women[women.size() - 1 - i / 10];
            if (second.wife == family.wife) {
                continue;
            }
            database.families.push_back(second);
            const auto number = static_cast<int32_t>(database.families.size());
            database.people[static_cast<size_t>(men[i]) - 1].marriages = {number, number - 1};
        }
    }
    return database;
}

}  // namespace kinfolio
