/*
 * Turns the text of a GEDCOM family file into people and families numbered for the database. The
 * text is first read line by line into pending records that still refer to each other by
 * cross-reference, since a record may point to one further down. Then the records get their
 * numbers, and last the people and the families are built, people first because the families check
 * the sex of the spouses. One ImportState goes through all the steps and gathers the messages.
 * Errors found while reading or numbering end the import before anything is built; warnings do not
 * stop it.
 */
#include "db/gedcom_import.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>

#include "db/gedcom_date.h"
#include "db/name_store.h"
#include "ui/code_page_437.h"

namespace kinfolio {

namespace {

// The limits are checked in numberRecords, which refuses a higher number with an error instead of
// cutting it.
constexpr int highestRin = 32767;
constexpr int highestMarriage = 32766;
constexpr size_t idTextLength = 10;

// One line in its parts. The xref keeps both its @ signs, and the value is still the UTF-8 text of
// the file with its doubled @ signs.
struct GedcomLine {
    int number = 0;
    int level = 0;
    std::string xref;
    std::string tag;
    std::string value;
};

// One NOTE of an individual: its own text, or a pointer to a shared note.
struct NotePiece {
    int line = 0;
    std::string text;
    std::string pointer;
};

// An individual as read so far. The three sources of a title stay apart until buildPeople, because
// their order of preference is not the order of their lines.
struct PendingPerson {
    std::string xref;
    int line = 0;
    PersonEntry entry;
    bool named = false;
    std::string suffix;  // the text after /Surname/
    std::string nsfx, titl;
    std::vector<NotePiece> notes;
};

// A pointer to an individual, kept as text until all records have numbers. The line is the one
// that an error about the pointer names.
struct Reference {
    std::string xref;
    int line = 0;
};

// A family as read so far. The married flag is needed beside the entry because a MARR line may
// have neither a date nor a place below it.
struct PendingFamily {
    std::string xref;
    int line = 0;
    std::optional<Reference> husband, wife;
    std::vector<Reference> children;
    FamilyEntry entry;
    bool married = false;
};

// The kind of the level 0 record being read. The lines below a record of kind none or other are
// passed over.
enum class RecordKind { none, header, individual, family, note, other };

// What one import carries from line to line. The pointers lead into the newest person or family or
// into a note, so they hold only until the next record starts: a growing vector may move its
// elements. startRecord clears the date and note pointers for that reason.
struct ImportState {
    GedcomImport result;
    std::vector<PendingPerson> people;
    std::vector<PendingFamily> families;
    std::map<std::string, std::string> sharedNotes;
    std::map<std::string, int> sharedNoteLines;
    std::vector<std::string> tags;  // the tag of each level of the current line's context
    RecordKind record = RecordKind::none;
    PersonEvent* event = nullptr;  // the event or marriage whose DATE and PLAC follow
    // Null while the current level 1 line takes no DATE or PLAC. This pointer alone is tested, and
    // eventPlace is set together with it, so eventPlace may be followed only when this one is not
    // null.
    PackedDate* eventDate = nullptr;
    std::array<std::string, 4>* eventPlace = nullptr;
    std::string* noteText = nullptr;  // the note that CONT and CONC go on
    std::string currentSharedNote;

