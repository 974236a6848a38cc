// Reading an imported family file line by line into its records: individuals with their names,
// events, ID and notes, families with husband, wife, children and marriage, shared notes.

#include "import/gedcom_import.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <map>
#include <optional>

#include "base/text.h"
#include "db/name_store.h"
#include "gedcom/gedcom_date.h"
#include "gedcom/gedcom_lines.h"
#include "gedcom/raw_tags.h"
#include "import/extra_notes_reading.h"
#include "import/gedcom7_reading.h"
#include "import/gedcom_encoding.h"
#include "import/gedcom_records.h"
#include "import/place_levels.h"
#include "import/raw_tag_restore.h"
#include "platform/read_pages.h"

namespace kinfolio {

// Tags are compared as views, which compare their lengths first.
using namespace std::string_view_literals;

namespace {

constexpr size_t idTextLength = 10;
constexpr size_t highestRecordNumber = 32767;

enum class RecordKind { none, header, individual, family, note, described, other };

// The reading of the file, line by line, into the records it holds.
struct ImportState {
    ImportRun run;
    GedcomRecords records;
    // The context of the current line: how many levels it has (its level and those above it),
    // and the tag of its level 1 line, kept as a text only when it is of no known kind.
    size_t depth = 0;
    GedcomTag parentKind = GedcomTag::other;
    std::string otherParentTag;
    RecordKind record = RecordKind::none;
    PackedDate* eventDate = nullptr;  // the event or marriage whose DATE and PLAC follow
    std::array<std::string, 4>* eventPlace = nullptr;
    std::string* noteText = nullptr;  // the note that CONT and CONC go on
    bool stopped = false;             // the file cannot be imported; the rest is not read
    std::optional<std::vector<size_t>> placeForm;  // the levels HEAD PLAC FORM names
    ExtraReader extras;  // the lines of extra notes being read (extra_notes_reading.h)
    std::string* description = nullptr;  // of the SOUR, OBJE or REPO record being read
    // The first BIRT, CHR, DEAT or BURI being read: its DATE line, when it had one.
    PendingPerson* eventPerson = nullptr;  // whose stored event DATE lines describe
    size_t storedEvent = 0;                // and which of them
    bool nulsInText = false;       // the text has NUL bytes: a line's value is looked through
    std::string valueWithoutNuls;  // the value of a line with NUL bytes, which are left out

