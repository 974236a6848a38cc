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
// marriagePlaceText, names from fullName.

#include <cstdint>
#include <string>
#include <utility>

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
    int32_t rin = 0;
    std::string idText;
};

// Written in place of the name of a father, mother, spouse or child's spouse who is not on
// record.
inline constexpr char blankParent[] = "___________________________";

inline WorksheetEntry titleEntry(std::string name) {
    WorksheetEntry entry;
    entry.kind = EntryKind::title;
    entry.name = std::move(name);
    return entry;
}

inline WorksheetEntry rinLineEntry(int32_t rin, char sexChar, std::string idText) {
    WorksheetEntry entry;
    entry.kind = EntryKind::rinLine;
    entry.rin = rin;
    entry.sexChar = sexChar;
    entry.idText = std::move(idText);
    return entry;
}

// Birth, Christening, Death or Burial.
inline WorksheetEntry eventEntry(EntryKind kind, std::string dateText, std::string placeText) {
    WorksheetEntry entry;
    entry.kind = kind;
    entry.dateText = std::move(dateText);
    entry.placeText = std::move(placeText);
    return entry;
}

// Father or Mother; absent when the parent is not on record.
inline WorksheetEntry parentEntry(EntryKind kind, std::string name, bool absent) {
    WorksheetEntry entry;
    entry.kind = kind;
    entry.name = std::move(name);
    entry.nameAbsent = absent;
    return entry;
}

// A marriage of the starting individual; the spouse is absent when the marriage names none.
inline WorksheetEntry spouseEntry(std::string name, std::string dateText, std::string placeText,
                                  bool absent = false) {
    WorksheetEntry entry = eventEntry(EntryKind::spouse, std::move(dateText), std::move(placeText));
    entry.name = std::move(name);
    entry.nameAbsent = absent;
    return entry;
}

// Child or Grandchild.
inline WorksheetEntry descendantEntry(EntryKind kind, char sexChar, std::string name,
                                      std::string dateText, std::string placeText) {
    WorksheetEntry entry = eventEntry(kind, std::move(dateText), std::move(placeText));
    entry.sexChar = sexChar;
    entry.name = std::move(name);
    return entry;
}

inline WorksheetEntry childSpouseEntry(bool wife, std::string name, bool absent,
                                       std::string dateText, std::string placeText) {
    WorksheetEntry entry =
        eventEntry(EntryKind::childSpouse, std::move(dateText), std::move(placeText));
    entry.wife = wife;
    entry.name = std::move(name);
    entry.nameAbsent = absent;
    return entry;
}

// Child no marriage or No marriage.
inline WorksheetEntry plainEntry(EntryKind kind) {
    WorksheetEntry entry;
    entry.kind = kind;
    return entry;
}

}  // namespace kinfolio
