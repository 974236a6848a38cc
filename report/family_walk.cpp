// The family walk behind writeWorksheet: parents, the individual's events, every marriage with
// its spouse and children, each child's marriages with the child's spouse and grandchildren.
//
// Reading and writing alternate; only three lists are gathered ahead of their output: the
// individual's marriages, the children of one marriage and the children of one child's marriage.
// The lists have no fixed size, so no one in a long chain is lost, and a chain that comes back to
// an entry already gathered ends there. The children's lists keep the records read for them, so
// each child and grandchild is read once.

#include <algorithm>
#include <vector>

#include "db/chain_visits.h"
#include "db/marriage_record.h"
#include "db/name_store.h"
#include "db/packed_date.h"
#include "report/notes_output.h"
#include "report/worksheet.h"

namespace kinfolio {

namespace {

struct MarriageEntry {
    int16_t spouseRin = 0;  // 0: no spouse on record, shown as the blank name
    int32_t firstChildRin = 0;
    std::string dateText;
    std::string placeText;
};

struct ChildEntry {
    int32_t rin = 0;
    IndividualRecord record;        // as read while the chain was gathered
    MarriageRecNo marriageRef = 0;  // the child's first marriage; 0 when it is past the count
};

// Whose side of a marriage is walked: a man's marriages give the wife and follow the husband's
// chain; anyone else's give the husband and follow the wife's chain.
int16_t spouseOf(const MarriageRecord& marriage, char sexChar) {
    return sexChar == 'M' ? marriage.wife : marriage.husband;
}

MarriageRecNo nextMarriageOf(const MarriageRecord& marriage, char sexChar) {
    return sexChar == 'M' ? marriage.husbandNextMarriage : marriage.wifeNextMarriage;
}

// The ID as stored, without its trailing zero bytes (trailing blanks stay).
// What the walk works with: the request, the target, the one individual and the one marriage
// read last (each read replaces the previous content), and the entry being written.
struct FamilyWalk {
    const WorksheetRequest& request;
    const Database& database;
    WorksheetTarget& target;
    IndividualRecord individual;
    MarriageRecord marriage;
    // One entry for the whole worksheet, filled anew for each, so that its texts keep their room.
    WorksheetEntry entry;
};

// The walk's entry, emptied for an entry of the kind (the fields of worksheet_entry.h).
WorksheetEntry& freshEntry(FamilyWalk& walk, EntryKind kind) {
    WorksheetEntry& entry = walk.entry;
    entry.kind = kind;
    entry.name.clear();
    entry.nameAbsent = false;
    entry.dateText.clear();
    entry.placeText.clear();
    entry.sexChar = 0;
    entry.wife = false;
    entry.rin = 0;
    entry.idText.clear();
    return entry;
}

// Writes the entry of a person's name, or of the blank name for nobody on record.
void writeNamed(FamilyWalk& walk, WorksheetEntry& entry, const IndividualRecord* person,
                int32_t rin) {
    entry.rin = rin;
    if (person == nullptr) {
        entry.nameAbsent = true;
    } else {
        appendFullName(entry.name, walk.database, *person);
    }
    walk.target.writeEntry(entry);
}

void writeEvent(FamilyWalk& walk, EntryKind kind, const IndividualRecord& record, Event event) {
    WorksheetEntry& entry = freshEntry(walk, kind);
    appendDate(entry.dateText, eventDate(record, event));
    appendPlaceText(entry.placeText, walk.database, eventPlace(record, event));
    walk.target.writeEntry(entry);
}

void writeDescendant(FamilyWalk& walk, EntryKind kind, int32_t rin,
                     const IndividualRecord& record) {
    WorksheetEntry& entry = freshEntry(walk, kind);
    entry.rin = rin;
    entry.sexChar = record.sex;
    appendFullName(entry.name, walk.database, record);
    appendDate(entry.dateText, record.birthDate);
    appendPlaceText(entry.placeText, walk.database, eventPlace(record, Event::birth));
    walk.target.writeEntry(entry);
}

void writePlain(FamilyWalk& walk, EntryKind kind) {
    walk.target.writeEntry(freshEntry(walk, kind));
}

void writeParent(FamilyWalk& walk, EntryKind kind, int32_t rin) {
    if (rin == 0) {
        writeNamed(walk, freshEntry(walk, kind), nullptr, 0);
        return;
    }
    walk.individual = readIndividual(walk.database, rin);
    writeNamed(walk, freshEntry(walk, kind), &walk.individual, rin);
}

std::vector<MarriageEntry> gatherMarriages(FamilyWalk& walk, MarriageRecNo first, char sexChar) {
    std::vector<MarriageEntry> table;
    ChainVisits<MarriageRecNo> gathered;
    for (MarriageRecNo next = first; next != 0;) {
        if (!gathered.firstVisit(next)) {
            walk.target.chainComesBack(EntryKind::spouse);
            break;
        }
        walk.marriage = readMarriage(walk.database, next);
        table.push_back({.spouseRin = spouseOf(walk.marriage, sexChar),
                         .firstChildRin = walk.marriage.firstChild,
                         .dateText = formatDate(walk.marriage.marriageDate),
                         .placeText = marriagePlaceText(walk.database, walk.marriage)});
        next = nextMarriageOf(walk.marriage, sexChar);
    }
    return table;
}

// The children of a chain, and whether the chain came back to one of them.
struct GatheredChildren {
    std::vector<ChildEntry> children;
    bool comesBack = false;
};

GatheredChildren gatherChildren(FamilyWalk& walk, int32_t firstChild) {
    const int32_t marriageCount = walk.request.counts.marriageCount;
    GatheredChildren gathered;
    std::vector<ChildEntry>& table = gathered.children;
    ChainVisits<int32_t> visits;
    for (int32_t rin = firstChild; rin != 0;) {
        if (!visits.firstVisit(rin)) {
            gathered.comesBack = true;
            break;
        }
        const IndividualRecord& record =
            table.emplace_back(ChildEntry{.rin = rin, .record = readIndividual(walk.database, rin)})
                .record;
        table.back().marriageRef =
            record.ownMarriage <= marriageCount ? record.ownMarriage : MarriageRecNo{0};
        rin = record.nextSibling;
    }
    return gathered;
}

GatheredChildren gatherGrandchildren(FamilyWalk& walk, int32_t firstChild) {
    GatheredChildren gathered;
    ChainVisits<int32_t> visits;
    for (int32_t rin = firstChild; rin != 0;) {
        if (!visits.firstVisit(rin)) {
            gathered.comesBack = true;
            break;
        }
        rin = gathered.children.emplace_back(ChildEntry{rin, readIndividual(walk.database, rin)})
                  .record.nextSibling;
    }
    return gathered;
}

void writeChild(FamilyWalk& walk, const ChildEntry& child) {
    const char sexChar = child.record.sex;
    writeDescendant(walk, EntryKind::child, child.rin, child.record);
    if (child.marriageRef == 0) {
        writePlain(walk, EntryKind::childNoMarriage);
        return;
    }
    const bool wife = sexChar == 'M';
    ChainVisits<MarriageRecNo> shown;
    for (MarriageRecNo ref = child.marriageRef; ref != 0;) {
        if (!shown.firstVisit(ref)) {
            walk.target.chainComesBack(EntryKind::childSpouse);
            break;
        }
        walk.marriage = readMarriage(walk.database, ref);
        ref = nextMarriageOf(walk.marriage, sexChar);
        const int16_t spouse = spouseOf(walk.marriage, sexChar);
        const int32_t firstGrandchild = walk.marriage.firstChild;
        WorksheetEntry& entry = freshEntry(walk, EntryKind::childSpouse);
        entry.wife = wife;
        appendDate(entry.dateText, walk.marriage.marriageDate);
        appendPlaceText(entry.placeText, walk.database, walk.marriage.marriagePlace);
        if (spouse == 0) {
            writeNamed(walk, entry, nullptr, 0);
        } else {
            walk.individual = readIndividual(walk.database, spouse);
            writeNamed(walk, entry, &walk.individual, spouse);
        }
        const GatheredChildren grandchildren = gatherGrandchildren(walk, firstGrandchild);
        if (grandchildren.comesBack) {
            walk.target.chainComesBack(EntryKind::grandchild);
        }
        for (auto it = grandchildren.children.rbegin(); it != grandchildren.children.rend(); ++it) {
            writeDescendant(walk, EntryKind::grandchild, it->rin, it->record);
        }
    }
}

void walkFamily(FamilyWalk& walk) {
    const IndividualRecord& start = walk.request.startIndividual;
    const DatabaseCounts& counts = walk.request.counts;

    int32_t fatherRin = 0;
    int32_t motherRin = 0;
    if (start.parentsMarriage != 0) {
        walk.marriage = readMarriage(walk.database, start.parentsMarriage);
        if (walk.marriage.husband != 0 && walk.marriage.husband <= counts.individualCount) {
            fatherRin = walk.marriage.husband;
        }
        if (walk.marriage.wife != 0 && walk.marriage.wife <= counts.individualCount) {
            motherRin = walk.marriage.wife;
        }
    }

    walk.target.beginWorksheet();
    writeNamed(walk, freshEntry(walk, EntryKind::title), &start, walk.request.startRin);
    WorksheetEntry& rinLine = freshEntry(walk, EntryKind::rinLine);
    rinLine.rin = walk.request.startRin;
    rinLine.sexChar = start.sex;
    rinLine.idText = idTextOf(start);
    walk.target.writeEntry(rinLine);
    writeEvent(walk, EntryKind::birth, start, Event::birth);
    writeParent(walk, EntryKind::father, fatherRin);
    writeParent(walk, EntryKind::mother, motherRin);
    writeEvent(walk, EntryKind::christening, start, Event::christening);
    writeEvent(walk, EntryKind::death, start, Event::death);
    writeEvent(walk, EntryKind::burial, start, Event::burial);

    if (start.ownMarriage == 0 || start.ownMarriage > counts.marriageCount) {
        writePlain(walk, EntryKind::noMarriage);
    } else {
        for (const MarriageEntry& marriage : gatherMarriages(walk, start.ownMarriage, start.sex)) {
            // A marriage without a spouse on record is shown all the same: its children are
            // the starting individual's as much as any others.
            WorksheetEntry& entry = freshEntry(walk, EntryKind::spouse);
            entry.dateText = marriage.dateText;
            entry.placeText = marriage.placeText;
            if (marriage.spouseRin == 0) {
                writeNamed(walk, entry, nullptr, 0);
            } else {
                walk.individual = readIndividual(walk.database, marriage.spouseRin);
                writeNamed(walk, entry, &walk.individual, marriage.spouseRin);
            }
            const GatheredChildren children = gatherChildren(walk, marriage.firstChildRin);
            if (children.comesBack) {
                walk.target.chainComesBack(EntryKind::child);
            }
            for (auto it = children.children.rbegin(); it != children.children.rend(); ++it) {
                writeChild(walk, *it);
            }
        }
    }

    if (walk.request.includeNotes) {
        printNotes(walk.target, walk.database, start.notesRef);
    }
    walk.target.endWorksheet();
}

}  // namespace

void writeWorksheet(const WorksheetRequest& request, WorksheetTarget& target) {
    FamilyWalk walk{request, request.database, target, {}, {}, {}};
    // Room for the longest usual name and place, so that the texts grow at most once or twice.
    walk.entry.name.reserve(96);
    walk.entry.placeText.reserve(128);
    walkFamily(walk);
}

}  // namespace kinfolio
