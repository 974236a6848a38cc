#include "report/worksheet_writer.h"

#include <vector>

#include "base/text.h"
#include "ui/screen_model.h"

namespace kinfolio {

namespace {

constexpr int sexColumn = 20;
constexpr int idColumn = 65;

// Blanks up to the column (1-based) of the line being built.
void padToColumn(std::string& line, int column) {
    const auto next = static_cast<int>(line.size()) + 1;
    if (next < column) {
        line.append(static_cast<size_t>(column - next), ' ');
    }
}

std::string rinLineText(const WorksheetEntry& entry) {
    std::string line = "RIN: " + numberText(entry.rin);
    padToColumn(line, sexColumn);
    line += "Sex: ";
    line += entry.sexChar;
    padToColumn(line, idColumn);
    line += "ID: ";
    line += entry.idText;
    return line;
}

std::string shownName(const WorksheetEntry& entry) {
    return entry.nameAbsent ? std::string(blankParent) : entry.name;
}

// The date line, then the place: joined on it, or on a continuation line of its own.
std::vector<EntryLine> withPlace(EntryLine dateLine, bool onOwnLine, std::string lead,
                                 const std::string& place) {
    if (onOwnLine) {
        return {std::move(dateLine), EntryLine{std::move(lead), place}};
    }
    dateLine.push_back(std::move(lead));
    dateLine.push_back(place);
    return {std::move(dateLine)};
}

std::vector<EntryLine> precededByEmptyLine(std::vector<EntryLine> lines) {
    lines.insert(lines.begin(), EntryLine{});
    return lines;
}

}  // namespace

std::vector<EntryLine> entryLines(const WorksheetEntry& entry, EntryForm form) {
    const bool split = form == EntryForm::normalPrint;
    const std::string& date = entry.dateText;
    const std::string& place = entry.placeText;
    const std::string sex(1, entry.sexChar);
    switch (entry.kind) {
        case EntryKind::title:
            return {{worksheetTitle(entry.name)}};
        case EntryKind::rinLine:
            return {{rinLineText(entry)}};
        case EntryKind::birth:
            return withPlace({"Birth:", date}, split, " at ", place);
        case EntryKind::father:
            // Normal print has no empty line before Father; compressed print gets its empty line
            // from the line feed of the switch-off sequence.
            if (form == EntryForm::plain) {
                return {{}, {"Father: ", shownName(entry)}};
            }
            return {{"Father: ", shownName(entry)}};
        case EntryKind::mother:
            return {{}, {"Mother: ", shownName(entry)}};
        case EntryKind::christening:
            return precededByEmptyLine(withPlace({"Christening:", date}, split, " at ", place));
        case EntryKind::death:
            return withPlace({"Death:", date}, split, " at ", place);
        case EntryKind::burial:
            return withPlace({"Burial:", date}, split, " at ", place);
        case EntryKind::spouse:
            return precededByEmptyLine(withPlace(
                {"Spouse: ", shownName(entry), " marriage date:", date}, split, " at ", place));
        case EntryKind::child:
            return withPlace({"  Child: (", sex, ") ", shownName(entry), date}, split,
                             form == EntryForm::plain ? " " : "   at ", place);
        case EntryKind::childNoMarriage:
            return {{"    No marriage"}};
        case EntryKind::childSpouse:
            return withPlace({entry.wife ? "    wife: " : "    husband: ", shownName(entry),
                              " marriage date:", date},
                             split, split ? "     at " : " at ", place);
        case EntryKind::grandchild:
            return withPlace({"        grandchild: (", sex, ") ", shownName(entry), " ", date},
                             split, split ? "          at " : " at ", place);
        case EntryKind::noMarriage:
            return {{"  No marriage"}};
    }
    return {};
}

std::string worksheetTitle(std::string_view name) {
    std::string title = "Worksheet for ";
    title += name;
    const auto length = static_cast<int>(title.size());
    const int blanks = length < screenColumns ? (screenColumns - length) / 2 : 0;
    return std::string(static_cast<size_t>(blanks), ' ') + title;
}

std::string joinedLine(const EntryLine& line) {
    std::string text;
    for (const std::string& piece : line) {
        text += piece;
    }
    return text;
}

}  // namespace kinfolio
