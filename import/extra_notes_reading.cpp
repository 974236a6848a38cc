// Reading what an INDI or FAM record says that a database has no field for: the lines of extra
// notes (extra_notes.h) and the lines that are kept nowhere, as the reader of the file meets them.

#include "import/extra_notes_reading.h"

#include <algorithm>

#include "base/text.h"
#include "gedcom/raw_tags.h"

namespace kinfolio {

// Tags are compared as views, which compare their lengths first.
using namespace std::string_view_literals;

namespace {

// A value that points to a record: "@S1@", not "@@ text".
bool isPointer(const std::string& value) {
    return value.size() > 2 && value.front() == '@' && value.back() == '@' && value[1] != '@';
}

}  // namespace

// A NAME as it is read: "Anthony Charles Robert/Armstrong-Jones/" as "Anthony Charles Robert
// Armstrong-Jones".
std::string readableName(std::string_view value) {
    std::string name;
    for (const char c : value) {
        const char shown = c == '/' ? ' ' : c;
        if (shown != ' ' || (!name.empty() && name.back() != ' ')) {
            name += shown;
        }
    }
    return trimGedcomBlanks(name);
}

namespace {

// The underscore tags of kinfolio-export (gedcom/raw_tags.h), which put back bytes.
bool isOwnUnderscoreTag(std::string_view tag) {
    return rawTagIndex(tag) < allRawTags.size();
}

}  // namespace

namespace {

// The label of a SOUR, NOTE or OBJE that belongs to something else ("Note on birth").
TagLabel partLabel(std::string_view tag, const std::string& ofLabel) {
    if (tag == "NOTE"sv) {
        return {"Note on " + lowerFirst(ofLabel), "notes"};
    }
    return extraTagLabel(tag);
}

}  // namespace

// Begins a line of extra notes with the tag of the line; the lines below it are its parts.
void startExtra(ExtraReader& reader, ImportRun& run, const GedcomLine& line, TagLabel label) {
    ExtraItem item;
    item.line = line.number;
    item.tag = line.tag;
    item.kind = std::move(label.kind);
    item.label = std::move(label.label);
    const std::string value = trimGedcomBlanks(line.value);
    if (isPointer(value)) {
        item.pointer = value;
    } else if (line.tag == "NAME"sv) {
        item.value = storedText(run, line.number, readableName(value));
    } else {
        item.value = trimGedcomBlanks(storedText(run, line.number, line.value));
    }
    if (line.tag == "OBJE"sv && item.pointer.empty()) {
        item.kind = "media";
    }
    reader.extras->push_back(std::move(item));
    reader.open.emplace_back(line.level, reader.extras->size() - 1);
}

namespace {

// A line below a line of extra notes: a part of it, the TYPE that names an EVEN or FACT, or a
// source, note or media of it, which is a line of its own.
void readExtraPart(ExtraReader& reader, ImportRun& run, const GedcomLine& line) {
    const auto [level, index] = reader.open.back();
    ExtraItem& item = (*reader.extras)[index];
    if (line.tag == "CONT"sv || line.tag == "CONC"sv) {
        std::string& last = item.parts.empty() ? item.value : item.parts.back();
        if (line.tag == "CONT"sv && !last.empty()) {
            last += ' ';
        }
        last += storedText(run, line.number, line.value);
        return;
    }
    if (isPassedOverDetail(line.tag)) {
        reader.passedOverBelow = line.level;
        return;
    }
    const bool ofItsOwn = item.tag != "SOUR"sv && item.tag != "NOTE"sv && item.tag != "OBJE"sv;
    if (ofItsOwn && (line.tag == "SOUR"sv || line.tag == "NOTE"sv || line.tag == "OBJE"sv)) {
        startExtra(reader, run, line, partLabel(line.tag, item.label));
        return;
    }
    const std::string value = trimGedcomBlanks(line.value);
    if (line.tag == "TYPE"sv && (item.tag == "EVEN"sv || item.tag == "FACT"sv) &&
        line.level == level + 1) {
        TagLabel label =
            typedEventLabel(item.tag, trimGedcomBlanks(storedText(run, line.number, line.value)));
        item.label = std::move(label.label);
        item.kind = std::move(label.kind);
        return;
    }
    if (line.tag == "DATE"sv || line.tag == "PLAC"sv) {
        item.dated = true;
    }
    if (line.tag == "ADDR"sv) {
        reader.addressGiven = !value.empty();
    }
    // The parts of a name and of an address that only repeat the name or the address lines.
    const bool repeated =
        (item.tag == "NAME"sv && (line.tag == "GIVN"sv || line.tag == "SURN"sv ||
                                  line.tag == "SPFX"sv || line.tag == "NSFX"sv)) ||
        (reader.addressGiven &&
         (line.tag == "ADR1"sv || line.tag == "ADR2"sv || line.tag == "ADR3"sv ||
          line.tag == "CITY"sv || line.tag == "STAE"sv || line.tag == "POST"sv ||
          line.tag == "CTRY"sv));
    if (!value.empty() && !isPointer(value) && !repeated) {
        item.parts.push_back(trimGedcomBlanks(storedText(run, line.number, line.value)));
    }
}

}  // namespace

// The lines of an INDI or FAM record that belong to a line of extra notes, or to the details
// that are passed over; true when the line was taken so.
bool readByExtras(ExtraReader& reader, ImportRun& run, const GedcomLine& line) {
    if (line.level == 1) {
        reader.open.clear();
        reader.passedOverBelow = 0;
        return false;
    }
    if (reader.passedOverBelow != 0 && line.level > reader.passedOverBelow) {
        return true;
    }
    reader.passedOverBelow = 0;
    while (!reader.open.empty() && reader.open.back().first >= line.level) {
        reader.open.pop_back();
    }
    if (reader.open.empty()) {
        return false;
    }
    readExtraPart(reader, run, line);
    return true;
}

// Something of the file that is kept nowhere: counted by kind, and in the report with its line.
void passOver(ImportRun& run, const GedcomLine& line, const std::string& kind) {
    run.result.passedOver.add(kind);
    if (run.options.fullReport) {
        const std::string value = trimGedcomBlanks(line.value);
        run.result.report.push_back(
            {line.number, run.currentXref,
             "not kept: " + std::string(line.tag) + (value.empty() ? "" : " " + value)});
    }
}

// Whether a line below a stored line of an INDI or FAM (NAME, BIRT, NOTE, ...) is read: the
// parts of a name that the NAME line repeats, the date, place and age of an event, the lines of
// a note.
bool isReadBelowStored(GedcomTag parent, const GedcomLine& line) {
    if (line.level != 2) {
        return false;
    }
    switch (line.kind) {
        case GedcomTag::cont:
        case GedcomTag::conc:
            return parent == GedcomTag::note;
        case GedcomTag::givn:
        case GedcomTag::surn:
        case GedcomTag::spfx:
        case GedcomTag::nsfx:
            return parent == GedcomTag::name;
        case GedcomTag::date:
        case GedcomTag::plac:
            return parent == GedcomTag::birt || parent == GedcomTag::chr ||
                   parent == GedcomTag::deat || parent == GedcomTag::buri ||
                   parent == GedcomTag::marr;
        case GedcomTag::age:
            return parent == GedcomTag::deat;
        default:
            return false;
    }
}

// A level 1 line of the bookkeeping of the program that wrote the file: counted, and passed over
// with the lines below it.
bool passOverBookkeeping(ExtraReader& reader, ImportRun& run, const GedcomLine& line) {
    // SUBM is the one tag of those a reader looks for that is bookkeeping here.
    if ((line.kind != GedcomTag::other && line.kind != GedcomTag::subm) ||
        !isBookkeepingTag(line.tag)) {
        return false;
    }
    passOver(run, line, line.tag == "CHAN"sv ? "change dates" : std::string(line.tag) + " lines");
    reader.passedOverBelow = 1;
    return true;
}

// A line of level 2 under a stored line (NAME, BIRT, MARR, ...) that is a line of extra notes:
// its sources, notes and media, the nickname and prefix of a name, the cause of a death.
bool startsExtraBelowStored(ExtraReader& reader, ImportRun& run, const GedcomLine& line,
                            std::string_view parent) {
    if (line.level != 2) {
        return false;
    }
    switch (line.kind) {
        case GedcomTag::sour:
        case GedcomTag::obje:
        case GedcomTag::note:
        case GedcomTag::nick:
        case GedcomTag::npfx:
        case GedcomTag::caus:
            break;
        default:
            return false;  // most lines: a date, a place, a part of a name
    }
    // Made only for a line that starts one: most lines under a stored tag do not.
    const auto ofLabel = [&parent] {
        return parent == "NAME"sv ? std::string("name") : extraTagLabel(parent).label;
    };
    if (line.tag == "SOUR"sv || line.tag == "OBJE"sv ||
        (line.tag == "NOTE"sv && parent != "NOTE"sv)) {
        startExtra(reader, run, line, partLabel(line.tag, ofLabel()));
        return true;
    }
    if (parent == "NAME"sv && (line.tag == "NICK"sv || line.tag == "NPFX"sv)) {
        startExtra(reader, run, line, extraTagLabel(line.tag));
        return true;
    }
    if (line.tag == "CAUS"sv && parent != "NOTE"sv) {
        startExtra(reader, run, line, {"Cause of " + lowerFirst(ofLabel()), "causes"});
        return true;
    }
    return false;
}

size_t personEventOf(GedcomTag kind) {
    switch (kind) {
        case GedcomTag::birt:
            return 0;
        case GedcomTag::chr:
            return 1;
        case GedcomTag::deat:
            return 2;
        case GedcomTag::buri:
            return 3;
        default:
            return personEventTags.size();
    }
}

// Whether a level 1 tag of an individual is stored as a field (or read for the bytes it puts
// back), rather than kept as a line of extra notes.
bool isStoredPersonTag(const PendingPerson& person, const GedcomLine& line) {
    switch (line.kind) {
        case GedcomTag::name:
            return !person.named || person.exactTags.contains(nameTextsTag);
        case GedcomTag::birt:
        case GedcomTag::chr:
        case GedcomTag::deat:
        case GedcomTag::buri:
            return !person.events.test(personEventOf(line.kind));
        case GedcomTag::titl:
        case GedcomTag::sex:
        case GedcomTag::rin:
        case GedcomTag::fams:
        case GedcomTag::famc:
        case GedcomTag::refn:
        case GedcomTag::note:
            return true;
        default:
            return line.tag.starts_with('_') && isOwnUnderscoreTag(line.tag);
    }
}

bool isStoredFamilyTag(const PendingFamily& family, const GedcomLine& line) {
    switch (line.kind) {
        case GedcomTag::marr:
            return !family.married;
        case GedcomTag::husb:
        case GedcomTag::wife:
        case GedcomTag::chil:
        case GedcomTag::rin:
        case GedcomTag::note:
            return true;
        default:
            return line.tag.starts_with('_') && isOwnUnderscoreTag(line.tag);
    }
}

// "estimated" for a date that begins with EST, "calculated" for CAL (after a calendar escape);
// nothing for any other.
const char* estimatedOrCalculated(std::string_view text) {
    const size_t start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos ||
        std::string_view("EeCc@").find(text[start]) == std::string_view::npos) {
        return nullptr;  // most dates: no words to look at
    }
    std::string word = upperCase(trimGedcomBlanks(text));
    if (word.starts_with("@#")) {
        const size_t end = word.find('@', 2);
        word = end == std::string::npos ? std::string() : trimGedcomBlanks(word.substr(end + 1));
    }
    const auto begins = [&](std::string_view qualifier) {
        return word.starts_with(qualifier) &&
               (word.size() == qualifier.size() || word[qualifier.size()] == ' ');
    };
    return begins("EST") ? "estimated" : begins("CAL") ? "calculated" : nullptr;
}

}  // namespace kinfolio
