#include "import/gedcom_records.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "base/code_page_437.h"
#include "base/code_page_437_transliteration.h"
#include "base/text.h"
#include "base/unicode_characters.h"
#include "db/name_store.h"
#include "gedcom/gedcom_lines.h"
#include "gedcom/raw_tags.h"
#include "import/ancestry_cycles.h"
#include "import/shared_spellings.h"

namespace kinfolio {

namespace {

// These limits bound how many records a file may hold as well as the highest number a record can
// keep, and they set the size of the table of taken numbers.
constexpr int highestRin = 32767;
constexpr int highestMarriage = 32766;
constexpr size_t summaryExamples = 5;

// The number in "@I12@" or "@12@": the digits after the letters; nothing for any other form.
std::optional<long> xrefNumber(std::string_view xref) {
    size_t p = 1;
    while (p < xref.size() && std::isalpha(static_cast<unsigned char>(xref[p]))) {
        ++p;
    }
    if (p + 1 >= xref.size()) {
        return std::nullopt;
    }
    long value = 0;
    for (size_t i = p; i + 1 < xref.size(); ++i) {
        if (xref[i] < '0' || xref[i] > '9') {
            return std::nullopt;
        }
        value = std::min(value * 10 + (xref[i] - '0'), 1000000L);
    }
    return value;
}

// Links that lead to no record of the kind they name: to a record of another kind, each told
// with its line, or to a record the file does not hold, told in one summary warning.
struct MissingLinks {
    const XrefNumbers& people;
    const XrefNumbers& families;
    const std::map<std::string, std::string>& notes;
    size_t count = 0;
    std::vector<std::string> examples;