    std::string_view parentTag() const {
        return parentKind == GedcomTag::other ? otherParentTag : gedcomTagName(parentKind);
    }
    void warn(const std::string& kind, int line, const std::string& text) {
        addImportWarning(run, kind, line, text);
    }
    void fail(int line, const std::string& text) { addImportError(run, line, text); }
    std::string text(const GedcomLine& line) { return storedText(run, line.number, line.value); }
    // A note's text after a line added to it: a note longer than the note store ends the import.
    void checkNoteLength(const GedcomLine& line, const std::string& note) {
        if (note.size() > noteStoreCapacity) {
            fail(line.number, "the note comes to more than " + groupedNumber(noteStoreCapacity) +
                                  " bytes, more note text than a database can address");
            stopped = true;
        }
    }
    // CONT starts a new line of the note, CONC goes on in its last line.
    void continueNote(const GedcomLine& line) {
        if (line.kind == GedcomTag::cont) {
            *noteText += '\x01';
        }
        appendStoredText(run, line.number, line.value, *noteText);
        checkNoteLength(line, *noteText);
    }
};

// The number of a RIN line: digits only, else nothing.
std::optional<long> recordNumber(std::string_view value) {
    const std::string_view digits = trimmedGedcomBlanks(value);
    if (digits.empty() || digits.size() > 6) {
        return std::nullopt;
    }
    long number = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        number = number * 10 + (c - '0');
    }
    return number;
}

void readName(ImportState& state, PendingPerson& person, PersonEntry& entry,
              const GedcomLine& line) {
    person.named = true;  // a second NAME goes to the notes (isStoredPersonTag)
    if (state.run.options.fullReport) {
        rareTextsFor(person).nameText = readableName(line.value);  // only the report shows it
    }
    const std::string_view value = line.value;
    const size_t open = value.find('/');
    const size_t close = open == std::string_view::npos ? open : value.find('/', open + 1);
    const std::string_view given = value.substr(0, open);
    if (open != std::string_view::npos) {
        const size_t end = close == std::string_view::npos ? value.size() : close;
        entry.surname =
            importedNameWord(state.run, line.number, value.substr(open + 1, end - open - 1));
        if (close != std::string_view::npos) {
            std::string suffix = trimGedcomBlanks(value.substr(close + 1));
            if (!suffix.empty() || person.rare) {
                rareTextsFor(person).suffix = std::move(suffix);
            }
        }
    }
    // The words of the given names: the first two, then the rest as the third, a blank apart.
    std::array<std::string_view, 3> words;
    size_t count = 0;
    std::string third;  // when more than three words make it
    for (size_t start = 0; start < given.size();) {
        const size_t blank = std::min(given.find(' ', start), given.size());
        if (blank > start) {
            const std::string_view word = given.substr(start, blank - start);
            if (count < words.size()) {
                words[count++] = word;
            } else {
                if (third.empty()) {
                    third = words.back();
                }
                third += ' ';
                third += word;
            }
        }
        start = blank + 1;
    }
    if (!third.empty()) {
        words.back() = third;
    }
    std::string* parts[] = {&entry.given1, &entry.given2, &entry.given3};
    for (size_t i = 0; i < count; ++i) {
        *parts[i] = importedNameWord(state.run, line.number, words[i]);
    }
}

void readPlace(ImportState& state, const GedcomLine& line) {
    std::array<std::string, placeLevelCount>& place = *state.eventPlace;
    const std::string_view value = line.value;
    std::array<std::string_view, placeLevelCount> levels;
    size_t count = 0;
    for (size_t start = 0; start <= value.size();) {
        if (count == levels.size()) {
            state.warn("place", line.number, "only the first four levels of the place are kept");
            break;
        }
        const size_t comma = std::min(value.find(',', start), value.size());
        levels[count++] = value.substr(start, comma - start);
        start = comma + 1;
    }
    const std::array<size_t, placeLevelCount> at =
        placeLevelsOf(count, state.placeForm ? &*state.placeForm : nullptr);
    for (size_t i = 0; i < count; ++i) {
        place[at[i]] = importedNameWord(state.run, line.number, levels[i]);
    }
}

// HEAD PLAC FORM: the levels of the file's places, or a warning when it names others.
void readPlaceForm(ImportState& state, const GedcomLine& line) {
    state.placeForm = placeFormLevels(line.value);
    if (!state.placeForm) {
        state.warn("place form", line.number,
                   "the place form \"" + trimGedcomBlanks(line.value) +
                       "\" names levels other than city, county, state and country (or one "
                       "twice); places are read with their last level as the country");
    }
}

void readDate(ImportState& state, const GedcomLine& line) {
    const std::string text = state.text(line);
    const GedcomDateReading reading = readGedcomDate(text);
    if (reading.date) {
        *state.eventDate = *reading.date;
    } else if (state.eventPerson != nullptr) {
        std::vector<UnreadDate>& unread = state.eventPerson->unreadDates;
        const auto kept = std::find_if(unread.begin(), unread.end(), [&](const UnreadDate& date) {
            return date.event == state.storedEvent;
        });
        if (kept == unread.end()) {
            unread.push_back({state.storedEvent, trimGedcomBlanks(text)});
        } else {
            kept->text = trimGedcomBlanks(text);
        }
    }
    const char* guess = reading.date ? estimatedOrCalculated(text) : nullptr;
    if (reading.change == DateChange::none && guess == nullptr) {
        return;
    }
    const std::string written = "\"" + trimGedcomBlanks(line.value) + "\"";
    const std::string stored = reading.date ? "\"" + gedcomDateText(*reading.date) + "\"" : "";
    if (guess != nullptr) {
        state.warn(std::string(guess) + " date", line.number,
                   "the " + std::string(guess) + " date " + written + " is stored as " + stored +
                       ", the closest a database holds");
    }
    switch (reading.change) {
        case DateChange::none:
            break;
        case DateChange::range:
            state.warn("date range", line.number,
                       "the range " + written + " is stored as " + stored);
            break;
        case DateChange::calendar:
            state.warn("calendar", line.number,
                       reading.date
                           ? "the Julian date " + written + " is stored as the Gregorian " + stored
                           : "the date " + written +
                                 " is in a calendar that is not read; it is left empty");
            break;
        case DateChange::impossibleDay:
            state.warn("impossible day", line.number,
                       "the date " + written + " has no such day; it is stored as " + stored);
            break;
        case DateChange::unreadable:
            if (!trimGedcomBlanks(line.value).empty()) {
                state.warn("date", line.number,
                           "the date " + written + " is not read; it is left empty");
            }
            break;
    }
}

// An underscore tag by which an exported file keeps bytes no GEDCOM form carries; a value that is
// not what the tag holds is passed over with a warning. restore(error) puts the bytes back.
template <typename Restore>
void readRawTag(ImportState& state, const GedcomLine& line, const Restore& restore) {
    std::string error;
    if (restore(error) && !error.empty()) {
        state.warn("passed over", line.number, error);
    }
}

// The NOTE by which a file for other programs keeps the unread groups of a record
// (unreadBytesNoteWords): each tag and its hex put back as that tag would be, by
// restore(tag, value, error). False for any other note.
template <typename Restore>
bool readUnreadBytesNote(ImportState& state, const GedcomLine& line, const Restore& restore) {
    std::string_view rest = line.value;
    if (!rest.starts_with(unreadBytesNoteWords)) {
        return false;
    }
    rest.remove_prefix(unreadBytesNoteWords.size());
    std::vector<std::string> words;
    for (size_t start = 0; start < rest.size();) {
        const size_t end = std::min(rest.find(' ', start), rest.size());
        if (end != start) {
            words.emplace_back(rest.substr(start, end - start));
        }
        start = end + 1;
    }
    for (size_t i = 0; i < words.size(); i += 2) {
        const std::string value = i + 1 < words.size() ? words[i + 1] : std::string();
        readRawTag(state, line, [&](std::string& error) {
            if (!restore(words[i], value, error)) {
                error = "the note of unread bytes holds " + words[i] +
                        ", which is not a tag of unread bytes; it is passed over";
            }
            return true;
        });
    }
    return true;
}

// A piece of the exact note text; the pieces replace the NOTE lines.
void readNoteBytes(ImportState& state, PendingPerson& person, const GedcomLine& line) {
    const std::string value = trimGedcomBlanks(line.value);
    const std::optional<std::vector<uint8_t>> bytes = hexBytes(value, value.size() / 2);
    if (!bytes || bytes->empty()) {
        state.warn("passed over", line.number,
                   std::string(noteBytesTag) + " holds note bytes in hex, not \"" + value +
                       "\"; it is passed over");
        return;
    }
    std::optional<std::string>& exact = rareTextsFor(person).exactNotes;
    std::string& notes = exact ? *exact : exact.emplace();
    notes.append(bytes->begin(), bytes->end());
    state.checkNoteLength(line, notes);
}

// M, F or U; any other value is stored as U, never as D, which marks a deleted record.
void readSex(ImportState& state, PersonEntry& entry, const GedcomLine& line) {
    const std::string_view value = trimmedGedcomBlanks(line.value);
    // The letter of a value of one, in capitals; 0 for any other value.
    const auto sex =
        static_cast<char>(value.size() == 1 ? upperByte(static_cast<uint8_t>(value[0])) : 0);
    entry.sex = sex == 'M' || sex == 'F' ? sex : 'U';
    if (value.empty() || sex == 'M' || sex == 'F' || sex == 'U') {
        return;
    }
    state.warn("sex", line.number,
               "SEX \"" + std::string(line.value) + "\" is stored as U" +
                   (sex == 'D' ? ": in a database D marks a deleted record" : ""));
}

// The underscore tags of an individual: the bytes of an exported file put back.
void readPersonRawTag(ImportState& state, PendingPerson& person, PersonEntry& entry,
                      const GedcomLine& line) {
    if (line.tag == individualCountTag) {
        state.records.individualCount = recordNumber(line.value).value_or(0);
    }
    if (line.tag == noteBytesTag) {
        readNoteBytes(state, person, line);
        return;
    }
    person.exactTags.insert(line.tag);
    readRawTag(state, line, [&](std::string& error) {
        const std::string_view value = trimmedGedcomBlanks(line.value);
        return restoreKeptRecord(state.records.kept, line.tag, value, error) ||
               restorePersonTag(entry, line.tag, value, error);
    });
}

// The first BIRT, CHR, DEAT or BURI of a person: the DATE and PLAC lines below it fill it.
void startPersonEvent(ImportState& state, PendingPerson& person, PersonEntry& entry,
                      const GedcomLine& line) {
    const size_t event = personEventOf(line.kind);
    // A second event of a kind went to the notes (isStoredPersonTag).
    person.events.set(event);
    PersonEvent* const events[] = {&entry.birth, &entry.christening, &entry.death, &entry.burial};
    state.eventDate = &events[event]->date;
    state.eventPlace = &events[event]->place;
    state.eventPerson = &person;
    state.storedEvent = event;
    person.eventLines[event] = line.number;
    if (!person.unreadDates.empty()) {
        std::erase_if(person.unreadDates,
                      [event](const UnreadDate& date) { return date.event == event; });
    }
}

// A NOTE of an individual: its text, which the CONT and CONC lines below it go on, or a pointer
// to a shared note.
void readPersonNote(ImportState& state, PendingPerson& person, PersonEntry& entry,
                    const GedcomLine& line) {
    const bool unreadBytes = readUnreadBytesNote(
        state, line, [&](const std::string& tag, const std::string& value, std::string& error) {
            return restorePersonTag(entry, tag, value, error);
        });
    if (rareTextsOf(person).exactNotes || unreadBytes) {
        return;
    }
    NotePiece& piece = person.notes.emplace_back();
    piece.line = line.number;
    const std::string_view value = trimmedGedcomBlanks(line.value);
    if (value.size() > 2 && value.front() == '@' && value.back() == '@' && value[1] != '@') {
        piece.pointer = value;
    } else {
        piece.text = state.text(line);
    }
    state.noteText = piece.pointer.empty() ? &piece.text : nullptr;
    state.checkNoteLength(line, piece.text);
}

void readIndividualLine(ImportState& state, const GedcomLine& line) {
    PendingPerson& person = state.records.people.back();
    PersonEntry& entry = entryOf(state.records, person);
    if (line.level == 1) {
        state.eventDate = nullptr;
        state.noteText = nullptr;
        if (passOverBookkeeping(state.extras, state.run, line)) {
            return;
        }
        if (!isStoredPersonTag(person, line)) {
            startExtra(state.extras, state.run, line, extraTagLabel(line.tag));
            return;
        }
        switch (line.kind) {
            case GedcomTag::name:
                if (!person.exactTags.contains(nameTextsTag)) {
                    readName(state, person, entry, line);
                }
                break;
            case GedcomTag::titl:
                if (!line.value.empty() || person.rare) {
                    rareTextsFor(person).titl = line.value;
                }
                break;
            case GedcomTag::sex:
                readSex(state, entry, line);
                break;
            case GedcomTag::rin:
                person.rin = recordNumber(line.value);
                break;
            case GedcomTag::fams:
                addReference(state.records.references, person.spouseFamilies,
                             {trimGedcomBlanks(line.value), line.number});
                break;
            case GedcomTag::refn:
                if (!person.exactTags.contains(idBytesTag)) {
                    entry.idText =
                        storedText(state.run, line.number, trimmedGedcomBlanks(line.value));
                    if (entry.idText.size() > idTextLength) {
                        state.warn("cut", line.number, "the ID is cut to 10 characters");
                        entry.idText.resize(idTextLength);
                    }
                }
                break;
            case GedcomTag::birt:
            case GedcomTag::chr:
            case GedcomTag::deat:
            case GedcomTag::buri:
                startPersonEvent(state, person, entry, line);
                break;
            case GedcomTag::note:
                readPersonNote(state, person, entry, line);
                break;
            default:
                if (line.tag.starts_with('_')) {
                    readPersonRawTag(state, person, entry, line);
                }
                break;
        }
        return;
    }
    if (startsExtraBelowStored(state.extras, state.run, line, state.parentTag())) {
        return;
    }
    if (!isReadBelowStored(state.parentKind, line)) {
        passOver(state.run, line, std::string(line.tag) + " lines");
        state.extras.passedOverBelow = line.level;
        return;
    }
    // What isReadBelowStored reads: the parent is the NAME, event or NOTE these lines belong to.
    switch (line.kind) {
        case GedcomTag::nsfx:
            if (!line.value.empty() || person.rare) {
                rareTextsFor(person).nsfx = line.value;
            }
            break;
        case GedcomTag::date:
            if (state.eventDate != nullptr) {
                readDate(state, line);
            }
            break;
        case GedcomTag::plac:
            if (state.eventDate != nullptr &&
                !person.exactTags.contains(rawEventPlaceTags[personEventOf(state.parentKind)])) {
                readPlace(state, line);
            }
            break;
        case GedcomTag::age:
            // STILLBORN, INFANT and CHILD: the status word of a death, kept as the age at death.
            if (entry.death.date == PackedDate{}) {
                if (const std::optional<PackedDate> age = parseAgeAtDeath(line.value)) {
                    entry.death.date = *age;
                }
            }
            break;
        case GedcomTag::cont:
        case GedcomTag::conc:
            if (state.noteText != nullptr) {
                state.continueNote(line);
            }
            break;
        default:
            break;
    }
}

void readFamilyLine(ImportState& state, const GedcomLine& line) {
    PendingFamily& family = state.records.families.back();
    FamilyEntry& entry = entryOf(state.records, family);
    if (line.level == 1) {
        state.eventDate = nullptr;
        if (passOverBookkeeping(state.extras, state.run, line)) {
            return;
        }
        if (!isStoredFamilyTag(family, line)) {
            startExtra(state.extras, state.run, line, extraTagLabel(line.tag));
            return;
        }
        switch (line.kind) {
            case GedcomTag::husb:
            case GedcomTag::wife: {
                std::optional<Reference>& spouse =
                    line.kind == GedcomTag::husb ? family.husband : family.wife;
                if (spouse) {
                    state.warn("family", line.number,
                               "the family " + family.xref + " has a second " +
                                   std::string(line.tag) + "; only the first is kept");
                } else {
                    spouse = Reference{trimGedcomBlanks(line.value), line.number};
                }
                break;
            }
            case GedcomTag::chil:
                addReference(state.records.references, family.children,
                             {trimGedcomBlanks(line.value), line.number});
                break;
            case GedcomTag::rin:
                family.rin = recordNumber(line.value);
                break;
            case GedcomTag::note:
                if (!readUnreadBytesNote(
                        state, line,
                        [&](const std::string& tag, const std::string& value, std::string& error) {
                            return restoreFamilyTag(entry, tag, value, error);
                        })) {
                    startExtra(state.extras, state.run, line, {"Family note", "notes"});
                }
                break;
            case GedcomTag::marr:
                state.eventDate = &entry.date;
                state.eventPlace = &entry.place;
                family.married = true;
                break;
            default:
                if (line.tag.starts_with('_')) {
                    if (line.tag == marriageCountTag) {
                        state.records.marriageCount = recordNumber(line.value).value_or(0);
                    }
                    family.exactTags.insert(line.tag);
                    readRawTag(state, line, [&](std::string& error) {
                        return restoreFamilyTag(entry, line.tag, trimmedGedcomBlanks(line.value),
                                                error);
                    });
                }
                break;
        }
    } else if (startsExtraBelowStored(state.extras, state.run, line, state.parentTag())) {
        return;
    } else if (!isReadBelowStored(state.parentKind, line)) {
        passOver(state.run, line, std::string(line.tag) + " lines");
        state.extras.passedOverBelow = line.level;
    } else if (line.level == 2 && state.eventDate != nullptr) {
        if (line.kind == GedcomTag::date) {
            readDate(state, line);
        }
        if (line.kind == GedcomTag::plac && !family.exactTags.contains(rawMarriagePlaceTag)) {
            readPlace(state, line);
        }
    }
}

// The records that no field holds: sources and media, which the lines of extra notes that point
// to them describe, and the others, which are counted as passed over.
void startOtherRecord(ImportState& state, const GedcomLine& line) {
    switch (line.kind) {
        case GedcomTag::sour:
        case GedcomTag::obje:
        case GedcomTag::repo:
            if (line.kind == GedcomTag::repo) {
                passOver(state.run, line, "repositories");
            } else {
                state.records.recordKinds.add(line.kind == GedcomTag::sour ? "sources" : "media");
            }
            if (!line.xref.empty()) {
                state.record = RecordKind::described;
                state.description = &state.records.descriptions[std::string(line.xref)];
            }
            return;
        case GedcomTag::head:
        case GedcomTag::indi:
        case GedcomTag::fam:
        case GedcomTag::note:
        case GedcomTag::subm:
        case GedcomTag::subn:
            return;
        default:
            passOver(state.run, line, std::string(line.tag) + " records");
            return;
    }
}

// A title, author, publication or file of a source, media or repository record, for the lines
// that point to it.
void readDescription(ImportState& state, const GedcomLine& line) {
    if (line.level == 1 && (line.kind == GedcomTag::sour || isBookkeepingTag(line.tag))) {
        // The sources of a media record, its change date: kept nowhere.
        passOver(state.run, line,
                 line.kind == GedcomTag::sour ? "citations"
                 : line.tag == "CHAN"sv       ? "change dates"
                                              : std::string(line.tag) + " lines");
        return;
    }
    const bool part = line.level == 1 ? line.kind == GedcomTag::titl || line.tag == "AUTH"sv ||
                                            line.tag == "PUBL"sv || line.kind == GedcomTag::file ||
                                            line.kind == GedcomTag::name
                                      : line.level == 2 && line.kind == GedcomTag::titl &&
                                            state.parentKind == GedcomTag::file;
    const std::string value = trimGedcomBlanks(state.text(line));
    if (part && !value.empty()) {
        *state.description += (state.description->empty() ? "" : ", ") + value;
    }
}

void startRecord(ImportState& state, const GedcomLine& line) {
    state.eventDate = nullptr;
    state.noteText = nullptr;
    state.extras = ExtraReader{};
    state.eventPerson = nullptr;
    state.description = nullptr;
    state.run.currentXref = line.xref;
    state.record = line.kind == GedcomTag::head ? RecordKind::header : RecordKind::other;
    startOtherRecord(state, line);
    const bool numbered = line.kind == GedcomTag::indi || line.kind == GedcomTag::fam;
    if ((numbered || line.kind == GedcomTag::note) && line.xref.empty()) {
        state.fail(line.number, "a " + std::string(line.tag) + " record needs a cross-reference");
        return;
    }
    switch (line.kind) {
        case GedcomTag::indi: {
            // Records past the most a database holds are only counted, for the refusal that
            // names their number.
            if (state.records.people.size() >= highestRecordNumber) {
                ++state.records.uncountedPeople;
                return;
            }
            state.record = RecordKind::individual;
            state.extras.extras = &addPerson(state.records, line.xref, line.number).extras;
            break;
        }
        case GedcomTag::fam: {
            if (state.records.families.size() >= highestRecordNumber) {
                ++state.records.uncountedFamilies;
                return;
            }
            state.record = RecordKind::family;
            state.extras.extras = &addFamily(state.records, line.xref, line.number).extras;
            break;
        }
        case GedcomTag::note: {
            state.record = RecordKind::note;
            const auto [note, added] =
                state.records.sharedNotes.try_emplace(std::string(line.xref));
            if (!added) {
                state.fail(line.number, "the note " + note->first + " is given twice");
            }
            note->second = state.text(line);
            state.noteText = &note->second;
            state.checkNoteLength(line, *state.noteText);
            break;
        }
        default:
            break;
    }
}

void readLine(ImportState& state, const GedcomLine& line) {
    if (line.level == 0) {
        startRecord(state, line);
        return;
    }
    if (line.level == 1) {
        state.eventPerson = nullptr;
    }
    switch (state.record) {
        case RecordKind::header:
            if (line.level == 2 && line.kind == GedcomTag::form &&
                state.parentKind == GedcomTag::plac) {
                readPlaceForm(state, line);
            }
            break;
        case RecordKind::individual:
            if (!readByExtras(state.extras, state.run, line)) {
                readIndividualLine(state, line);
            }
            break;
        case RecordKind::family:
            if (!readByExtras(state.extras, state.run, line)) {
                readFamilyLine(state, line);
            }
            break;
        case RecordKind::described:
            readDescription(state, line);
            break;
        case RecordKind::note:
            if (line.level == 1 && (line.kind == GedcomTag::cont || line.kind == GedcomTag::conc)) {
                state.continueNote(line);
            }
            break;
        default:
            break;
    }
}

// The warnings of the character set: CHAR overruled by the bytes, bytes without a character.
void reportCharset(ImportState& state, const GedcomText& decoded) {
    const std::string name(gedcomCharsetName(decoded.charset));
    if (decoded.unknownDeclared) {
        state.run.result.warnings.push_back(
            {"charset", "CHAR names " + decoded.declared +
                            ", a set that is not read (UTF-8, UTF-16, ANSEL, IBMPC, ANSI and "
                            "ASCII are); the file is read as " +
                            name});
    } else if (decoded.overruled) {
        state.run.result.warnings.push_back({"charset", "CHAR says " + decoded.declared +
                                                            ", but the bytes are " + name +
                                                            "; the file is read as " + name});
    }
    if (decoded.undefinedBytes > 0) {
        state.run.result.warnings.push_back({"charset", groupedNumber(decoded.undefinedBytes) +
                                                            " bytes have no character in " + name +
                                                            " and are written as \"?\""});
    }
    if (decoded.strayMarks > 0) {
        state.run.result.warnings.push_back(
            {"charset", groupedNumber(decoded.strayMarks) +
                            " ANSEL accents stand before no letter and are left out"});
    }
}

// A file that ends before 0 TRLR was cut short: an error, or with --force a warning and the
// records as far as they were read.
void reportCutFile(ImportState& state, int lastLine, const std::string& lastRecord,
                   int recordLine) {
    std::string text = "the file ends at line " + std::to_string(lastLine) + " without 0 TRLR";
    if (!lastRecord.empty()) {
        text += ", inside the record " + lastRecord + " of line " + std::to_string(recordLine);
    }
    // With force the text becomes a warning, so the error list is not added to and importGedcom
    // can still build the database; otherwise the error prevents that.
    if (state.run.options.force) {
        state.run.result.warnings.push_back(
            {"cut short", text + "; what was read is written: that record may be incomplete " +
                              "and the records after it are missing"});
    } else {
        state.run.result.errors.push_back(
            text + "; it was cut short (give --force to import what was read)");
    }
}

// A line of the file split into line, with the NUL bytes of its value left out and counted in a
// warning. False for a line without the form, as error says.
bool splitLine(ImportState& state, const GedcomRawLine& raw, GedcomLine& line, std::string& error) {
    if (!splitGedcomLine(raw, line, error)) {
        return false;
    }
    if (!state.nulsInText || line.value.find('\0') == std::string_view::npos) {
        return true;
    }
    state.valueWithoutNuls.assign(line.value);
    const size_t nuls = std::erase(state.valueWithoutNuls, '\0');
    line.value = state.valueWithoutNuls;
    state.warn("NUL", line.number,
               groupedNumber(nuls) + (nuls == 1 ? " NUL byte is" : " NUL bytes are") +
                   " left out of the text (a database ends a text at one)");
    return true;
}

// The number of a cross-reference at the start of a record's line ("0 @I12@ INDI" is 12); 0 when
// it has none.
size_t recordLineNumber(std::string_view line) {
    size_t p = 2;
    if (!line.starts_with("0 @")) {
        return 0;
    }
    while (++p < line.size() &&
           ((line[p] >= 'A' && line[p] <= 'Z') || (line[p] >= 'a' && line[p] <= 'z'))) {
    }
    size_t number = 0;
    for (; p < line.size() && line[p] >= '0' && line[p] <= '9' && number <= highestRecordNumber;
         ++p) {
        number = number * 10 + static_cast<size_t>(line[p] - '0');
    }
    return p < line.size() && line[p] == '@' ? number : 0;
}

// Room for the individuals and families of the text, at most as many as its lines "0 @X@ INDI" and
// "0 @X@ FAM" (up to the most a database holds), so that their records are made in place and
// never moved while the file is read; and room among the entries for the numbers up to the highest
// of a cross-reference, which become the database's individuals and families in place.
void reserveRecords(std::string_view text, GedcomRecords& records) {
    size_t people = 0;
    size_t families = 0;
    size_t highestNumber = 0;
    size_t highestFamilyNumber = 0;
    // The lines are found by their "@", which few other lines have: a pointer's two are passed.
    for (size_t at = text.find('@'); at != std::string_view::npos; at = text.find('@', at + 1)) {
        size_t afterLevel = at;  // the blanks before the "@" passed back
        while (afterLevel > 0 && text[afterLevel - 1] == ' ') {
            --afterLevel;
        }
        if (afterLevel == at || afterLevel == 0 || text[afterLevel - 1] != '0' ||
            (afterLevel > 1 && text[afterLevel - 2] != '\n')) {
            continue;
        }
        const size_t start = afterLevel - 1;
        const size_t end = std::min(text.find('\n', at), text.size());
        std::string_view line = text.substr(start, end - start);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) {
            line.remove_suffix(1);
        }
        if (line.ends_with(" INDI")) {
            ++people;
            highestNumber = std::max(highestNumber, recordLineNumber(line));
        }
        if (line.ends_with(" FAM")) {
            ++families;
            highestFamilyNumber = std::max(highestFamilyNumber, recordLineNumber(line));
        }
        at = end;
        if (at == text.size()) {
            break;
        }
    }
    people = std::min(people, highestRecordNumber);
    records.people.reserve(people);
    records.entries.reserve(std::max(people, std::min(highestNumber, highestRecordNumber)));
    families = std::min(families, highestRecordNumber);
    records.families.reserve(families);
    records.familyEntries.reserve(
        std::max(families, std::min(highestFamilyNumber, highestRecordNumber)));
}

}  // namespace

