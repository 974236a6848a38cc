/*
 * Turns a pedigree or a descendant chart into text, in code page 437 or UTF-8. A pedigree page is
 * laid out on a grid of Unicode cells first, because its joining lines cross rows that are filled
 * before the lines' ends are known; the descendants need no such lines and are written entry by
 * entry. Both pass through one line writer, which trims trailing blanks and gives the encoding and
 * the line end.
 */
#include "report/chart_text.h"

#include <vector>

#include "base/code_page_437.h"

namespace kinfolio {

namespace {

// The columns a generation moves a pedigree to the right, and where the lines under a name
// begin: past the line that joins the person to their mother.
constexpr size_t generationIndent = 4;

// No blank is put between the mark and the date, since the date brings its own leading one: "b."
// and " 2 Mar 1800" with "Ulm" give "b. 2 Mar 1800 at Ulm".
std::string eventLine(std::string_view mark, const std::string& date, const std::string& place) {
    std::string line(mark);
    line += date;
    if (!place.empty()) {
        line += " at ";
        line += place;
    }
    return line;
}

// The marks of the lines that join the people, in each form.
struct LineMarks {
    char32_t vertical;
    char32_t horizontal;
    char32_t fatherCorner;
    char32_t motherCorner;
};

LineMarks marksOf(ChartTextForm form) {
    if (form == ChartTextForm::utf8) {
        return {U'\u2502', U'\u2500', U'\u250c', U'\u2514'};
    }
    return {U'|', U'-', U'+', U'+'};
}

// A page of text as cells of characters, so that the joining lines can be drawn across the rows
// the texts have been put on.
class TextGrid {
  public:
    // Grows the page as needed, so cells can be set in any order: skipped rows stay empty and
    // skipped columns become blanks. A cell already set is overwritten.
    void put(size_t row, size_t column, char32_t character) {
        if (rows_.size() <= row) {
            rows_.resize(row + 1);
        }
        std::u32string& line = rows_[row];
        if (line.size() <= column) {
            line.resize(column + 1, U' ');
        }
        line[column] = character;
    }

    // Code page 437 text.
    void write(size_t row, size_t column, std::string_view text) {
        for (size_t i = 0; i < text.size(); ++i) {
            put(row, column + i, cp437ToUnicode(static_cast<uint8_t>(text[i])));
        }
    }

    size_t rows() const { return rows_.size(); }

    void appendTo(std::string& out, ChartTextForm form) const {
        for (const std::u32string& line : rows_) {
            appendLine(out, line, form);
        }
    }

    static void appendLine(std::string& out, std::u32string_view line, ChartTextForm form) {
        while (!line.empty() && line.back() == U' ') {
            line.remove_suffix(1);
        }
        for (char32_t character : line) {
            if (form == ChartTextForm::utf8) {
                appendUtf8(out, character);
            } else {
                const int byte = unicodeToCp437(character);
                out += byte < 0 ? '?' : static_cast<char>(byte);
            }
        }
        out += form == ChartTextForm::utf8 ? "\n" : "\r\n";
    }

  private:
    std::vector<std::u32string> rows_;
};

void appendTextLine(std::string& out, std::string_view cp437, ChartTextForm form) {
    std::u32string line;
    for (char byte : cp437) {
        line += cp437ToUnicode(static_cast<uint8_t>(byte));
    }
    TextGrid::appendLine(out, line, form);
}

// The state of one page: nextRow is the first free row, moved on by each person laid out, and the
// grid starts empty, so a page needs a fresh layout. The pedigree and the page are only referred
// to and must outlive it.
struct PedigreeLayout {
    const Pedigree& pedigree;
    const PedigreePage& page;
    LineMarks marks;
    TextGrid grid;
    size_t nextRow = 0;

