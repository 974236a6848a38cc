#pragma once
// The records of an imported family file as they were read, and how they become a
// FamilyDatabase: RINs and marriage numbers from the cross-references, titles, notes with their
// shared parts, husbands, wives and children as RINs.

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "gedcom/raw_tags.h"
#include "import/database_writer.h"
#include "import/gedcom_import.h"
#include "import/xref_numbers.h"

namespace kinfolio {

// One NOTE of an individual: its own text, or a pointer to a shared note.
struct NotePiece {
    int line = 0;
    std::string text;
    std::string pointer;
};

struct Reference {
    std::string xref;
    int line = 0;
};

// The references of one record (its FAMS or its CHIL lines), in the order of the file: a run of
// GedcomRecords::references, where a record puts them together as its lines are read, so that
// no record takes a list of its own.
class ReferenceRun {
  public:
    const Reference* begin() const { return all_ == nullptr ? nullptr : all_->data() + first_; }
    const Reference* end() const { return begin() + count_; }
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }

  private:
    friend void addReference(std::vector<Reference>& all, ReferenceRun& run, Reference reference);
    const std::vector<Reference>* all_ = nullptr;
    uint32_t first_ = 0;
    uint32_t count_ = 0;
};

// A reference added to all and to the run: the record being read is the last one to have added
// any, so its run ends at the end of all.
inline void addReference(std::vector<Reference>& all, ReferenceRun& run, Reference reference) {
    if (run.count_ == 0) {
        run.all_ = &all;
        run.first_ = static_cast<uint32_t>(all.size());
    }
    all.push_back(std::move(reference));
    ++run.count_;
}

// The DATE text (code page 437) of the first BIRT, CHR, DEAT or BURI of a person (index in
// personEventTags) when the date could not be read, for the notes.
struct UnreadDate {
    size_t event = 0;
    std::string text;
};

// The events of a person, by their tags: BIRT, CHR, DEAT, BURI, as PendingPerson::events numbers
// them.
constexpr std::array<std::string_view, 4> personEventTags = {"BIRT", "CHR", "DEAT", "BURI"};

// The number of the event the tag gives; personEventTags.size() for any other tag.
inline size_t personEventIndex(std::string_view tag) {
    return static_cast<size_t>(std::find(personEventTags.begin(), personEventTags.end(), tag) -
                               personEventTags.begin());
}

// The texts of a person that few files give.
struct PersonRareTexts {
    std::string suffix;  // the text after /Surname/
    std::string nsfx, titl;
    std::string nameText;  // the first NAME as the file gives it, for the report
    // The note text of _NOTEBYTES, exactly as the database held it (exact_texts.h).
    std::optional<std::string> exactNotes;
};

// The tags of the exact lines of a record (allRawTags), one bit each.
class ExactTags {
  public:
    void insert(std::string_view tag) {
        if (const size_t index = rawTagIndex(tag); index < allRawTags.size()) {
            tags_.set(index);
        }
    }
    bool contains(std::string_view tag) const {
        if (tags_.none()) {
            return false;  // most records: no tag to look up
        }
        const size_t index = rawTagIndex(tag);
        return index < allRawTags.size() && tags_.test(index);
    }

  private:
    std::bitset<allRawTags.size()> tags_;
};

struct PendingPerson;
// Those of the person, empty ones when it has none.
const PersonRareTexts& rareTextsOf(const PendingPerson& person);
// Those of the person, to be given.
PersonRareTexts& rareTextsFor(PendingPerson& person);

struct PendingPerson {
    std::string xref;
    int line = 0;
    std::optional<long> rin;  // the number of its 1 RIN line
    // What the database keeps of the person is in GedcomRecords::entries, at this place.
    size_t entry = 0;
    ReferenceRun spouseFamilies;  // its FAMS, in the order of its marriages
    bool named = false;
    // The texts few people have, apart: a person without them takes no room for them.
    std::unique_ptr<PersonRareTexts> rare;
    std::vector<NotePiece> notes;
    // The events read, one bit each for BIRT, CHR, DEAT and BURI (personEventTags): a second one
    // of a kind goes to the notes. Bits, not a set of tags, for the memory a file of 32,767 people
    // takes.
    std::bitset<4> events;
    std::vector<ExtraItem> extras;  // what goes into the notes besides its own NOTE lines
    // The line of the first BIRT, CHR, DEAT and BURI, 0 for none; the DATE texts of those whose
    // date was not read are apart, since few have one.
    std::array<int, 4> eventLines{};
    std::vector<UnreadDate> unreadDates;
    // The exact tags read (exact_texts.h): the standard lines they stand for are then passed
    // over, and _NOTEBYTES gives the note text (rare->exactNotes).
    ExactTags exactTags;
};

struct PendingFamily {
    std::string xref;
    int line = 0;
    std::optional<long> rin;  // the number of its 1 RIN line
    size_t entry = 0;         // the place of its entry in GedcomRecords::familyEntries
    std::optional<Reference> husband, wife;
    ReferenceRun children;
    bool married = false;
    ExactTags exactTags;            // as a person's
    std::vector<ExtraItem> extras;  // for the notes of both spouses
};

