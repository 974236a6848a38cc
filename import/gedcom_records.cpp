#include "import/gedcom_records.h"

#include <algorithm>
#include <cctype>

#include "db/name_store.h"
#include "import/gedcom_lines.h"

namespace kinfolio {

namespace {

constexpr int highestRin = 32767;
constexpr int highestMarriage = 32766;

// The number in "@I12@": the digits after the letters; nothing for any other form.
std::optional<int> xrefNumber(const std::string& xref) {
    size_t p = 1;
    while (p < xref.size() && std::isalpha(static_cast<unsigned char>(xref[p])))
        ++p;
    if (p == 1 || p + 1 >= xref.size())
        return std::nullopt;
    long value = 0;
    for (size_t i = p; i + 1 < xref.size(); ++i) {
        if (xref[i] < '0' || xref[i] > '9')
            return std::nullopt;
        value = std::min(value * 10 + (xref[i] - '0'), 1000000L);
    }
    return static_cast<int>(value);
}

// Numbers of the records: from their cross-references, the others after the highest.
template <typename Pending>
std::map<std::string, int> numberRecords(GedcomImport& result, const std::vector<Pending>& records,
                                         int highest, const std::string& what) {
    std::map<std::string, int> numbers;
    std::map<int, std::string> owners;
    int top = 0;
    for (const Pending& record : records) {
        if (numbers.count(record.xref) != 0) {
            addImportError(result, record.line, record.xref + " is given twice");
            continue;
        }
        const std::optional<int> number = xrefNumber(record.xref);
        if (!number)
            continue;
        if (*number < 1 || *number > highest) {
            addImportError(
                result, record.line,
                record.xref + ": " + what + " numbers run from 1 to " + std::to_string(highest));
        } else if (owners.count(*number) != 0) {
            addImportError(result, record.line,
                           record.xref + " and " + owners[*number] + " would both be " + what +
                               " " + std::to_string(*number));
        } else {
            numbers[record.xref] = *number;
            owners[*number] = record.xref;
            top = std::max(top, *number);
        }
    }
    for (const Pending& record : records) {
        if (numbers.count(record.xref) != 0 || xrefNumber(record.xref))
            continue;
        if (++top > highest) {
            addImportError(result, record.line,
                           "more than " + std::to_string(highest) + " " + what + "s");
            break;
        }
        numbers[record.xref] = top;
        addImportWarning(result, record.line,
                         record.xref + " becomes " + what + " " + std::to_string(top));
    }
    return numbers;
}

std::string personNotes(const GedcomRecords& records, GedcomImport& result,
                        const PendingPerson& person) {
    std::string notes;
    for (const NotePiece& piece : person.notes) {
        std::string text = piece.text;
        if (!piece.pointer.empty()) {
            const auto shared = records.sharedNotes.find(piece.pointer);
            if (shared == records.sharedNotes.end()) {
                addImportWarning(result, piece.line,
                                 "the note " + piece.pointer + " is not in the file");
                continue;
            }
            text = shared->second;
        }
        if (!notes.empty())
            notes += '\x01';
        notes += text;
    }
    return notes;
}

void buildPeople(const GedcomRecords& records, GedcomImport& result,
                 const std::map<std::string, int>& rins) {
    int count = 0;
    for (const auto& entry : rins)
        count = std::max(count, entry.second);
    std::vector<bool> present(static_cast<size_t>(count) + 1, false);
    result.database.people.assign(static_cast<size_t>(count), PersonEntry{});
    for (const PendingPerson& person : records.people) {
        const auto rin = rins.find(person.xref);
        if (rin == rins.end())
            continue;
        PersonEntry entry = person.entry;
        const std::string title = !person.nsfx.empty()   ? person.nsfx
                                  : !person.titl.empty() ? person.titl
                                                         : person.suffix;
        if (!title.empty())
            entry.title = importedNameWord(result, person.line, title);
        entry.notes = personNotes(records, result, person);
        result.database.people[static_cast<size_t>(rin->second) - 1] = entry;
        present[static_cast<size_t>(rin->second)] = true;
    }
    for (int rin = 1; rin <= count; ++rin) {
        if (present[static_cast<size_t>(rin)])
            continue;
        result.database.people[static_cast<size_t>(rin) - 1].sex = 'D';
        result.warnings.push_back("RIN " + std::to_string(rin) +
                                  " is in no INDI record; it is written as a deleted record");
    }
}

int32_t rinOf(GedcomImport& result, const std::map<std::string, int>& rins,
              const Reference& reference) {
    const auto rin = rins.find(reference.xref);
    if (rin == rins.end()) {
        addImportError(result, reference.line,
                       reference.xref + " is not an individual of the file");
        return 0;
    }
    return rin->second;
}

void buildFamilies(const GedcomRecords& records, GedcomImport& result,
                   const std::map<std::string, int>& rins,
                   const std::map<std::string, int>& numbers) {
    int count = 0;
    for (const auto& entry : numbers)
        count = std::max(count, entry.second);
    std::vector<FamilyEntry>& families = result.database.families;
    families.assign(static_cast<size_t>(count), FamilyEntry{});
    std::map<int32_t, std::string> parentsOf;  // the family each child stands in
    for (const PendingFamily& family : records.families) {
        const auto number = numbers.find(family.xref);
        if (number == numbers.end())
            continue;
        FamilyEntry entry = family.entry;
        if (family.husband)
            entry.husband = rinOf(result, rins, *family.husband);
        if (family.wife)
            entry.wife = rinOf(result, rins, *family.wife);
        if (entry.husband != 0 && entry.husband == entry.wife) {
            addImportError(result, family.line,
                           "the family " + family.xref + " has the same husband and wife");
        }
        for (const auto& [spouse, sex] :
             {std::pair{entry.husband, 'M'}, std::pair{entry.wife, 'F'}}) {
            if (spouse == 0)
                continue;
            const char stored = result.database.people[static_cast<size_t>(spouse) - 1].sex;
            if ((sex == 'M') != (stored == 'M')) {
                addImportWarning(
                    result, family.line,
                    "in " + family.xref + " RIN " + std::to_string(spouse) + " is " +
                        (sex == 'M' ? "HUSB" : "WIFE") + " with SEX " + std::string(1, stored) +
                        "; the marriage chain follows the husband's side only for SEX M");
            }
        }
        for (const Reference& child : family.children) {
            const int32_t rin = rinOf(result, rins, child);
            if (rin == 0)
                continue;
            if (parentsOf.count(rin) != 0) {
                addImportError(result, child.line,
                               child.xref + " is already a child of " + parentsOf[rin]);
                continue;
            }
            parentsOf[rin] = family.xref;
            entry.children.push_back(rin);
        }
        families[static_cast<size_t>(number->second) - 1] = entry;
    }
}

}  // namespace

void addImportWarning(GedcomImport& result, int line, const std::string& text) {
    result.warnings.push_back("line " + std::to_string(line) + ": " + text);
}

void addImportError(GedcomImport& result, int line, const std::string& text) {
    result.errors.push_back("line " + std::to_string(line) + ": " + text);
}

std::string importedNameWord(GedcomImport& result, int line, std::string_view utf8) {
    std::string text = gedcomTextValue(trimGedcomBlanks(utf8));
    if (text.size() > static_cast<size_t>(nameTextLength)) {
        addImportWarning(result, line, "\"" + std::string(utf8) + "\" is cut to 17 characters");
        text.resize(static_cast<size_t>(nameTextLength));
        // A blank left at the end by the cut would make a text that no typed name can find.
        text = trimGedcomBlanks(text);
    }
    return text;
}

void buildImportedDatabase(const GedcomRecords& records, GedcomImport& result) {
    const std::map<std::string, int> rins =
        numberRecords(result, records.people, highestRin, "RIN");
    const std::map<std::string, int> marriages =
        numberRecords(result, records.families, highestMarriage, "marriage");
    if (!result.errors.empty())
        return;
    buildPeople(records, result, rins);
    buildFamilies(records, result, rins, marriages);
}

}  // namespace kinfolio