    // Lays out the person at number and their ancestors on the page, fathers' side first;
    // gives the person's name row, or nothing when nobody stands there.
    std::optional<size_t> lay(uint32_t number, size_t depth) {
        const PedigreeEntry* entry = pedigreeEntry(pedigree, number);
        if (entry == nullptr) {
            return std::nullopt;
        }
        const bool parentsHere = depth + 1 < static_cast<size_t>(page.generations);
        std::optional<size_t> fatherRow;
        std::optional<size_t> motherRow;
        if (parentsHere) {
            fatherRow = lay(2 * number, depth + 1);
        }
        // This row is known only after the father's whole side is laid. With three rows a person
        // and numbers 1 to 5 on record, number 4 starts at row 0, 2 at 3, 5 at 6, 1 at 9 and 3 at
        // 12.
        const size_t row = nextRow;
        const size_t column = depth * generationIndent;
        const ChartPerson& person = pedigree.people.at(entry->rin);
        grid.write(row, column,
                   std::to_string(number) + " " + chartNameText(person) + pedigreeNote(*entry));
        nextRow = row + 1;
        // A reference or a loop keeps to its name row, as the dates stand at the person's first
        // place; others take three rows.
        if (entry->see == 0 && !entry->loop) {
            grid.write(row + 1, column + generationIndent, birthLine(person));
            grid.write(row + 2, column + generationIndent, deathLine(person));
            nextRow = row + 3;
        }
        if (parentsHere) {
            motherRow = lay(2 * number + 1, depth + 1);
        }
        // The lines wait until both sides are laid, as the mother's row is known only then. This
        // person's column is free between the rows, since whoever stands there is indented
        // further. With the father at row 3, the person at 9 and the mother at 12, bars fill 4 to
        // 8 and 10 to 11.
        if (fatherRow) {
            grid.put(*fatherRow, column, marks.fatherCorner);
            for (size_t r = *fatherRow + 1; r < row; ++r) {
                grid.put(r, column, marks.vertical);
            }
        }
        if (motherRow) {
            grid.put(*motherRow, column, marks.motherCorner);
            for (size_t r = row + 1; r < *motherRow; ++r) {
                grid.put(r, column, marks.vertical);
            }
        }
        // At depth 1 the number starts in column 4, so dashes go in columns 1 and 2 and column 3
        // stays blank. The page's first person has no child here to be joined to.
        if (depth > 0) {
            // The line from the child's corner to the number: the corner stands one
            // generation to the left.
            for (size_t c = column - generationIndent + 1; c + 1 < column; ++c) {
                grid.put(row, c, marks.horizontal);
            }
        }
        return row;
    }
};

}  // namespace

std::string birthLine(const ChartPerson& person) {
    return eventLine("b.", person.birthDate, person.birthPlace);
}

std::string deathLine(const ChartPerson& person) {
    return eventLine("d.", person.deathDate, person.deathPlace);
}

std::string chartNameText(const ChartPerson& person) {
    return person.name + " (RIN " + std::to_string(person.rin) + ")";
}

// At most one note is given, the loop before the reference. In a pedigree from buildPedigree a
// looped or referring entry has no parents charted under its own numbers, so it is not continued
// either.
std::string pedigreeNote(const PedigreeEntry& entry) {
    if (entry.loop) {
        return " <loop: among their own ancestors, the chart ends here>";
    }
    if (entry.see != 0) {
        return ", see " + std::to_string(entry.see);
    }
    if (entry.continuedOn != 0) {
        return ", continued on chart " + std::to_string(entry.continuedOn);
    }
    return {};
}

// The root keeps its number from the whole pedigree, so a later page names it, as in "number 64,
// continued from chart 2".
std::string pedigreeHeading(const Pedigree& pedigree, const PedigreePage& page) {
    const ChartPerson& root = pedigree.people.at(pedigree.entries[page.root].rin);
    std::string heading = "Pedigree chart " + std::to_string(page.number) + " of " +
                          std::to_string(pedigree.pages.size()) + ": " + chartNameText(root);
    if (page.continuedFrom != 0) {
        heading += ", number " + std::to_string(page.root) + ", continued from chart " +
                   std::to_string(page.continuedFrom);
    }
    return heading;
}

// Needs at least one entry, the first being the person the chart starts from. The generations are
// those asked for, not those reached.
std::string descendantsHeading(const Descendants& descendants) {
    const ChartPerson& root = descendants.people.at(descendants.entries.front().rin);
    return "Descendants of " + chartNameText(root) + ", " +
           std::to_string(descendants.generations) +
           (descendants.generations == 1 ? " generation" : " generations");
}

std::string pedigreeText(const Pedigree& pedigree, ChartTextForm form) {
    std::string out;
    for (const PedigreePage& page : pedigree.pages) {
        if (page.number > 1) {
            appendTextLine(out, "", form);
            appendTextLine(out, "", form);
        }
        appendTextLine(out, pedigreeHeading(pedigree, page), form);
        appendTextLine(out, "", form);
        PedigreeLayout layout{pedigree, page, marksOf(form), {}, 0};
        layout.lay(page.root, 0);
        layout.grid.appendTo(out, form);
    }
    return out;
}

std::string descendantsText(const Descendants& descendants, ChartTextForm form) {
    std::string out;
    appendTextLine(out, descendantsHeading(descendants), form);
    for (const DescendantEntry& entry : descendants.entries) {
        const ChartPerson& person = descendants.people.at(entry.rin);
        const std::string indent(static_cast<size_t>(entry.generation - 1) * generationIndent, ' ');
        std::string name = chartNameText(person);
        if (entry.loop) {
            name += " <loop: among their own descendants, the chart ends here>";
        } else if (!entry.see.empty()) {
            name += ", see " + entry.see;
        }
        if (entry.kind == DescendantKind::person) {
            appendTextLine(out, "", form);
            appendTextLine(out, indent + entry.number + " " + name, form);
        } else {
            appendTextLine(out, indent + "  sp. " + name, form);
            appendTextLine(
                out, indent + "      " + eventLine("m.", entry.marriageDate, entry.marriagePlace),
                form);
        }
        // A person who stands elsewhere, or a loop, ends at the name, but a spouse with a
        // reference still gets birth and death lines after the marriage.
        if (entry.loop || (entry.kind == DescendantKind::person && !entry.see.empty())) {
            continue;
        }
        const std::string under =
            indent + (entry.kind == DescendantKind::person ? "    " : "      ");
        appendTextLine(out, under + birthLine(person), form);
        appendTextLine(out, under + deathLine(person), form);
    }
    return out;
}

}  // namespace kinfolio
