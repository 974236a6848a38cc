/*
 * Turns one worksheet entry into lines of text, as separate pieces for each line or as bytes added
 * to an existing text. EntryLayout::lay picks the words, empty lines and splits from the entry's
 * kind and the form, and sends them to a sink as pieces and line ends. Both entryLines and
 * appendEntryText run that same layout with a different sink, so a change of wording reaches both.
 * Nothing is kept between calls.
 */
#include "report/worksheet_writer.h"

#include <initializer_list>
#include <utility>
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
    // With 8 characters on the line the next column is 9, so moving to column 20 adds 11 blanks. A
    // line already at or past the column stays as it is, and the next label follows directly.
    if (next < column) {
        line.append(static_cast<size_t>(column - next), ' ');
    }
}

std::string rinLineText(const WorksheetEntry& entry) {
    std::string line;
    line.reserve(80);
    line = "RIN: ";
    appendNumberText(line, entry.rin);
    padToColumn(line, sexColumn);
    line += "Sex: ";
    line += entry.sexChar;
    padToColumn(line, idColumn);
    line += "ID: ";
    line += entry.idText;
    return line;
}

// Copies nothing, so the entry has to stay alive and unchanged while the view is in use.
std::string_view shownName(const WorksheetEntry& entry) {
    return entry.nameAbsent ? std::string_view(blankParent) : std::string_view(entry.name);
}

// The lines of an entry, handed to out as pieces (out.piece) and line ends (out.end), so that
// the pieces can be gathered as lines or go straight into a text without a copy of their own.
template <typename Out>
struct EntryLayout {
    Out& out;

    // An empty list still ends a line, which is how the empty lines are made.
    void line(std::initializer_list<std::string_view> pieces) {
        for (std::string_view piece : pieces) {
            out.piece(piece);
        }
        out.end();
    }

    // The date line, then the place: joined on it, or on a continuation line of its own.
    void withPlace(std::initializer_list<std::string_view> dateLine, bool onOwnLine,
                   std::string_view lead, std::string_view place) {
        for (std::string_view piece : dateLine) {
            out.piece(piece);
        }
        if (onOwnLine) {
            out.end();
        }
        line({lead, place});
    }

    void lay(const WorksheetEntry& entry, EntryForm form) {
        const bool split = form == EntryForm::normalPrint;
        const std::string_view date = entry.dateText;
        const std::string_view place = entry.placeText;
        const std::string_view sex(&entry.sexChar, 1);
        switch (entry.kind) {
            case EntryKind::title:
                line({worksheetTitle(entry.name)});
                return;
            case EntryKind::rinLine:
                // The joined text is a temporary that lives until this call returns, so a sink has
                // to copy or append each piece at once and not keep the view.
                line({rinLineText(entry)});
                return;
            case EntryKind::birth:
                // No blank is added after the colon; it has to come with the date text, as in " 12
                // Jun 1875".
                withPlace({"Birth:", date}, split, " at ", place);
                return;
            case EntryKind::father:
                // Normal print has no empty line before Father; compressed print gets its empty
                // line from the line feed of the switch-off sequence.
                if (form == EntryForm::plain) {
                    line({});
                }
                line({"Father: ", shownName(entry)});
                return;
            case EntryKind::mother:
                line({});
                line({"Mother: ", shownName(entry)});
                return;
            case EntryKind::christening:
                line({});
                withPlace({"Christening:", date}, split, " at ", place);
                return;
            case EntryKind::death:
                withPlace({"Death:", date}, split, " at ", place);
                return;
            case EntryKind::burial:
                withPlace({"Burial:", date}, split, " at ", place);
                return;
            case EntryKind::spouse:
                line({});
                // The piece boundaries decide where the screen may wrap, so merging pieces here
                // would move the break in a long entry.
                withPlace({"Spouse: ", shownName(entry), " marriage date:", date}, split, " at ",
                          place);
                return;
            case EntryKind::child:
                // The lead depends on plain or print, not on the split: compressed print stays on
                // one line yet also gets "   at ".
                withPlace({"  Child: (", sex, ") ", shownName(entry), date}, split,
                          form == EntryForm::plain ? " " : "   at ", place);
                return;
            case EntryKind::childNoMarriage:
                line({"    No marriage"});
                return;
            case EntryKind::childSpouse:
                withPlace({entry.wife ? "    wife: " : "    husband: ", shownName(entry),
                           " marriage date:", date},
                          split, split ? "     at " : " at ", place);
                return;
            case EntryKind::grandchild:
                withPlace({"        grandchild: (", sex, ") ", shownName(entry), " ", date}, split,
                          split ? "          at " : " at ", place);
                return;
            case EntryKind::noMarriage:
                line({"  No marriage"});
                return;
        }
    }
};

struct LineGatherer {
    std::vector<EntryLine> lines;
    EntryLine current;

    void piece(std::string_view text) { current.emplace_back(text); }
    void end() {
        // A moved-from vector has unspecified contents; clearing it makes the next line start
        // empty.
        lines.push_back(std::move(current));
        current.clear();
    }
};

struct TextAppender {
    std::string& bytes;

    void piece(std::string_view text) { bytes.append(text); }
    void end() { bytes.append(lineEnd); }
};

}  // namespace

std::vector<EntryLine> entryLines(const WorksheetEntry& entry, EntryForm form) {
    LineGatherer gatherer;
    EntryLayout<LineGatherer>{gatherer}.lay(entry, form);
    // A member is not moved implicitly on return; without the move all lines would be copied.
    return std::move(gatherer.lines);
}

void appendEntryText(std::string& bytes, const WorksheetEntry& entry, EntryForm form) {
    TextAppender appender{bytes};
    EntryLayout<TextAppender>{appender}.lay(entry, form);
}

std::string worksheetTitle(std::string_view name) {
    constexpr std::string_view lead = "Worksheet for ";
    const auto length = static_cast<int>(lead.size() + name.size());
    // The lead has 14 characters, so a name of 10 makes 24 and gets (80 - 24) / 2 = 28 blanks. An
    // odd remainder is rounded down, which puts the title half a column left of centre.
    const int blanks = length < screenColumns ? (screenColumns - length) / 2 : 0;
    std::string title;
    title.reserve(static_cast<size_t>(blanks + length));
    title.append(static_cast<size_t>(blanks), ' ');
    title += lead;
    title += name;
    return title;
}

// Adds no separators, since the pieces carry their own blanks; an empty line gives an empty text.
std::string joinedLine(const EntryLine& line) {
    std::string text;
    for (const std::string& piece : line) {
        text += piece;
    }
    return text;
}

}  // namespace kinfolio
