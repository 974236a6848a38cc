#pragma once
// What the user typed into the search form, and the values the scan compares.
//
// Names and places become NameRefs and dates PackedDates when their field is left, so the scan
// compares fixed-size values only. A criterion that is not set (NameRef 0, an empty Sex, four zero
// bytes) accepts anything; every set criterion must agree with its own record field exactly.

#include <array>
#include <string>

#include "db/individual_record.h"
#include "search/search_form.h"
#include "ui/console.h"

namespace kinfolio {

struct SearchCriterion {
    std::string text;       // the field's text as the editor left it
    std::string valueText;  // the text the value below was made from
    NameRef ref = 0;        // name and place fields; 0 = not set
    PackedDate date{};      // date fields; four zero bytes = not set
};

// One entry per form field, field 1 first. The Sex value is valueText, upper-cased.
using SearchCriteria = std::array<SearchCriterion, searchFieldCount>;

// Makes the value of a field from its text. A name or place that is not in the store, a Sex
// letter other than M and F, or a date that is not understood leaves the value as it was and
// gives false; the name and date cases have shown their message at row 23 and waited for a key.
// The Sex text is upper-cased in place, refused or not.
bool convertCriterion(Console& console, const Database& database, SearchCriteria& criteria,
                      int field);

// True when the field's text was changed after its value was last made (F2 leaves a field
// without converting it).
bool isPending(const SearchCriterion& criterion);

// True when every set criterion agrees with the record.
bool matchesCriteria(const SearchCriteria& criteria, const IndividualRecord& record);

}  // namespace kinfolio