size_t warningCount(const GedcomImport& imported) {
    size_t count = imported.warnings.size();
    for (const auto& [kind, uncounted] : imported.uncountedWarnings) {
        count += uncounted;
    }
    return count;
}

namespace {

// The import of the bytes; release, when given, holds them, and is emptied once the lines are
// read, as the text converted from them is: the database is then built without them.
GedcomImport importBytes(std::string_view bytes, const GedcomImportOptions& options,
                         std::string* release) {
    ImportState state;
    state.run.options = options;
    GedcomText decoded = decodeGedcomBytes(bytes);
    if (!decoded.refusal.empty()) {
        state.fail(1, decoded.refusal);
        return std::move(state.run.result);
    }
    reportCharset(state, decoded);
    // Swapped with empty ones, which gives their memory back (an assignment may keep it).
    const auto releaseBytes = [release] {
        if (release != nullptr) {
            std::string().swap(*release);
        }
    };
    if (!decoded.asGiven) {
        releaseBytes();  // the text is a copy
    }
    // A GEDCOM 7.0 file is read through its 5.5.1 forms.
    const std::string_view given = decodedText(decoded, bytes);
    const bool seven = isGedcom7(given);
    const std::string sevenLines = seven ? gedcom7AsGedcom551(given, state.run) : "";
    if (seven) {
        std::string().swap(decoded.utf8);
        releaseBytes();
    }
    const std::string_view text = seven ? std::string_view(sevenLines) : given;
    // When the text is the import's own, the part the lines have passed is given back as they are
    // read: the peak of a large file's import is at the end of its reading.
    const bool ownText = seven || !decoded.asGiven || release != nullptr;
    constexpr size_t releasedStep = size_t{1} << 20;
    const char* releasedTo = text.data();
    reserveRecords(text, state.records);
    state.nulsInText = text.find('\0') != std::string_view::npos;
    GedcomLineReader lines(text);
    bool ended = false;
    bool first = true;
    std::string lastRecord;  // the cross-reference of the record being read
    int recordLine = 0;
    int lastLine = 0;
    GedcomLine line;  // each line in turn, in the same strings
    while (const std::optional<GedcomRawLine> raw = lines.next()) {
        lastLine = raw->number;
        if (ownText && raw->text.data() - releasedTo >= static_cast<ptrdiff_t>(releasedStep)) {
            releaseReadPages(releasedTo, raw->text.data());
            releasedTo = raw->text.data();
        }
        if (raw->text.size() > noteStoreCapacity) {
            state.fail(raw->number, "the line is " + groupedNumber(raw->text.size()) +
                                        " bytes long, longer than all the text the notes of a "
                                        "database can hold (" +
                                        groupedNumber(noteStoreCapacity) + " bytes)");
            state.stopped = true;
            break;
        }
        std::string error;
        if (!splitLine(state, *raw, line, error)) {
            if (!first && lines.atLastLine()) {
                break;  // a last line cut in the middle: told with the missing TRLR
            }
            state.fail(raw->number, error);
            if (first) {
                break;  // not a family file at all: one message is enough
            }
            continue;
        }
        if (first && (line.level != 0 || line.kind != GedcomTag::head)) {
            state.fail(raw->number, "a family file begins with 0 HEAD");
            break;
        }
        first = false;
        if (line.level > static_cast<int>(state.depth)) {
            state.fail(raw->number, "level " + std::to_string(line.level) + " follows level " +
                                        std::to_string(state.depth - 1));
            continue;
        }
        state.depth = static_cast<size_t>(line.level) + 1;
        if (line.level == 1) {
            state.parentKind = line.kind;
            if (line.kind == GedcomTag::other) {
                state.otherParentTag = line.tag;
            }
        }
        if (line.level == 0 && line.kind == GedcomTag::trlr) {
            ended = true;
            break;
        }
        if (line.level == 0) {
            lastRecord = line.xref.empty() ? line.tag : line.xref;
            recordLine = line.number;
        }
        readLine(state, line);
        if (state.stopped) {
            break;
        }
    }
    std::string().swap(decoded.utf8);
    releaseBytes();
    if (first && state.run.result.errors.empty()) {
        state.fail(1, "the file is empty");
    }
    if (!first && !ended && !state.stopped) {
        reportCutFile(state, lastLine, lastRecord, recordLine);
    }
    if (state.run.result.errors.empty()) {
        buildImportedDatabase(state.records, state.run);
    }
    reportReplacedCharacters(state.run);
    if (options.fullReport) {
        // The warnings of the whole file, which no line or record has.
        for (const ImportWarning& warning : state.run.result.warnings) {
            if (!warning.text.starts_with("line ")) {
                state.run.result.report.push_back({0, "", "warning: " + warning.text});
            }
        }
        // In the order of the file, for a reader who goes through it; those of the whole file
        // last.
        std::stable_sort(state.run.result.report.begin(), state.run.result.report.end(),
                         [](const ReportEntry& a, const ReportEntry& b) {
                             return (a.line == 0 ? INT_MAX : a.line) <
                                    (b.line == 0 ? INT_MAX : b.line);
                         });
    }
    return std::move(state.run.result);
}

}  // namespace

GedcomImport importGedcom(std::string_view bytes, const GedcomImportOptions& options) {
    return importBytes(bytes, options, nullptr);
}

GedcomImport importGedcom(std::string&& bytes, const GedcomImportOptions& options) {
    std::string held = std::move(bytes);
    return importBytes(held, options, &held);
}

}  // namespace kinfolio
