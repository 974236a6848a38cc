/*
 * Draws the search form, finds the field a leaving key leads to, and fetches the record value that
 * belongs to a field. The layout and the movement stand in the tables searchFields and fieldMoves,
 * both indexed by the field number less one. Comparison and display both go through recordNameRef
 * and recordDate, so a match is judged on the same data the form shows. showIndividualOnForm
 * writes values without labels, so drawSearchForm has to run first.
 */
#include "search/search_form.h"

#include "base/program_error.h"
#include "db/name_store.h"
#include "db/packed_date.h"

namespace kinfolio {

namespace {

constexpr int ruleLength = 79;

// The place lines of each event: two labels 28 blanks apart.
constexpr std::string_view placeLine12 = "Place1:                            Place2:";
// The 7 characters of the first label and 28 blanks put the second label in columns 36 to 42, so
// its field begins at column 44 as searchFields has it.
constexpr std::string_view placeLine34 = "Place3:                            Place4:";

// The order in which showIndividualOnForm writes the fields: the names, the sex, then each event's
// date and places.
constexpr std::array<int, searchFieldCount> displayOrder = {
    1, 2, 4, 5, 6, 3, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26};

// The event of a date or place field; the other fields have none.
Event eventOf(const SearchField& field) {
    // Reading an empty optional is undefined, so a name or sex field passed here raises an error
    // instead.
    if (!field.event) {
        raiseError(ErrorCode::invalidArgument);
    }
    return *field.event;
}

std::string fieldText(const Database& database, const IndividualRecord& record,
                      const SearchField& field) {
    switch (field.kind) {
        case FieldKind::name:
        case FieldKind::place:
            return nameText(database, recordNameRef(record, field));
        case FieldKind::sex:
            return std::string(1, record.sex);
        case FieldKind::date:
            return formatDate(recordDate(record, field));
    }
    raiseError(ErrorCode::invalidArgument);
}

}  // namespace

const SearchField& searchField(int field) {
    if (field < 1 || field > searchFieldCount) {
        raiseError(ErrorCode::invalidArgument);
    }
    return searchFields[static_cast<size_t>(field - 1)];
}

int nextField(int field, FieldExit exit) {
    // Called for its range check alone: 0 or 27 raises an error before fieldMoves is indexed.
    searchField(field);
    const FieldMoves& moves = fieldMoves[static_cast<size_t>(field - 1)];
    switch (exit) {
        case exitNext:
            return moves.next;
        case exitPrevious:
            return moves.previous;
        case exitUp:
            return moves.up;
        case exitDown:
            return moves.down;
        case exitSearch:
        case exitQuit:
            return field;
    }
    return field;
}

NameRef recordNameRef(const IndividualRecord& record, const SearchField& field) {
    // Places go first because part means the level here: part 0 of a place is Place1, while part 0
    // below is the surname. Date and sex fields also carry part 0 and would give the surname, so
    // pass name and place fields only.
    if (field.kind == FieldKind::place) {
        return eventPlace(record, eventOf(field))[static_cast<size_t>(field.part)];
    }
    switch (field.part) {
        case 0:
            return record.surname;
        case 1:
            return record.given1;
        case 2:
            return record.given2;
        case 3:
            return record.given3;
        case 4:
            return record.title;
        default:
            raiseError(ErrorCode::invalidArgument);
    }
}

const PackedDate& recordDate(const IndividualRecord& record, const SearchField& field) {
    return eventDate(record, eventOf(field));
}

void drawSearchForm(Console& console) {
    const std::string doubleRule(ruleLength, '=');
    const std::string singleRule(ruleLength, '-');
    clearScreen(console);
    writeLine(console, "                              Individual Search");
    writeLine(console, doubleRule);
    writeLine(console, "Surname:                   Given1:                   Sex:");
    writeLine(console, "Given2:                    Given3:                   Title:");
    // Four lines for an event, after four lines of heading and names: the date labels land on rows
    // 6, 10, 14 and 18, the rows searchFields gives the date fields. A line added here shifts the
    // rows below it and needs the same change in that table.
    for (std::string_view dateLabel :
         {"Birth date:", "Christening date:", "Death date:", "Burial date:"}) {
        writeLine(console, singleRule);
        writeLine(console, dateLabel);
        writeLine(console, placeLine12);
        writeLine(console, placeLine34);
    }
    writeLine(console, doubleRule);
}

void showIndividualOnForm(Console& console, const Database& database, ColourPair colours,
                          const IndividualRecord& record) {
    setColours(console, colours);
    for (int number : displayOrder) {
        const SearchField& field = searchField(number);
        writeAt(console, field.row, field.column, fieldText(database, record, field));
    }
}

}  // namespace kinfolio