    // The tag's link on the line leads to no record of the kind wanted ("an individual", ...).
    void add(ImportRun& run, int line, const std::string& tag, const std::string& xref,
             const std::string& wanted) {
        const char* found = people.index.contains(xref)     ? "an individual"
                            : families.index.contains(xref) ? "a family"
                            : notes.contains(xref)          ? "a note"
                                                            : nullptr;
        if (found != nullptr) {
            addImportWarning(run, "wrong link", line,
                             tag + " " + xref + " leads to " + found + ", not to " + wanted +
                                 "; it is left out");
            return;
        }
        if (count++ < summaryExamples) {
            examples.push_back(xref + " (line " + std::to_string(line) + ")");
        }
    }
};

struct Numbering {
    XrefNumbers numbers;
    size_t renumbered = 0;
    std::vector<std::string> examples;  // "@I0@ is RIN 42"
};

// Numbers of the records: kept from their cross-references, then from their RIN lines, the
// others in file order after the highest kept one and then in the free numbers below it.
template <typename Pending>
Numbering numberRecords(ImportRun& run, const std::vector<Pending>& records, size_t uncounted,
                        int highest, const std::string& what, const std::string& plural) {
    Numbering numbering{XrefNumbers{XrefIndex(records.size()), {}, 0}, 0, {}};
    XrefNumbers& numbers = numbering.numbers;
    numbers.numbers.assign(records.size(), 0);
    std::vector<bool> taken(static_cast<size_t>(highest) + 1, false);
    int top = 0;
    size_t kept = 0;  // the records numbered
    const auto keep = [&](size_t place, std::optional<long> number) {
        if (!number || *number < 1 || *number > highest || taken[static_cast<size_t>(*number)] ||
            numbers.numbers[place] != 0) {
            return;
        }
        numbers.numbers[place] = static_cast<int>(*number);
        taken[static_cast<size_t>(*number)] = true;
        top = std::max(top, static_cast<int>(*number));
        ++kept;
    };
    // The numbers of the cross-references first, in the same pass as they are indexed; they
    // count only when every cross-reference is different.
    for (size_t place = 0; place < records.size(); ++place) {
        const Pending& record = records[place];
        if (!numbers.index.add(record.xref)) {
            addImportError(run, record.line, record.xref + " is given twice");
        }
        keep(place, xrefNumber(record.xref));
    }
    if (records.size() + uncounted > static_cast<size_t>(highest)) {
        run.result.errors.push_back("the file holds " + groupedNumber(records.size() + uncounted) +
                                    " " + plural + "; a database holds at most " +
                                    groupedNumber(static_cast<size_t>(highest)));
    }
    if (!run.result.errors.empty()) {
        return numbering;
    }
    // The RIN lines of the records not numbered yet, when there are any.
    for (size_t place = 0; kept < records.size() && place < records.size(); ++place) {
        keep(place, records[place].rin);
    }
    int next = top;
    int low = 0;
    for (size_t place = 0; place < records.size(); ++place) {
        const Pending& record = records[place];
        if (numbers.numbers[place] != 0) {
            continue;
        }
        int number = 0;
        if (next < highest) {
            number = ++next;
        } else {
            while (taken[static_cast<size_t>(++low)]) {
            }
            number = low;
        }
        taken[static_cast<size_t>(number)] = true;
        numbers.numbers[place] = number;
        if (numbering.renumbered++ < summaryExamples) {
            numbering.examples.push_back(record.xref + " is " + what + " " +
                                         std::to_string(number));
        }
    }
    numbers.highest = next;  // top, or the last of those numbered after it
    return numbering;
}

std::string listed(const std::vector<std::string>& examples, size_t count) {
    std::string text;
    for (const std::string& example : examples) {
        text += (text.empty() ? "" : ", ") + example;
    }
    // The dots show that count includes more cases than the examples name.
    if (count > examples.size()) {
        text += ", ...";
    }
    return text;
}

void noteRenumbering(ImportRun& run, const Numbering& people, const Numbering& families,
                     size_t personCount, size_t familyCount) {
    if (people.renumbered == 0 && families.renumbered == 0) {
        return;
    }
    std::vector<std::string> examples = people.examples;
    // Examples of marriages only fill the places that individuals left free, up to the common
    // limit.
    for (const std::string& example : families.examples) {
        if (examples.size() < summaryExamples) {
            examples.push_back(example);
        }
    }
    run.result.notes.push_back(
        "renumbered " + groupedNumber(people.renumbered) + " of " + groupedNumber(personCount) +
        " individuals and " + groupedNumber(families.renumbered) + " of " +
        groupedNumber(familyCount) + " marriages whose RIN or cross-reference did not fit (" +
        listed(examples, people.renumbered + families.renumbered) +
        "); an individual without an ID keeps its old cross-reference as its ID");
}

// The notes of a person, its own and the shared ones it points to; nothing once they come to more
// than the room left in the note store (a shared note may be pointed to any number of times).
// The person's own texts are taken, not copied.
std::optional<std::string> personNotes(const GedcomRecords& records, ImportRun& run,
                                       MissingLinks& missing, PendingPerson& person, size_t room) {
    std::string notes;
    for (NotePiece& piece : person.notes) {
        if (notes.empty() && piece.pointer.empty() && piece.text.size() + 1 <= room) {
            notes = std::move(piece.text);
            continue;
        }
        const std::string* text = &piece.text;
        if (!piece.pointer.empty()) {
            const auto shared = records.sharedNotes.find(piece.pointer);
            if (shared == records.sharedNotes.end()) {
                missing.add(run, piece.line, "NOTE", piece.pointer, "a note");
                continue;
            }
            text = &shared->second;
        }
        if (notes.size() + text->size() + 1 > room) {
            return std::nullopt;
        }
        if (!notes.empty()) {
            notes += '\x01';
        }
        notes += *text;
    }
    return notes;
}

// The ID of a renumbered individual that has none: its old cross-reference, when it fits.
std::string oldXrefAsId(const std::string& xref) {
    // Takes off the @ at both ends. A name longer than 10 bytes is not shortened but gives an
    // empty ID.
    const std::string name = xref.substr(1, xref.size() - 2);
    return name.size() <= 10 ? name : std::string();
}

// The entries, given in the order of the file, put where their numbers say (position number - 1;
// none for an entry left out), among count places in all: the places no entry takes become
// empty entries. The entries are moved within the list, each once, never copied into a second
// one.
template <typename Entry>
void putInNumberOrder(std::vector<Entry>& entries, const std::vector<size_t>& places,
                      size_t count) {
    constexpr size_t none = std::numeric_limits<size_t>::max();
    entries.resize(std::max(entries.size(), count));
    // The position whose entry each place takes: its own entry, or for a place no entry takes,
    // an entry left out or an empty one added (emptied below).
    std::vector<size_t> source(entries.size(), none);
    std::vector<bool> taken(entries.size(), false);
    std::vector<bool> given(entries.size(), false);
    for (size_t i = 0; i < places.size(); ++i) {
        if (places[i] != none) {
            source[places[i]] = i;
            taken[places[i]] = true;
            given[i] = true;
        }
    }
    size_t spare = 0;
    for (size_t& from : source) {
        if (from == none) {
            while (given[spare]) {
                ++spare;
            }
            from = spare++;
        }
    }
    // Each cycle of the arrangement: its first entry held aside, the others each moved once into
    // the place before them, the held one into the last.
    for (size_t start = 0; start < entries.size(); ++start) {
        if (source[start] == start || source[start] == none) {
            continue;
        }
        Entry held = std::move(entries[start]);
        size_t place = start;
        while (source[place] != start) {
            const size_t from = source[place];
            entries[place] = std::move(entries[from]);
            source[place] = none;
            place = from;
        }
        entries[place] = std::move(held);
        source[place] = none;
    }
    for (size_t place = 0; place < entries.size(); ++place) {
        if (!taken[place]) {
            entries[place] = Entry{};
        }
    }
    entries.resize(count);
}

// What the building of the people gives the steps after it.
struct BuiltPeople {
    std::vector<DatelessEvent> dateless;  // the events with no date the database can hold
    std::vector<char> sexes;              // the sex of each RIN (from 1), as stored
};

// The entries of the people, given their titles, notes and IDs, in the order of their RINs.
void buildPeople(GedcomRecords& records, ImportRun& run, MissingLinks& missing,
                 const XrefNumbers& rins, BuiltPeople& built) {
    const int count = std::max(
        static_cast<int>(std::clamp(records.individualCount, 0L, long{highestRin})), rins.highest);
    std::vector<bool> present(static_cast<size_t>(count) + 1, false);
    built.sexes.assign(static_cast<size_t>(count) + 1, 'D');
    // The place of each entry in the database, by its place in entries.
    std::vector<size_t> places(records.entries.size(), std::numeric_limits<size_t>::max());
    size_t noteBytes = 0;
    size_t noteBlocks = 0;  // each person's notes begin a block of their own
    for (size_t index = 0; index < records.people.size(); ++index) {
        PendingPerson& person = records.people[index];
        const int rin = rins.at(index);
        if (rin == 0) {
            continue;
        }
        run.currentXref = person.xref;
        PersonEntry& entry = entryOf(records, person);
        // The title is TITL, as the old program's own files carry it; NSFX stands in for it
        // only when there is none, and one of two that differ is dropped with a warning.
        const PersonRareTexts& rare = rareTextsOf(person);
        const std::string titl = trimGedcomBlanks(rare.titl);
        const std::string nsfx = trimGedcomBlanks(rare.nsfx);
        if (!titl.empty() && !nsfx.empty() && titl != nsfx) {
            addImportWarning(run, "title", person.line,
                             person.xref + " has the title " + titl + " and the name suffix " +
                                 nsfx + "; the title is kept, the suffix dropped");
        }
        const std::string title = !titl.empty() ? titl : !nsfx.empty() ? nsfx : rare.suffix;
        if (!title.empty() && !person.exactTags.contains(nameTextsTag)) {
            entry.title = importedNameWord(run, person.line, title);
        }
        // The note text read is taken, not copied: it is not needed again (an exact note stays
        // there as an empty one, which tells that there was one).
        std::optional<std::string> notes =
            rare.exactNotes
                ? std::exchange(*rareTextsFor(person).exactNotes, {})
                : personNotes(records, run, missing, person, noteStoreCapacity - noteBytes + 1);
        std::vector<NotePiece>().swap(person.notes);
        if (!notes || notes->size() > noteStoreCapacity - noteBytes) {
            addImportError(run, person.line,
                           "with the notes of " + person.xref + " the notes come to more than " +
                               groupedNumber(noteStoreCapacity) +
                               " bytes, more note text than a database can address");
            return;
        }
        noteBytes += notes->size();
        noteBlocks += (notes->size() + noteBlockText - 1) / noteBlockText;
        if (noteBlocks > noteBlockCount) {
            addImportError(run, person.line,
                           "with the notes of " + person.xref + " the notes take more than " +
                               groupedNumber(noteBlockCount) + " blocks of " +
                               std::to_string(noteBlockText) +
                               " bytes, more note text than a database can address");
            return;
        }
        entry.notes = std::move(*notes);
        if (!rare.exactNotes) {
            keepDatelessEvents(person, index, entry, run, built.dateless);
        }
        built.sexes[static_cast<size_t>(rin)] = entry.sex;
        const bool kept = xrefNumber(person.xref) == rin || person.rin == rin;
        if (!kept && entry.idText.empty()) {
            entry.idText = storedText(run, person.line, oldXrefAsId(person.xref));
        }
        places[person.entry] = static_cast<size_t>(rin) - 1;
        present[static_cast<size_t>(rin)] = true;
    }
    run.result.database.people = std::move(records.entries);
    putInNumberOrder(run.result.database.people, places, static_cast<size_t>(count));
    std::vector<std::string> gaps;
    size_t gapCount = 0;
    for (int rin = 1; rin <= count; ++rin) {
        if (present[static_cast<size_t>(rin)]) {
            continue;
        }
        run.result.database.people[static_cast<size_t>(rin) - 1].sex = 'D';
        if (gapCount++ < summaryExamples) {
            gaps.push_back(std::to_string(rin));
        }
    }
    if (gapCount > 0) {
        run.result.notes.push_back(
            groupedNumber(gapCount) + " RIN" + (gapCount == 1 ? " is" : "s are") +
            " in no INDI record and written as deleted records (" + listed(gaps, gapCount) + ")");
    }
}

int32_t rinOf(ImportRun& run, MissingLinks& missing, const std::string& tag,
              const Reference& reference) {
    const int rin = missing.people.of(reference.xref);
    if (rin == 0) {
        missing.add(run, reference.line, tag, reference.xref, "an individual");
    }
    return rin;
}

void buildFamilies(GedcomRecords& records, ImportRun& run, MissingLinks& missing,
                   const XrefNumbers& numbers, const std::vector<char>& sexes) {
    const int count =
        std::max(static_cast<int>(std::clamp(records.marriageCount, 0L, long{highestMarriage})),
                 numbers.highest);
    std::vector<size_t> places(records.familyEntries.size(), std::numeric_limits<size_t>::max());
    // The family each child stands in, by RIN.
    std::vector<const std::string*> parentsOf(run.result.database.people.size() + 1, nullptr);
    for (size_t index = 0; index < records.families.size(); ++index) {
        const PendingFamily& family = records.families[index];
        const int number = numbers.at(index);
        if (number == 0) {
            continue;
        }
        run.currentXref = family.xref;
        FamilyEntry& entry = entryOf(records, family);
        if (family.husband) {
            entry.husband = rinOf(run, missing, "HUSB", *family.husband);
        }
        if (family.wife) {
            entry.wife = rinOf(run, missing, "WIFE", *family.wife);
        }
        if (entry.husband != 0 && entry.husband == entry.wife) {
            addImportWarning(run, "family", family.line,
                             "the family " + family.xref +
                                 " has the same husband and wife; only the husband is kept");
            entry.wife = 0;
        }
        for (const auto& [spouse, sex] :
             {std::pair{entry.husband, 'M'}, std::pair{entry.wife, 'F'}}) {
            if (spouse == 0) {
                continue;
            }
            const char stored = sexes[static_cast<size_t>(spouse)];
            if ((sex == 'M') != (stored == 'M')) {
                addImportWarning(
                    run, "sex", family.line,
                    "in " + family.xref + " RIN " + std::to_string(spouse) + " is " +
                        (sex == 'M' ? "HUSB" : "WIFE") + " with SEX " + std::string(1, stored) +
                        "; the marriage chain follows the husband's side only for SEX M");
            }
        }
        entry.children.reserve(family.children.size());
        for (const Reference& child : family.children) {
            const int32_t rin = rinOf(run, missing, "CHIL", child);
            if (rin == 0) {
                continue;
            }
            if (parentsOf[static_cast<size_t>(rin)] != nullptr) {
                addImportWarning(run, "family", child.line,
                                 child.xref + " is already a child of " +
                                     *parentsOf[static_cast<size_t>(rin)] +
                                     "; a database keeps one family of parents, so this one is "
                                     "left out");
                continue;
            }
            parentsOf[static_cast<size_t>(rin)] = &family.xref;
            entry.children.push_back(rin);
        }
        places[family.entry] = static_cast<size_t>(number) - 1;
    }
    run.result.database.families = std::move(records.familyEntries);
    putInNumberOrder(run.result.database.families, places, static_cast<size_t>(count));
}

// A person's marriages are chained in the order of its FAMS lines. When they name, in rising
// order, just the families that name the person, that is the order the families give without a
// list of the person's own (as in most files), and the person is given none.
void keepMarriageOrder(const GedcomRecords& records, ImportRun& run, MissingLinks& missing,
                       const XrefNumbers& rins, const XrefNumbers& marriages) {
    FamilyDatabase& database = run.result.database;
    std::vector<size_t> namedIn(database.people.size() + 1, 0);  // the families naming each RIN
    std::vector<std::array<int32_t, 2>> spouses;                 // of each marriage
    spouses.reserve(database.families.size());
    for (const FamilyEntry& family : database.families) {
        spouses.push_back({family.husband, family.wife});
        for (const int32_t spouse : spouses.back()) {
            ++namedIn[static_cast<size_t>(spouse)];
        }
    }
    std::vector<int32_t> order;
    for (size_t index = 0; index < records.people.size(); ++index) {
        const PendingPerson& person = records.people[index];
        const int rin = rins.at(index);
        if (rin == 0 || person.spouseFamilies.empty()) {
            continue;
        }
        order.clear();
        bool familiesOrder = true;
        for (const Reference& family : person.spouseFamilies) {
            const int number = marriages.of(family.xref);
            if (number == 0) {
                missing.add(run, family.line, "FAMS", family.xref, "a family");
                familiesOrder = false;
                continue;
            }
            const std::array<int32_t, 2>& pair = spouses[static_cast<size_t>(number) - 1];
            familiesOrder = familiesOrder && (order.empty() || order.back() < number) &&
                            (pair[0] == rin || pair[1] == rin);
            order.push_back(number);
        }
        if (!familiesOrder || order.size() != namedIn[static_cast<size_t>(rin)]) {
            database.people[static_cast<size_t>(rin) - 1].marriages = order;
        }
    }
}

// The records of the file by their numbers in the database, for the words of a warning: the
// cross-reference of each RIN, the FAM record of each marriage.
struct RecordNames {
    std::vector<std::string> people;
    std::vector<const PendingFamily*> families;
};

// One warning for each circle of parent links, naming its people and families.
void reportAncestryCycles(const GedcomRecords& records, ImportRun& run, const XrefNumbers& rins,
                          const XrefNumbers& marriages) {
    constexpr size_t listedLinks = 6;
    const FamilyDatabase& database = run.result.database;
    const std::vector<AncestryCycle> cycles = ancestryCycles(database, listedLinks);
    if (cycles.empty()) {
        return;
    }
    RecordNames names{std::vector<std::string>(database.people.size()),
                      std::vector<const PendingFamily*>(database.families.size(), nullptr)};
    for (size_t index = 0; index < records.people.size(); ++index) {
        if (const int rin = rins.at(index); rin != 0) {
            names.people[static_cast<size_t>(rin) - 1] = records.people[index].xref;
        }
    }
    for (size_t index = 0; index < records.families.size(); ++index) {
        if (const int number = marriages.at(index); number != 0) {
            names.families[static_cast<size_t>(number) - 1] = &records.families[index];
        }
    }
    for (const AncestryCycle& cycle : cycles) {
        const AncestryLink& first = cycle.links.front();
        std::string text = names.people[static_cast<size_t>(first.child) - 1] +
                           " is their own ancestor through the links of the file: ";
        for (size_t i = 0; i < cycle.links.size(); ++i) {
            const AncestryLink& link = cycle.links[i];
            const FamilyEntry& family = database.families[static_cast<size_t>(link.family) - 1];
            text += (i == 0 ? "" : "; ") + names.people[static_cast<size_t>(link.child) - 1] +
                    " is a child of " + names.families[static_cast<size_t>(link.family) - 1]->xref +
                    ", whose " + (family.husband == link.parent ? "HUSB" : "WIFE") + " is " +
                    names.people[static_cast<size_t>(link.parent) - 1];
        }
        if (cycle.length > cycle.links.size()) {
            text += "; ... (" + groupedNumber(cycle.length) + " links in all)";
        }
        addImportWarning(run, "ancestry",
                         names.families[static_cast<size_t>(first.family) - 1]->line,
                         text + "; the links are stored as the file gives them");
    }
}

}  // namespace

void addImportWarning(ImportRun& run, const std::string& kind, int line, const std::string& text) {
    if (run.options.fullReport) {
        run.result.report.push_back({line, run.currentXref, "warning: " + text});
    }
    if (run.warningsOfKind[kind]++ >= keptWarningsPerKind) {
        ++run.result.uncountedWarnings[kind];
        return;
    }
    run.result.warnings.push_back({kind, "line " + std::to_string(line) + ": " + text});
}

void addImportError(ImportRun& run, int line, const std::string& text) {
    run.result.errors.push_back("line " + std::to_string(line) + ": " + text);
}

namespace {

// The stored text of one that holds "@@" or characters that are not plain (see appendPlainCp437),
// appended to bytes; its replaced characters are counted for the summary.
void appendReplacedText(ImportRun& run, int line, std::string_view utf8, std::string& bytes) {
    std::string text;
    if (utf8.find('@') != std::string_view::npos) {
        for (size_t i = 0; i < utf8.size(); ++i) {
            text += utf8[i];
            if (utf8[i] == '@' && i + 1 < utf8.size() && utf8[i + 1] == '@') {
                ++i;
            }
        }
        utf8 = text;
    }
    Cp437Text stored = transliterateToCp437(utf8);
    for (const Cp437Replacement& replacement : stored.replacements) {
        ReplacedCharacters& replaced = run.replaced;
        if (replaced.count == 0) {
            replaced.firstLine = line;
        }
        replaced.count += replacement.characters;
        const std::pair<std::string, std::string> example{replacement.original,
                                                          replacement.replacement};
        if (replaced.examples.size() < summaryExamples &&
            std::find(replaced.examples.begin(), replaced.examples.end(), example) ==
                replaced.examples.end()) {
            replaced.examples.push_back(example);
        }
        for (const char32_t character : replacement.unwritten) {
            const auto [index, first] =
                replaced.unwrittenIndex.emplace(character, replaced.unwritten.size());
            if (first) {
                replaced.unwritten.push_back(
                    {character, 0, line, replacement.original, replacement.replacement});
            }
            ++replaced.unwritten[index->second].count;
            ++replaced.unwrittenCount;
        }
    }
    if (bytes.empty()) {
        bytes = std::move(stored.bytes);
    } else {
        bytes += stored.bytes;
    }
}

}  // namespace

void appendStoredText(ImportRun& run, int line, std::string_view utf8, std::string& bytes) {
    // Most texts of a file are ASCII (below the house sign, 7F) without "@": they are their own
    // bytes. Most others hold only letters of the code page, which appendPlainCp437 writes at once.
    const auto notAscii = std::find_if(utf8.begin(), utf8.end(), [](char c) {
        return static_cast<uint8_t>(c) >= 0x7F || c == '@';
    });
    if (notAscii == utf8.end()) {
        bytes.append(utf8);
        return;
    }
    if (std::find(notAscii, utf8.end(), '@') == utf8.end() && appendPlainCp437(bytes, utf8)) {
        return;
    }
    appendReplacedText(run, line, utf8, bytes);
}

std::string storedText(ImportRun& run, int line, std::string_view utf8) {
    std::string text;
    appendStoredText(run, line, utf8, text);
    return text;
}

std::string importedNameWord(ImportRun& run, int line, std::string_view utf8) {
    std::string text = storedText(run, line, trimmedGedcomBlanks(utf8));
    if (text.size() > static_cast<size_t>(nameTextLength)) {
        addImportWarning(run, "cut", line, "\"" + std::string(utf8) + "\" is cut to 17 characters");
        text.resize(static_cast<size_t>(nameTextLength));
        // A blank left at the end by the cut would make a text that no typed name can find.
        text = std::string(trimmedGedcomBlanks(text));
    }
    return text;
}

namespace {

// What the warning adds for the characters written as "?", each named by its code point with the
// first text it came from, so that such a "?" is told apart from a "?" of the file; empty when
// there are none.
std::string unwrittenCharacters(const ReplacedCharacters& replaced) {
    if (replaced.unwrittenCount == 0) {
        return "";
    }
    std::vector<std::string> named;
    for (const UnwrittenCharacter& each : replaced.unwritten) {
        if (named.size() == summaryExamples) {
            break;
        }
        std::string shown;
        appendUtf8(shown, each.character);
        named.push_back(codePointName(each.character) + " \"" + shown + "\" (" +
                        (each.count == 1 ? "" : groupedNumber(each.count) + " times, ") + "line " +
                        std::to_string(each.firstLine) + ": \"" + each.original + "\" as \"" +
                        each.replacement + "\")");
    }
    const bool one = replaced.unwrittenCount == 1;
    return "; " + groupedNumber(replaced.unwrittenCount) +
           (one ? " \"?\" is written for a character that has"
                : " \"?\" are written for characters that have") +
           " no form in code page 437, not even in " + (one ? "its" : "their") +
           " nearest letters: " + listed(named, replaced.unwritten.size());
}

}  // namespace

void reportReplacedCharacters(ImportRun& run) {
    const ReplacedCharacters& replaced = run.replaced;
    if (replaced.count == 0) {
        return;
    }
    std::vector<std::string> examples;
    for (const auto& [original, replacement] : replaced.examples) {
        examples.push_back("\"" + original + "\" as \"" + replacement + "\"");
    }
    const std::string list = listed(examples, examples.size());
    if (run.options.strict) {
        run.result.errors.push_back("line " + std::to_string(replaced.firstLine) + ": " +
                                    groupedNumber(replaced.count) +
                                    " characters are not in code page 437, such as " + list +
                                    unwrittenCharacters(replaced) +
                                    "; without --strict they are written as the nearest letters");
        return;
    }
    run.result.warnings.push_back(
        {"characters", groupedNumber(replaced.count) + " character" +
                           (replaced.count == 1 ? " is" : "s are") +
                           " not in code page 437 and written as the nearest letters, such as " +
                           list + unwrittenCharacters(replaced)});
}

std::string groupedNumber(size_t number) {
    std::string digits = std::to_string(number);
    // Works from the right, so a comma does not shift the places still to come: 1234567 becomes
    // "1234,567" and then "1,234,567".
    for (size_t at = digits.size(); at > 3; at -= 3) {
        digits.insert(at - 3, ",");
    }
    return digits;
}

const PersonRareTexts& rareTextsOf(const PendingPerson& person) {
    static const PersonRareTexts none;
    return person.rare ? *person.rare : none;
}

PersonRareTexts& rareTextsFor(PendingPerson& person) {
    if (!person.rare) {
        person.rare = std::make_unique<PersonRareTexts>();
    }
    return *person.rare;
}

namespace {

template <typename Pending, typename Entry>
Pending& addRecord(std::vector<Pending>& records, std::vector<Entry>& entries,
                   std::string_view xref, int line) {
    const size_t toCome =
        records.capacity() > records.size() ? records.capacity() - records.size() - 1 : 0;
    Pending& record = records.emplace_back();
    record.xref = xref;
    record.line = line;
    record.entry = entries.size();
    const std::optional<long> number = xrefNumber(xref);
    if (number && *number > static_cast<long>(entries.size()) &&
        static_cast<size_t>(*number) + toCome <= entries.capacity()) {
        record.entry = static_cast<size_t>(*number) - 1;
    }
    entries.resize(record.entry + 1);
    return record;
}

}  // namespace

PendingPerson& addPerson(GedcomRecords& records, std::string_view xref, int line) {
    PendingPerson& person = addRecord(records.people, records.entries, xref, line);
    entryOf(records, person).sex = 'U';
    return person;
}

PendingFamily& addFamily(GedcomRecords& records, std::string_view xref, int line) {
    return addRecord(records.families, records.familyEntries, xref, line);
}

void buildImportedDatabase(GedcomRecords& records, ImportRun& run) {
    const Numbering rins = numberRecords(run, records.people, records.uncountedPeople, highestRin,
                                         "RIN", "individuals");
    const Numbering marriages = numberRecords(run, records.families, records.uncountedFamilies,
                                              highestMarriage, "marriage", "families");
    if (!run.result.errors.empty()) {
        return;
    }
    MissingLinks missing{rins.numbers, marriages.numbers, records.sharedNotes, 0, {}};
    BuiltPeople built;
    buildPeople(records, run, missing, rins.numbers, built);
    if (!run.result.errors.empty()) {
        return;
    }
    run.result.database.kept = std::move(records.kept);
    buildFamilies(records, run, missing, marriages.numbers, built.sexes);
    addExtraNotes(records, run, rins.numbers, marriages.numbers, built.dateless);
    run.currentXref.clear();
    keepMarriageOrder(records, run, missing, rins.numbers, marriages.numbers);
    reportAncestryCycles(records, run, rins.numbers, marriages.numbers);
    noteRenumbering(run, rins, marriages, records.people.size(), records.families.size());
    reportSharedSpellings(records, rins.numbers, marriages.numbers, run);
    if (missing.count > 0) {
        run.result.warnings.push_back(
            {"link",
             groupedNumber(missing.count) + " link" + (missing.count == 1 ? " leads" : "s lead") +
                 " to records that are not in the file and " + (missing.count == 1 ? "is" : "are") +
                 " left out: " + listed(missing.examples, missing.count)});
    }
}

}  // namespace kinfolio
