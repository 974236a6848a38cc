#pragma once
// WorksheetEntry: one unit of the worksheet, handed by the family walk to the worksheet writer.
//
// Kind              data
//   title           name (the starting individual's full name)
//   rinLine         rin, sexChar, idText
//   birth           dateText, placeText
//   father, mother  name, or nameAbsent
//   christening     dateText, placeText
//   death, burial   dateText, placeText
//   spouse          name or nameAbsent, dateText and placeText of the marriage
//   child           sexChar, name, dateText and placeText of the birth
//   childNoMarriage nothing
//   childSpouse     wife (true: the child's wife, false: the husband), name or nameAbsent,
//                   dateText and placeText of the marriage
//   grandchild      sexChar, name, dateText and placeText of the birth
//   noMarriage      nothing
// Dates come from formatDate (never empty, a leading blank), places from eventPlaceText or
// marriagePlaceText, names from fullName. The entries of the title, father, mother, spouse,
// child, childSpouse and grandchild carry in rin whom they name (0 for nobody on record; the
// RIN as the link holds it, which a damaged database may point anywhere); the rinLine carries
// the starting individual's.

#include <cstdint>
#include <string>

namespace kinfolio {

enum class EntryKind {
    title,
    rinLine,
    birth,
    father,
    mother,
    christening,
    death,
    burial,
    spouse,
    child,
    childNoMarriage,
    childSpouse,
    grandchild,
    noMarriage,
};

struct WorksheetEntry {
    EntryKind kind = EntryKind::title;
    std::string name;
    bool nameAbsent = false;  // nobody on record: the blank parent stands for the name
    std::string dateText;
    std::string placeText;
    char sexChar = 0;
    bool wife = false;
    int32_t rin = 0;  // whom the entry names
    std::string idText;
};

// Written in place of the name of a father, mother, spouse or child's spouse who is not on
// record.
inline constexpr char blankParent[] = "___________________________";

}  // namespace kinfolio
