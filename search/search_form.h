#pragma once
// The "Individual Search" form: its 21 label lines, its 26 fields and the movement between them,
// and the display of one individual's values in the fields.
//
// Fields are numbered 1 to 26 in the order Enter and Tab visit them. Each begins two columns after
// the colon of its label. The same layout shows the individual of a typed RIN for confirmation.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "db/individual_record.h"
#include "search/field_editor.h"
#include "ui/colour.h"
#include "ui/console.h"

namespace kinfolio {

// How the search turns a field's text into a value: a name or place becomes a NameRef, the Sex
// field stays one character, a date becomes a PackedDate.
enum class FieldKind { name, sex, date, place };

// The IndividualRecord field a form field is shown from and compared with: for a name field the
// name part (0 surname, 1 to 3 given1 to given3, 4 title) and no event; for a date or place field
// its event and, for a place, the level (0 to 3). The sex field has neither.
struct SearchField {
    int row;
    int column;
    int width;
    FieldKind kind;
    std::string_view label;  // as on the screen, without its colon
    std::optional<Event> event;
    int part;
};

constexpr int searchFieldCount = 26;

constexpr int nameWidth = 17;
constexpr std::array<SearchField, searchFieldCount> searchFields = {{
    {3, 10, nameWidth, FieldKind::name, "Surname", std::nullopt, 0},
    {3, 36, nameWidth, FieldKind::name, "Given1", std::nullopt, 1},
    {3, 59, 1, FieldKind::sex, "Sex", std::nullopt, 0},
    {4, 9, nameWidth, FieldKind::name, "Given2", std::nullopt, 2},
    {4, 36, nameWidth, FieldKind::name, "Given3", std::nullopt, 3},
    {4, 61, nameWidth, FieldKind::name, "Title", std::nullopt, 4},
    {6, 13, nameWidth, FieldKind::date, "Birth date", Event::birth, 0},
    {7, 9, nameWidth, FieldKind::place, "Place1", Event::birth, 0},
    {7, 44, nameWidth, FieldKind::place, "Place2", Event::birth, 1},
    {8, 9, nameWidth, FieldKind::place, "Place3", Event::birth, 2},
    {8, 44, nameWidth, FieldKind::place, "Place4", Event::birth, 3},
    {10, 19, nameWidth, FieldKind::date, "Christening date", Event::christening, 0},
    {11, 9, nameWidth, FieldKind::place, "Place1", Event::christening, 0},
    {11, 44, nameWidth, FieldKind::place, "Place2", Event::christening, 1},
    {12, 9, nameWidth, FieldKind::place, "Place3", Event::christening, 2},
    {12, 44, nameWidth, FieldKind::place, "Place4", Event::christening, 3},
    {14, 13, nameWidth, FieldKind::date, "Death date", Event::death, 0},
    {15, 9, nameWidth, FieldKind::place, "Place1", Event::death, 0},
    {15, 44, nameWidth, FieldKind::place, "Place2", Event::death, 1},
    {16, 9, nameWidth, FieldKind::place, "Place3", Event::death, 2},
    {16, 44, nameWidth, FieldKind::place, "Place4", Event::death, 3},
    {18, 14, nameWidth, FieldKind::date, "Burial date", Event::burial, 0},
    {19, 9, nameWidth, FieldKind::place, "Place1", Event::burial, 0},
    {19, 44, nameWidth, FieldKind::place, "Place2", Event::burial, 1},
    {20, 9, nameWidth, FieldKind::place, "Place3", Event::burial, 2},
    {20, 44, nameWidth, FieldKind::place, "Place4", Event::burial, 3},
}};

// Where each field's leaving keys lead. Enter and Tab go on in number order, Shift-Tab back; Up
// and Down follow the screen's layout.
struct FieldMoves {
    int next;
    int previous;
    int up;
    int down;
};

constexpr std::array<FieldMoves, searchFieldCount> fieldMoves = {{
    {2, 26, 25, 4},   {3, 1, 26, 5},    {4, 2, 26, 6},    {5, 3, 1, 7},     {6, 4, 2, 7},
    {7, 5, 3, 7},     {8, 6, 4, 8},     {9, 7, 7, 10},    {10, 8, 7, 11},   {11, 9, 8, 12},
    {12, 10, 9, 12},  {13, 11, 10, 13}, {14, 12, 12, 15}, {15, 13, 12, 16}, {16, 14, 13, 17},
    {17, 15, 14, 17}, {18, 16, 15, 18}, {19, 17, 17, 20}, {20, 18, 17, 21}, {21, 19, 18, 22},
    {22, 20, 19, 22}, {23, 21, 20, 23}, {24, 22, 22, 25}, {25, 23, 22, 26}, {26, 24, 23, 1},
    {1, 25, 24, 1},
}};

// The field (1 to 26) of a number.
const SearchField& searchField(int field);

// The field to edit after field was left with exit; F1 and F2 stay in the field.
int nextField(int field, FieldExit exit);

// The NameRef and the PackedDate a field is compared with (name and place fields, date fields).
NameRef recordNameRef(const IndividualRecord& record, const SearchField& field);
const PackedDate& recordDate(const IndividualRecord& record, const SearchField& field);

// Clears the screen in the colours in force and writes the 21 label lines from row 1 down; no
// field contents, no key legend.
void drawSearchForm(Console& console);

// Writes the record's names, sex, dates and places into the fields of a form just drawn, in the
// given colours, each text as it comes (not cut or padded). No labels, no RIN, no prompt.
void showIndividualOnForm(Console& console, const Database& database, ColourPair colours,
                          const IndividualRecord& record);

}  // namespace kinfolio