// Everything the reading gathered from the file.
struct GedcomRecords {
    std::vector<PendingPerson> people;
    // What the database keeps of each of people (PendingPerson::entry), kept apart from the
    // rest, so that it becomes the database's own list of individuals and is never held twice;
    // places no person takes hold empty entries. See addPerson.
    std::vector<PersonEntry> entries;
    std::vector<PendingFamily> families;
    // What the database keeps of each of families, apart for the same reason.
    std::vector<FamilyEntry> familyEntries;
    // The FAMS of the people and the CHIL of the families, each record's together (ReferenceRun).
    std::vector<Reference> references;
    std::map<std::string, std::string> sharedNotes;  // by cross-reference, in code page 437
    // The counts an exported file gives for deleted RINs and blank marriages after its last
    // records (_INDIVIDUALS, _MARRIAGES); 0 when it gives none.
    long individualCount = 0;
    long marriageCount = 0;
    // INDI and FAM records past the most a database holds: counted, not kept.
    size_t uncountedPeople = 0;
    size_t uncountedFamilies = 0;
    KeptRecords kept;  // the header and deleted records an exported file keeps as bytes
    // The text a pointer of an extra line stands for, by cross-reference, in code page 437:
    // a source's title and author, a media file and its title, a note's text.
    std::map<std::string, std::string> descriptions;
    KindCounts recordKinds;  // the SOUR and OBJE records
};

// A character written as "?": code page 437 lacks it even among the nearest letters (the € sign,
// or the ʿ that the Arabic ain becomes).
struct UnwrittenCharacter {
    char32_t character = 0;
    size_t count = 0;
    int firstLine = 0;
    std::string original, replacement;  // UTF-8: the first run it came from, and what was written
};

// The characters code page 437 lacked, over the whole file.
struct ReplacedCharacters {
    size_t count = 0;
    int firstLine = 0;
    std::vector<std::pair<std::string, std::string>> examples;  // UTF-8: original, replacement
    std::vector<UnwrittenCharacter> unwritten;                  // in the order first met
    std::map<char32_t, size_t> unwrittenIndex;                  // into unwritten
    size_t unwrittenCount = 0;
};

// One import under way: its result so far, how it was asked for and what it replaced.
struct ImportRun {
    GedcomImport result;
    std::map<std::string, size_t> warningsOfKind;  // how many addImportWarning was given
    GedcomImportOptions options;
    ReplacedCharacters replaced;
    std::string currentXref;  // the record being read or built, for the report
};

// A new INDI or FAM record of the cross-reference, begun on the line, with its entry (a person's
// of sex U, until a SEX line says otherwise). The entry is made at the place the number of the
// cross-reference gives (@I12@ at place 11) when that is past the entries made so far and leaves
// room, within the capacity the reading reserved, for the records still to come (as many as the
// capacity of people or families has room for); else after the last one. The entries of a file
// that gives its records in the order of their numbers, as an exported file does, are so where
// their RINs put them, and are never moved.
PendingPerson& addPerson(GedcomRecords& records, std::string_view xref, int line);
PendingFamily& addFamily(GedcomRecords& records, std::string_view xref, int line);

inline PersonEntry& entryOf(GedcomRecords& records, const PendingPerson& person) {
    return records.entries[person.entry];
}
inline FamilyEntry& entryOf(GedcomRecords& records, const PendingFamily& family) {
    return records.familyEntries[family.entry];
}

// "line N: text" added to the warnings (of a kind) or to the errors of the import.
void addImportWarning(ImportRun& run, const std::string& kind, int line, const std::string& text);
void addImportError(ImportRun& run, int line, const std::string& text);

// A text value as it is stored: "@@" is one "@", the characters are code page 437, those it lacks
// written as their nearest letters and counted for the summary.
std::string storedText(ImportRun& run, int line, std::string_view utf8);
// The same stored text appended to bytes, for a text made of many values (a note and its lines).
void appendStoredText(ImportRun& run, int line, std::string_view utf8, std::string& bytes);

// A name or place word as it is stored: trimmed, in code page 437, cut to the 17 bytes of a
// name node (with a warning) and trimmed again after the cut.
std::string importedNameWord(ImportRun& run, int line, std::string_view utf8);

// The warning or, with options.strict, the error for the characters code page 437 lacked; and
// the warning that names, by code point, each character written as "?".
void reportReplacedCharacters(ImportRun& run);

// A count as messages write it: 32767 as "32,767".
std::string groupedNumber(size_t number);

// An event of a person that has no date the database can hold, as a line of its notes.
struct DatelessEvent {
    size_t person = 0;  // the place of the person in GedcomRecords::people
    ExtraItem item;
};

// The events of the person (at the place given of GedcomRecords::people), with its entry, that
// have no date the database can hold, added to dateless: an unread DATE is kept as its text; an
// event with no date and no place keeps the word "SEE NOTES" as its date (with
// options.extraNotes) and says in the notes that it happened ("Died, date unknown").
void keepDatelessEvents(const PendingPerson& person, size_t place, PersonEntry& entry,
                        ImportRun& run, std::vector<DatelessEvent>& dateless);

// The lines of extra notes (extra_notes.h) of the people and families, and the dateless events
// (in the order of the people), added to the notes of the people of the database as far as the
// note store has room for them, counted by kind; with options.extraNotes false, only counted.
// rins and marriages are the numbers of the records.
void addExtraNotes(const GedcomRecords& records, ImportRun& run, const XrefNumbers& rins,
                   const XrefNumbers& marriages, const std::vector<DatelessEvent>& dateless);

// Numbers the records and fills result.database, taking their entries and kept records over; what
// cannot be numbered goes to result.errors, and the database is then left as it is.
void buildImportedDatabase(GedcomRecords& records, ImportRun& run);

}  // namespace kinfolio
