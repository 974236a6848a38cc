// The lines of extra notes put into the notes of the people of the database, after the notes the
// file itself gives and as far as the note store has room for them.

#include <algorithm>
#include <array>
#include <set>

#include "base/code_page_437.h"
#include "gedcom/gedcom_date.h"
#include "import/extra_notes.h"
#include "import/gedcom_records.h"

namespace kinfolio {

namespace {

// The warning about full notes names at most this many people; the others are only counted.
constexpr size_t listedPeople = 5;

// Rounds up, and gives 0 for empty notes. If a block held 100 bytes of text, 100 bytes would need
// 1 block and 101 bytes 2.
size_t blocksOf(size_t bytes) {
    return (bytes + noteBlockText - 1) / noteBlockText;
}

// One line for the notes of a person: its text (code page 437) and the record it came from.
struct NoteLine {
    // Points into the records or the dateless events, which must outlive the line. report also
    // uses the address to tell whether two lines are the same item.
    const ExtraItem* item = nullptr;
    std::string text;
    std::string xref;  // the INDI or FAM record
};

}  // namespace

// Makes a note item of an event that was read but has no date. place is the index of the person in
// the records, and calls have to come in rising order of it, because addExtraNotes walks the
// collected events in step with the people.
void keepDatelessEvents(const PendingPerson& person, size_t place, PersonEntry& entry,
                        ImportRun& run, std::vector<DatelessEvent>& dateless) {
    // These arrays, personEventTags, eventLines and the event number of an unread date all go by
    // the same order, so one index serves them all.
    constexpr std::array<const char*, 4> labels = {"Birth", "Christening", "Death", "Burial"};
    constexpr std::array<const char*, 4> happened = {"Born", "Christened", "Died", "Buried"};
    const std::array<PersonEvent*, 4> events = {&entry.birth, &entry.christening, &entry.death,
                                                &entry.burial};
    for (size_t i = 0; i < events.size(); ++i) {
        const int read = person.eventLines[i];
        PersonEvent& event = *events[i];
        if (read == 0 || event.date != PackedDate{}) {
            continue;
        }
        const auto unread = std::find_if(person.unreadDates.begin(), person.unreadDates.end(),
                                         [i](const UnreadDate& date) { return date.event == i; });
        ExtraItem item;
        item.line = read;
        item.tag = personEventTags[i];
        // A date that could not be read is kept as the file words it, whether or not the event has
        // a place. An event with a place and no such text gives no item at all.
        if (unread != person.unreadDates.end() && !unread->text.empty()) {
            item.kind = "dates not read";
            item.label = std::string(labels[i]) + " date";
            item.value = unread->text;
        } else if (std::all_of(event.place.begin(), event.place.end(),
                               [](const std::string& level) { return level.empty(); })) {
            item.kind = "events without date or place";
            item.label = std::string(happened[i]) + ", date unknown";
            // This date sends the reader to the notes, so it is set only when the option lets
            // addExtraNotes write the line there.
            if (run.options.extraNotes) {
                event.date = parseGedcomDate("SEE NOTES").value_or(PackedDate{});
            }
        } else {
            continue;
        }
        dateless.push_back({place, std::move(item)});
    }
}

namespace {

// Each line once in the report, also a family's that goes to both spouses.
void report(ImportRun& run, std::set<const ExtraItem*>& reported, const NoteLine& line,
            const std::string& what) {
    // Only the first outcome of an item is reported. A family's line that is kept for the spouse
    // with the lower RIN and left out for the other shows as kept.
    if (run.options.fullReport && reported.insert(line.item).second) {
        run.result.report.push_back(
            {line.item->line, line.xref, what + ": " + cp437ToUtf8(line.text)});
    }
}

// The name of a record for the report: a person's name as the file gives it; a family's, its
// spouses'.
void nameRecords(const GedcomRecords& records, ImportRun& run) {
    std::map<std::string, std::string>& names = run.result.recordNames;
    // People come first, because the names of the families are put together from theirs.
    for (const PendingPerson& person : records.people) {
        names[person.xref] = rareTextsOf(person).nameText;
    }
    for (const PendingFamily& family : records.families) {
        std::string name;
        for (const std::optional<Reference>& spouse : {family.husband, family.wife}) {
            // Asking contains first keeps the lookup from adding an entry for an unknown spouse.
            // John and Mary become "John and Mary"; if only Mary has a name, the family is "Mary",
            // and if neither has, it is empty.
            if (spouse && names.contains(spouse->xref) && !names[spouse->xref].empty()) {
                name += (name.empty() ? "" : " and ") + names[spouse->xref];
            }
        }
        names[family.xref] = name;
    }
}

}  // namespace

void addExtraNotes(const GedcomRecords& records, ImportRun& run, const XrefNumbers& rins,
                   const XrefNumbers& marriages, const std::vector<DatelessEvent>& dateless) {
    std::vector<PersonEntry>& people = run.result.database.people;
    if (run.options.fullReport) {
        nameRecords(records, run);
    }
    // What a line that points at a record shows of it: the person's name, the shared note's text
    // or the description the file gives the record, the first of these there is.
    const Describer describe = [&](const std::string& xref) {
        // A person with a RIN ends the search here, even if all the name fields are empty.
        if (const int rin = rins.of(xref); rin != 0) {
            const PersonEntry& entry = people[static_cast<size_t>(rin) - 1];
            std::string name;
            for (const std::string* word :
                 {&entry.given1, &entry.given2, &entry.given3, &entry.surname}) {
                if (!word->empty()) {
                    name += (name.empty() ? "" : " ") + *word;
                }
            }
            return name;
        }
        if (const auto note = records.sharedNotes.find(xref); note != records.sharedNotes.end()) {
            std::string line = note->second;
            // Byte 1 ends a line inside notes, and this text has to stay on one line.
            std::replace(line.begin(), line.end(), '\x01', ' ');
            return line;
        }
        const auto described = records.descriptions.find(xref);
        return described == records.descriptions.end() ? std::string() : described->second;
    };

    // The lines of each RIN: its own, then those of its families, each in file order.
    std::vector<std::vector<NoteLine>> lines(people.size());
    size_t nextDateless = 0;
    bool anyLines = false;
    KindCounts& kinds = run.result.extraKinds;
    const auto count = [&](const ExtraItem& item) {
        if (item.counted) {
            kinds.add(item.kind);
        }
    };
    for (size_t index = 0; index < records.people.size(); ++index) {
        const PendingPerson& person = records.people[index];
        const int rin = rins.at(index);
        if (rin == 0) {
            continue;
        }
        std::vector<NoteLine>& own = lines[static_cast<size_t>(rin) - 1];
        for (const ExtraItem& item : person.extras) {
            if (saysSomething(item)) {
                own.push_back({&item, extraLineText(item, describe), person.xref});
            }
        }
        // Relies on dateless being in the order of the people and naming only people with a RIN:
        // an entry for somebody already passed would hold up all those after it.
        for (; nextDateless < dateless.size() && dateless[nextDateless].person == index;
             ++nextDateless) {
            const ExtraItem& item = dateless[nextDateless].item;
            own.push_back({&item, extraLineText(item, describe), person.xref});
        }
        // Places the dateless events among the other items by their line in the file. For equal
        // lines the extras stay ahead, since they were added first.
        std::stable_sort(own.begin(), own.end(), [](const NoteLine& a, const NoteLine& b) {
            return a.item->line < b.item->line;
        });
        for (const NoteLine& line : own) {
            count(*line.item);
        }
        anyLines = anyLines || !own.empty();
    }
    std::vector<NoteLine> familyLines;  // each once, for the report
    for (size_t index = 0; index < records.families.size(); ++index) {
        const PendingFamily& family = records.families[index];
        const int number = marriages.at(index);
        if (number == 0 || family.extras.empty()) {
            continue;
        }
        const FamilyEntry& entry = run.result.database.families[static_cast<size_t>(number) - 1];
        for (const ExtraItem& item : family.extras) {
            if (!saysSomething(item)) {
                continue;
            }
            // Counted outside the loop over the spouses, so a line that goes to both counts once.
            count(item);
            const NoteLine line{&item, extraLineText(item, describe), family.xref};
            for (const int32_t spouse : {entry.husband, entry.wife}) {
                if (spouse != 0) {
                    lines[static_cast<size_t>(spouse) - 1].push_back(line);
                    anyLines = true;
                }
            }
            // With neither spouse there are no notes to take the line, so it is kept for the
            // report alone.
            if (entry.husband == 0 && entry.wife == 0) {
                familyLines.push_back(line);
            }
        }
    }
    // Done before the returns below, so the counts include these kinds even when no line goes into
    // any notes.
    for (const std::string& kind : records.recordKinds.order) {
        kinds.add(kind, records.recordKinds.counts.at(kind));
    }
    if (!anyLines && familyLines.empty()) {
        return;  // nothing to add, drop or report
    }

    std::set<const ExtraItem*> reported;
    if (!run.options.extraNotes) {
        for (const std::vector<NoteLine>& own : lines) {
            for (const NoteLine& line : own) {
                report(run, reported, line, "dropped");
            }
        }
        return;
    }
    size_t used = 0;
    for (const PersonEntry& person : people) {
        // Rounded up person by person, since the notes of two people do not share a block.
        used += blocksOf(person.notes.size());
    }
    std::vector<const std::string*> xrefs(people.size(), nullptr);
    for (size_t index = 0; index < records.people.size(); ++index) {
        if (const int rin = rins.at(index); rin != 0) {
            xrefs[static_cast<size_t>(rin) - 1] = &records.people[index].xref;
        }
    }
    size_t leftOut = 0;
    size_t peopleLeftOut = 0;
    std::vector<std::string> leftOutPeople;
    for (size_t index = 0; index < people.size(); ++index) {
        std::string& notes = people[index].notes;
        bool personLeftOut = false;
        for (const NoteLine& line : lines[index]) {
            // The extra 1 is the line end between the notes so far and the new line.
            const size_t grown = notes.size() + (notes.empty() ? 0 : 1) + line.text.size();
            // Takes out the blocks the person has now and puts in those the longer notes need. Say
            // a block holds 100 bytes and all blocks are used: notes of 60 bytes still take a line
            // of 30, as 91 bytes fit in the same block, but not a further line of 20, as 112 bytes
            // need a second. Once one line is left out, all later ones are too, even short ones
            // that would fit, for this person and those after.
            if (leftOut == 0 && used - blocksOf(notes.size()) + blocksOf(grown) <= noteBlockCount) {
                used = used - blocksOf(notes.size()) + blocksOf(grown);
                notes += (notes.empty() ? "" : "\x01") + line.text;
                report(run, reported, line, "kept in notes");
                continue;
            }
            ++leftOut;
            personLeftOut = true;
            report(run, reported, line, "left out of the notes, which are full");
        }
        // The count goes up once for each person who misses a line, and its value before that
        // picks who is listed. For the sixth person 5 < 5 fails, so that person is counted but not
        // named.
        if (personLeftOut && peopleLeftOut++ < listedPeople) {
            const std::string name = describe(*xrefs[index]);
            leftOutPeople.push_back(*xrefs[index] + (name.empty() ? "" : " " + cp437ToUtf8(name)));
        }
    }
    for (const NoteLine& line : familyLines) {
        report(run, reported, line, "dropped (the family has no husband or wife)");
    }
    if (leftOut > 0) {
        std::string listed;
        for (const std::string& person : leftOutPeople) {
            listed += (listed.empty() ? "" : ", ") + person;
        }
        // Given whether or not a full report is wanted. A family's line that both spouses miss
        // counts twice in leftOut, once for the notes of each.
        run.result.warnings.push_back(
            {"notes full", "the note store is full: " + groupedNumber(leftOut) + " line" +
                               (leftOut == 1 ? "" : "s") +
                               " of what the database has no field for " +
                               (leftOut == 1 ? "is" : "are") + " left out of the notes of " +
                               groupedNumber(peopleLeftOut) + " people (" + listed +
                               (peopleLeftOut > listedPeople ? ", ..." : "") +
                               "); the notes the file gives come first"});
    }
}

}  // namespace kinfolio
