#pragma once
// The people and dates of test databases, as the database writer takes them: for the tests and
// for the fuzz seeds alike.

#include <string>
#include <utility>
#include <vector>

#include "db/packed_date.h"
#include "import/database_writer.h"

namespace kinfolio {

inline PersonEntry testPerson(std::string given1, std::string surname, char sex = 'M') {
    PersonEntry person;
    person.given1 = std::move(given1);
    person.surname = std::move(surname);
    person.sex = sex;
    return person;
}

// A family of the husband and wife (RINs, 0 for none) and its children in sibling order.
inline FamilyEntry testFamily(int32_t husband, int32_t wife, std::vector<int32_t> children) {
    FamilyEntry family;
    family.husband = husband;
    family.wife = wife;
    family.children = std::move(children);
    return family;
}

inline PackedDate testDate(int day, int month, int year, int qualifier = qualifierNone) {
    return packDate(DateFields{year, month, day, qualifier});
}

}  // namespace kinfolio