    void warn(int line, const std::string& text) {
        result.warnings.push_back("line " + std::to_string(line) + ": " + text);
    }
    // Records an error and goes on, so that one run can report several. importGedcom looks at the
    // list between its steps.
    void fail(int line, const std::string& text) {
        result.errors.push_back("line " + std::to_string(line) + ": " + text);
    }
};

// Takes blanks and tabs off both ends; text of nothing else becomes empty.
std::string trimBlanks(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return "";
    const size_t last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

// A text value as it is stored: "@@" is one "@", and the characters become code page 437.
std::string textValue(std::string_view value) {
    std::string text;
    for (size_t i = 0; i < value.size(); ++i) {
        text += value[i];
        // The first @ of a pair is already added, so only the second is stepped over: "a@@b" gives
        // "a@b". A single @ stays as it is.
        if (value[i] == '@' && i + 1 < value.size() && value[i + 1] == '@')
            ++i;
    }
    return utf8ToCp437(text);
}

// A name or place word, cut to the 17 bytes of a name node.
std::string nameWord(ImportState& state, int line, std::string_view utf8) {
    std::string text = textValue(trimBlanks(utf8));
    // The length is measured after the conversion, so a letter such as é, two bytes in UTF-8,
    // counts as one. Cutting before it could also split a character.
    if (text.size() > static_cast<size_t>(nameTextLength)) {
        state.warn(line, "\"" + std::string(utf8) + "\" is cut to 17 characters");
        text.resize(static_cast<size_t>(nameTextLength));
    }
    return text;
}

// Takes a line apart into level, optional cross-reference, tag and value. On a malformed line it
// records the error and returns nothing, and the caller then skips the line.
std::optional<GedcomLine> splitLine(ImportState& state, std::string_view raw, int number) {
    GedcomLine line;
    line.number = number;
    size_t p = raw.find_first_not_of(" \t");
    size_t digits = 0;
    // Up to three digits are taken although two are allowed, so that "100 NAME" is refused for its
    // length. The bound also keeps the level from overflowing.
    while (p < raw.size() && raw[p] >= '0' && raw[p] <= '9' && digits < 3) {
        line.level = line.level * 10 + (raw[p++] - '0');
        ++digits;
    }
    if (digits == 0 || digits > 2 || p >= raw.size() || raw[p] != ' ') {
        state.fail(number, "a line must begin with a level number and a blank");
        return std::nullopt;
    }
    while (p < raw.size() && raw[p] == ' ')
        ++p;
    // Only an @ before the tag is a cross-reference of the line itself. In "0 @I1@ INDI" it names
    // the record, while in "1 HUSB @I1@" the @ comes after the tag and stays in the value.
    if (p < raw.size() && raw[p] == '@') {
        const size_t end = raw.find('@', p + 1);
        if (end == std::string_view::npos || end + 1 >= raw.size() || raw[end + 1] != ' ') {
            state.fail(number, "a cross-reference must be @NAME@ followed by a blank");
            return std::nullopt;
        }
        line.xref = std::string(raw.substr(p, end - p + 1));
        p = end + 1;
        while (p < raw.size() && raw[p] == ' ')
            ++p;
    }
    // With no further blank, find gives npos, and the minimum turns that into the end of the line:
    // the tag is then the last word and the value stays empty.
    const size_t tagEnd = std::min(raw.find(' ', p), raw.size());
    line.tag = std::string(raw.substr(p, tagEnd - p));
    const bool tagIsWord =
        !line.tag.empty() && std::all_of(line.tag.begin(), line.tag.end(), [](char c) {
            return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                   c == '_';
        });
    if (!tagIsWord) {
        state.fail(number, "a tag of letters and digits must follow the level");
        return std::nullopt;
    }
    line.tag = upperCase(line.tag);
    // Just one blank is dropped after the tag. Further blanks belong to the value, which matters
    // for CONC, where they may be the gap between two words.
    if (tagEnd < raw.size())
        line.value = std::string(raw.substr(tagEnd + 1));
    return line;
}

// Splits a NAME value at its slashes. "John Paul George Ringo /Smith/ Jr." gives the given names
// "John", "Paul" and "George Ringo", the surname "Smith" and the suffix "Jr.".
void readName(ImportState& state, PendingPerson& person, const GedcomLine& line) {
    if (person.named) {
        state.warn(line.number, "a second NAME is passed over");
        return;
    }
    person.named = true;
    const size_t open = line.value.find('/');
    const size_t close = open == std::string::npos ? open : line.value.find('/', open + 1);
    // Without a slash open is npos, and the whole value is given names. With an opening slash
    // only, the surname runs to the end of the line and there is no suffix.
    std::string given = line.value.substr(0, open);
    if (open != std::string::npos) {
        const size_t end = close == std::string::npos ? line.value.size() : close;
        person.entry.surname =
            nameWord(state, line.number, line.value.substr(open + 1, end - open - 1));
        if (close != std::string::npos)
            person.suffix = trimBlanks(line.value.substr(close + 1));
    }
    std::vector<std::string> words;
    for (size_t start = 0; start < given.size();) {
        const size_t blank = std::min(given.find(' ', start), given.size());
        // Several blanks in a row give empty stretches, which are not words and would otherwise
        // use up one of the three given names.
        if (blank > start)
            words.push_back(given.substr(start, blank - start));
        start = blank + 1;
    }
    // There are three fields for given names, so the fourth and later words join the third, which
    // nameWord may then cut.
    if (words.size() > 3) {
        for (size_t i = 3; i < words.size(); ++i)
            words[2] += " " + words[i];
        words.resize(3);
    }
    std::string* parts[] = {&person.entry.given1, &person.entry.given2, &person.entry.given3};
    for (size_t i = 0; i < words.size(); ++i)
        *parts[i] = nameWord(state, line.number, words[i]);
}

void readPlace(ImportState& state, const GedcomLine& line) {
    std::array<std::string, 4>& place = *state.eventPlace;
    std::vector<std::string> levels;
    // The test is <= so that a comma at the end still gives a last, empty level. Empty levels keep
    // their position: "Ogden,,Utah" puts "Utah" in the third level and leaves the second empty.
    for (size_t start = 0; start <= line.value.size();) {
        const size_t comma = std::min(line.value.find(',', start), line.value.size());
        levels.push_back(line.value.substr(start, comma - start));
        start = comma + 1;
    }
    if (levels.size() > place.size()) {
        state.warn(line.number, "only the first four levels of the place are kept");
        levels.resize(place.size());
    }
    for (size_t i = 0; i < levels.size(); ++i)
        place[i] = nameWord(state, line.number, levels[i]);
}

// Stores a date that can be read. A blank value is passed over silently, but other text that
// cannot be read is reported, because it is lost from the database.
void readDate(ImportState& state, const GedcomLine& line) {
    const std::optional<PackedDate> date = parseGedcomDate(textValue(line.value));
    if (date) {
        *state.eventDate = *date;
    } else if (!trimBlanks(line.value).empty()) {
        state.warn(line.number, "the date \"" + line.value + "\" is not read; it is left empty");
    }
}

// Handles the lines below an INDI record. A level 1 line decides what the level 2 lines after it
// belong to; deeper levels are passed over.
void readIndividualLine(ImportState& state, const GedcomLine& line) {
    PendingPerson& person = state.people.back();
    // The caller has already put the current tag on the list, so for a level 2 line this is the
    // tag above it, and for a level 1 line the line's own tag.
    const std::string& parent = state.tags[1];
    if (line.level == 1) {
        // Each level 1 line closes the event or note before it. Otherwise a DATE below, say, an
        // occupation would overwrite the date of the birth above it.
        state.eventDate = nullptr;
        state.noteText = nullptr;
        if (line.tag == "NAME")
            readName(state, person, line);
        if (line.tag == "TITL")
            person.titl = line.value;
        if (line.tag == "SEX") {
            const std::string sex = upperCase(trimBlanks(line.value));
            // Only the first letter is stored: "Male" becomes M with a warning, and an empty value
            // becomes U. D passes without a warning; buildPeople uses the same letter for a
            // deleted record.
            person.entry.sex = sex.empty() ? 'U' : sex[0];
            if (sex != "M" && sex != "F" && sex != "D") {
                state.warn(line.number, "SEX \"" + line.value + "\" is stored as " +
                                            std::string(1, person.entry.sex));
            }
        }
        if (line.tag == "REFN") {
            person.entry.idText = textValue(trimBlanks(line.value));
            if (person.entry.idText.size() > idTextLength) {
                state.warn(line.number, "the ID is cut to 10 characters");
                person.entry.idText.resize(idTextLength);
            }
        }
        // The table is made anew for each line because its pointers lead into the person being
        // read.
        const std::map<std::string, PersonEvent*> events = {{"BIRT", &person.entry.birth},
                                                            {"CHR", &person.entry.christening},
                                                            {"DEAT", &person.entry.death},
                                                            {"BURI", &person.entry.burial}};
        if (const auto found = events.find(line.tag); found != events.end()) {
            state.eventDate = &found->second->date;
            state.eventPlace = &found->second->place;
        }
        if (line.tag == "NOTE") {
            NotePiece piece{line.number, "", ""};
            const std::string value = trimBlanks(line.value);
            // A pointer has a single @ at each end. The test of the second character keeps a text
            // such as "@@home@", which starts with a doubled @, from being taken for one.
            if (value.size() > 2 && value.front() == '@' && value.back() == '@' &&
                value[1] != '@') {
                piece.pointer = value;
            } else {
                piece.text = textValue(line.value);
            }
            person.notes.push_back(piece);
            // The address is taken after push_back, which may move the notes. It stays null for a
            // pointer, so CONT and CONC lines below it add nothing.
            state.noteText = piece.pointer.empty() ? &person.notes.back().text : nullptr;
        }
    } else if (line.level == 2) {
        if (parent == "NAME" && line.tag == "NSFX")
            person.nsfx = line.value;
        if (state.eventDate != nullptr && line.tag == "DATE")
            readDate(state, line);
        if (state.eventDate != nullptr && line.tag == "PLAC")
            readPlace(state, line);
        // CONT starts a new line in the note, marked by the byte 1, while CONC joins its text
        // directly: "ab" with CONC "c" is "abc".
        if (parent == "NOTE" && state.noteText != nullptr && line.tag == "CONT") {
            *state.noteText += '\x01' + textValue(line.value);
        }
        if (parent == "NOTE" && state.noteText != nullptr && line.tag == "CONC") {
            *state.noteText += textValue(line.value);
        }
    }
}

// Handles the lines below a FAM record. Spouses and children are only noted here, the children in
// the order of the file; buildFamilies looks them up.
void readFamilyLine(ImportState& state, const GedcomLine& line) {
    PendingFamily& family = state.families.back();
    if (line.level == 1) {
        state.eventDate = nullptr;
        const Reference reference{trimBlanks(line.value), line.number};
        if (line.tag == "HUSB" || line.tag == "WIFE") {
            std::optional<Reference>& spouse = line.tag == "HUSB" ? family.husband : family.wife;
            if (spouse) {
                state.fail(line.number, "the family " + family.xref + " has a second " + line.tag);
            }
            spouse = reference;
        }
        if (line.tag == "CHIL")
            family.children.push_back(reference);
        if (line.tag == "MARR") {
            if (family.married)
                state.warn(line.number, "a second MARR is passed over");
            // For a second MARR the date pointer stays null, so its DATE and PLAC lines are
            // dropped as well and the first marriage is kept.
            if (!family.married) {
                state.eventDate = &family.entry.date;
                state.eventPlace = &family.entry.place;
            }
            family.married = true;
        }
    } else if (line.level == 2 && state.eventDate != nullptr) {
        if (line.tag == "DATE")
            readDate(state, line);
        if (line.tag == "PLAC")
            readPlace(state, line);
    }
}

void startRecord(ImportState& state, const GedcomLine& line) {
    state.eventDate = nullptr;
    state.noteText = nullptr;
    // This is the kind until the record proves to be a usable one. A record refused below for want
    // of a cross-reference keeps it, so its lines cannot end up in the record before.
    state.record = RecordKind::other;
    if (line.tag == "HEAD")
        state.record = RecordKind::header;
    if (line.tag == "INDI" || line.tag == "FAM" || line.tag == "NOTE") {
        if (line.xref.empty()) {
            state.fail(line.number, "a " + line.tag + " record needs a cross-reference");
            return;
        }
    }
    if (line.tag == "INDI") {
        state.record = RecordKind::individual;
        state.people.push_back({});
        state.people.back().xref = line.xref;
        state.people.back().line = line.number;
        state.people.back().entry.sex = 'U';  // until a SEX line says otherwise
    }
    if (line.tag == "FAM") {
        state.record = RecordKind::family;
        state.families.push_back({});
        state.families.back().xref = line.xref;
        state.families.back().line = line.number;
    }
    if (line.tag == "NOTE") {
        state.record = RecordKind::note;
        if (state.sharedNotes.count(line.xref) != 0) {
            state.fail(line.number, "the note " + line.xref + " is given twice");
        }
        state.sharedNotes[line.xref] = textValue(line.value);
        state.sharedNoteLines[line.xref] = line.number;
        // Map elements do not move when others are added, so this pointer stays good while the
        // note's CONT and CONC lines are read.
        state.noteText = &state.sharedNotes[line.xref];
    }
}

// Hands a line to the reader of the record it stands in; level 0 starts a new record.
void readLine(ImportState& state, const GedcomLine& line) {
    if (line.level == 0) {
        startRecord(state, line);
        return;
    }
    switch (state.record) {
        case RecordKind::header:
            if (line.level == 1 && line.tag == "CHAR") {
                const std::string set = upperCase(trimBlanks(line.value));
                // ASCII is accepted because such text is also valid UTF-8. A header without a CHAR
                // line raises no error.
                if (set != "UTF-8" && set != "UTF8" && set != "ASCII") {
                    state.fail(line.number, "the file must be in UTF-8, not " + line.value);
                }
            }
            break;
        case RecordKind::individual:
            readIndividualLine(state, line);
            break;
        case RecordKind::family:
            readFamilyLine(state, line);
            break;
        case RecordKind::note:
            if (line.level == 1 && line.tag == "CONT")
                *state.noteText += '\x01' + textValue(line.value);
            if (line.level == 1 && line.tag == "CONC")
                *state.noteText += textValue(line.value);
            break;
        default:
            break;
    }
}

// The number in "@I12@": the digits after the letters; nothing for any other form.
std::optional<int> xrefNumber(const std::string& xref) {
    size_t p = 1;
    while (p < xref.size() && std::isalpha(static_cast<unsigned char>(xref[p])))
        ++p;
    // Both the letters and the digits are needed: "@12@" has no letters and "@ABC@" no digits, so
    // neither gives a number.
    if (p == 1 || p + 1 >= xref.size())
        return std::nullopt;
    long value = 0;
    for (size_t i = p; i + 1 < xref.size(); ++i) {
        if (xref[i] < '0' || xref[i] > '9')
            return std::nullopt;
        // The cap keeps a long row of digits from overflowing, and it is above both limits, so
        // numberRecords still refuses the number.
        value = std::min(value * 10 + (xref[i] - '0'), 1000000L);
    }
    return static_cast<int>(value);
}

// Numbers of the records: from their cross-references, the others after the highest.
template <typename Pending>
std::map<std::string, int> numberRecords(ImportState& state, const std::vector<Pending>& records,
                                         int highest, const std::string& what) {
    // Two maps guard two kinds of clash: the same cross-reference twice, and different ones with
    // the same number, as with "@I7@" and "@P7@" or "@I007@".
    std::map<std::string, int> numbers;
    std::map<int, std::string> owners;
    int top = 0;
    for (const Pending& record : records) {
        if (numbers.count(record.xref) != 0) {
            state.fail(record.line, record.xref + " is given twice");
            continue;
        }
        const std::optional<int> number = xrefNumber(record.xref);
        if (!number)
            continue;
        if (*number < 1 || *number > highest) {
            state.fail(record.line, record.xref + ": " + what + " numbers run from 1 to " +
                                        std::to_string(highest));
        } else if (owners.count(*number) != 0) {
            state.fail(record.line, record.xref + " and " + owners[*number] + " would both be " +
                                        what + " " + std::to_string(*number));
        } else {
            numbers[record.xref] = *number;
            owners[*number] = record.xref;
            top = std::max(top, *number);
        }
    }
    // A second pass is needed because the highest number is known only after the first. With @I5@
    // and @SMITH@ in the file, @SMITH@ becomes 6 even if it comes first. Gaps below the highest
    // are not filled.
    for (const Pending& record : records) {
        // The second test leaves out records whose own number was refused above; they already have
        // their error.
        if (numbers.count(record.xref) != 0 || xrefNumber(record.xref))
            continue;
        if (++top > highest) {
            state.fail(record.line, "more than " + std::to_string(highest) + " " + what + "s");
            break;
        }
        numbers[record.xref] = top;
        state.warn(record.line, record.xref + " becomes " + what + " " + std::to_string(top));
    }
    return numbers;
}

// Joins the notes of a person in file order, with the byte 1 between them. Shared notes are looked
// up only now, so they may stand after the person; a missing one is reported and left out.
std::string personNotes(ImportState& state, const PendingPerson& person) {
    std::string notes;
    for (const NotePiece& piece : person.notes) {
        std::string text = piece.text;
        if (!piece.pointer.empty()) {
            const auto shared = state.sharedNotes.find(piece.pointer);
            if (shared == state.sharedNotes.end()) {
                state.warn(piece.line, "the note " + piece.pointer + " is not in the file");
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

// Places each person at the index RIN minus 1. The list is as long as the highest RIN, not as the
// number of people: with RINs 1 and 3 it has three entries, and the second is marked D and
// reported.
void buildPeople(ImportState& state, const std::map<std::string, int>& rins) {
    int count = 0;
    for (const auto& entry : rins)
        count = std::max(count, entry.second);
    // One element more than people, so that it can be indexed by the RIN itself.
    std::vector<bool> present(static_cast<size_t>(count) + 1, false);
    state.result.database.people.assign(static_cast<size_t>(count), PersonEntry{});
    for (const PendingPerson& person : state.people) {
        const auto rin = rins.find(person.xref);
        if (rin == rins.end())
            continue;
        PersonEntry entry = person.entry;
        // NSFX goes before TITL, and TITL before the text after the surname. Only the first that
        // is not empty is kept.
        const std::string title = !person.nsfx.empty()   ? person.nsfx
                                  : !person.titl.empty() ? person.titl
                                                         : person.suffix;
        if (!title.empty())
            entry.title = nameWord(state, person.line, title);
        entry.notes = personNotes(state, person);
        state.result.database.people[static_cast<size_t>(rin->second) - 1] = entry;
        present[static_cast<size_t>(rin->second)] = true;
    }
    for (int rin = 1; rin <= count; ++rin) {
        if (present[static_cast<size_t>(rin)])
            continue;
        state.result.database.people[static_cast<size_t>(rin) - 1].sex = 'D';
        state.result.warnings.push_back("RIN " + std::to_string(rin) +
                                        " is in no INDI record; it is written as a deleted record");
    }
}

// Gives the RIN of a reference, or 0 after recording an error. Numbers start at 1, so 0 can stand
// for nobody.
int32_t rinOf(ImportState& state, const std::map<std::string, int>& rins,
              const Reference& reference) {
    const auto rin = rins.find(reference.xref);
    if (rin == rins.end()) {
        state.fail(reference.line, reference.xref + " is not an individual of the file");
        return 0;
    }
    return rin->second;
}

// Resolves the references of each family and stores it at its marriage number minus 1. It reads
// the sex from the finished people, so buildPeople must run first. An error raised here comes
// after the database is filled, so a caller has to look at the errors before using the result.
void buildFamilies(ImportState& state, const std::map<std::string, int>& rins,
                   const std::map<std::string, int>& numbers) {
    int count = 0;
    for (const auto& entry : numbers)
        count = std::max(count, entry.second);
    std::vector<FamilyEntry>& families = state.result.database.families;
    families.assign(static_cast<size_t>(count), FamilyEntry{});
    std::map<int32_t, std::string> parentsOf;  // the family each child stands in
    for (const PendingFamily& family : state.families) {
        const auto number = numbers.find(family.xref);
        if (number == numbers.end())
            continue;
        FamilyEntry entry = family.entry;
        if (family.husband)
            entry.husband = rinOf(state, rins, *family.husband);
        if (family.wife)
            entry.wife = rinOf(state, rins, *family.wife);
        // The test for 0 matters: two absent spouses are equal too, but are no error.
        if (entry.husband != 0 && entry.husband == entry.wife) {
            state.fail(family.line, "the family " + family.xref + " has the same husband and wife");
        }
        for (const auto& [spouse, sex] :
             {std::pair{entry.husband, 'M'}, std::pair{entry.wife, 'F'}}) {
            if (spouse == 0)
                continue;
            const char stored = state.result.database.people[static_cast<size_t>(spouse) - 1].sex;
            // Compares only M against anything else: a HUSB stored as U or F gives a warning, and
            // so does a WIFE stored as M, but a WIFE stored as U does not.
            if ((sex == 'M') != (stored == 'M')) {
                state.warn(family.line,
                           "in " + family.xref + " RIN " + std::to_string(spouse) + " is " +
                               (sex == 'M' ? "HUSB" : "WIFE") + " with SEX " +
                               std::string(1, stored) +
                               "; the marriage chain follows the husband's side only for SEX M");
            }
        }
        for (const Reference& child : family.children) {
            const int32_t rin = rinOf(state, rins, child);
            if (rin == 0)
                continue;
            // A person can be a child in one family only. A second CHIL line for the same person
            // is an error even within the same family.
            if (parentsOf.count(rin) != 0) {
                state.fail(child.line, child.xref + " is already a child of " + parentsOf[rin]);
                continue;
            }
            parentsOf[rin] = family.xref;
            entry.children.push_back(rin);
        }
        families[static_cast<size_t>(number->second) - 1] = entry;
    }
}

}  // namespace

GedcomImport importGedcom(std::string_view text) {
    ImportState state;
    // A UTF-8 byte order mark would stand before the first level number and make that line
    // malformed.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    int number = 0;
    bool ended = false;
    bool first = true;
    for (size_t start = 0; start < text.size() && !ended;) {
        const size_t end = std::min(text.find('\n', start), text.size());
        std::string_view raw = text.substr(start, end - start);
        start = end + 1;
        // Counted before blank lines are skipped, so that the messages give the line numbers an
        // editor shows.
        ++number;
        if (!raw.empty() && raw.back() == '\r')
            raw.remove_suffix(1);
        if (trimBlanks(raw).empty())
            continue;
        const std::optional<GedcomLine> line = splitLine(state, raw, number);
        if (!line) {
            if (first)
                break;  // not a family file at all: one message is enough
            continue;
        }
        if (first && (line->level != 0 || line->tag != "HEAD")) {
            state.fail(number, "a family file begins with 0 HEAD");
            break;
        }
        first = false;
        // The list holds one tag per level, so its size is the previous level plus one, the
        // deepest level allowed now. After a level 1 line it is 2: level 2 passes and level 3 is
        // refused. A refused line leaves the list as it was.
        if (line->level > static_cast<int>(state.tags.size())) {
            state.fail(number, "level " + std::to_string(line->level) + " follows level " +
                                   std::to_string(state.tags.size() - 1));
            continue;
        }
        // Cuts the list back to the levels above this line before adding its tag, so the tag of
        // level n is at index n.
        state.tags.resize(static_cast<size_t>(line->level));
        state.tags.push_back(line->tag);
        if (line->level == 0 && line->tag == "TRLR") {
            ended = true;
            continue;
        }
        readLine(state, *line);
    }
    // Reached without an error only if all lines were blank or there were none.
    if (first && state.result.errors.empty())
        state.fail(1, "the file is empty");
    if (!first && !ended)
        state.result.warnings.push_back("the file ends without 0 TRLR");
    if (!state.result.errors.empty())
        return std::move(state.result);

    const std::map<std::string, int> rins = numberRecords(state, state.people, highestRin, "RIN");
    // Families are numbered before the errors are looked at, so the clashes of both kinds of
    // record are reported together.
    const std::map<std::string, int> marriages =
        numberRecords(state, state.families, highestMarriage, "marriage");
    if (!state.result.errors.empty())
        return std::move(state.result);
    buildPeople(state, rins);
    buildFamilies(state, rins, marriages);
    return std::move(state.result);
}

}  // namespace kinfolio
