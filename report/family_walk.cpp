// The family walk behind writeWorksheet: parents, the individual's events, every marriage with
// its spouse and children, each child's marriages with the child's spouse and grandchildren.
//
// Reading and writing alternate; only three lists are gathered ahead of their output: the
// individual's marriages, the children of one marriage and the children of one child's marriage.
// The lists have no fixed size, so no one in a long chain is lost, and a chain that comes back to
// an entry already gathered ends there. The children's lists keep the records read for them, so
// each child and grandchild is read once.

#include <algorithm>
#include <array>
#include <set>
#include <vector>

#include "db/marriage_record.h"
#include "db/name_store.h"
#include "db/packed_date.h"
#include "report/notes_output.h"
#include "report/worksheet.h"

namespace kinfolio {

namespace {

// The records a chain has passed, so that a chain that comes back ends there. Chains are short,
// so the first few are looked up in place, without a tree of their own; a long chain goes on in
// a tree.
template <typename Number>
class ChainVisits {
  public:
    // True the first time the number comes.
    bool firstVisit(Number number) {
        if (tree_.empty()) {
            const auto end = first_.begin() + static_cast<std::ptrdiff_t>(count_);
            if (std::find(first_.begin(), end, number) != end) {
                return false;
            }
            if (count_ < first_.size()) {
                first_[count_++] = number;
                return true;
            }
            tree_.insert(first_.begin(), first_.end());
        }
        return tree_.insert(number).second;
    }

  private:
    std::array<Number, 16> first_{};
    size_t count_ = 0;
    std::set<Number> tree_;
};

struct MarriageEntry {
    int16_t spouseRin = 0;  // 0: no spouse on record, shown as the blank name
    int32_t firstChildRin = 0;
    std::string dateText;
    std::string placeText;
};

struct ChildEntry {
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
std::string idTextOf(const IndividualRecord& record) {
    std::string text(record.idText.begin(), record.idText.end());
    while (!text.empty() && text.back() == '\0') {
        text.pop_back();
    }
    return text;
}

// What the walk works with: the request, the target, and the one individual and the one marriage
// read last (each read replaces the previous content).
struct FamilyWalk {
    const WorksheetRequest& request;
    const Database& database;
    WorksheetTarget& target;
    IndividualRecord individual;
    MarriageRecord marriage;
};

WorksheetEntry eventOf(const FamilyWalk& walk, EntryKind kind, const IndividualRecord& record,
                       Event event) {
    return eventEntry(kind, formatDate(eventDate(record, event)),
                      eventPlaceText(walk.database, record, event));
}

WorksheetEntry descendantOf(const FamilyWalk& walk, EntryKind kind,
                            const IndividualRecord& record) {
    return descendantEntry(kind, record.sex, fullName(walk.database, record),
                           formatDate(record.birthDate),
                           eventPlaceText(walk.database, record, Event::birth));
}

void writeParent(FamilyWalk& walk, EntryKind kind, int32_t rin) {
    if (rin == 0) {
        walk.target.writeEntry(parentEntry(kind, {}, true));
        return;
    }
    walk.individual = readIndividual(walk.database, rin);
    walk.target.writeEntry(parentEntry(kind, fullName(walk.database, walk.individual), false));
}

std::vector<MarriageEntry> gatherMarriages(FamilyWalk& walk, MarriageRecNo first, char sexChar) {
    std::vector<MarriageEntry> table;
    ChainVisits<MarriageRecNo> gathered;
    for (MarriageRecNo next = first; next != 0 && gathered.firstVisit(next);) {
        walk.marriage = readMarriage(walk.database, next);
        table.push_back({.spouseRin = spouseOf(walk.marriage, sexChar),
                         .firstChildRin = walk.marriage.firstChild,
                         .dateText = formatDate(walk.marriage.marriageDate),
                         .placeText = marriagePlaceText(walk.database, walk.marriage)});
        next = nextMarriageOf(walk.marriage, sexChar);
    }
    return table;
}

std::vector<ChildEntry> gatherChildren(FamilyWalk& walk, int32_t firstChild) {
    const int32_t marriageCount = walk.request.counts.marriageCount;
    std::vector<ChildEntry> table;
    ChainVisits<int32_t> gathered;
    for (int32_t rin = firstChild; rin != 0 && gathered.firstVisit(rin);) {
        const IndividualRecord& record =
            table.emplace_back(ChildEntry{.record = readIndividual(walk.database, rin)}).record;
        table.back().marriageRef =
            record.ownMarriage <= marriageCount ? record.ownMarriage : MarriageRecNo{0};
        rin = record.nextSibling;
    }
    return table;
}

std::vector<IndividualRecord> gatherGrandchildren(FamilyWalk& walk, int32_t firstChild) {
    std::vector<IndividualRecord> table;
    ChainVisits<int32_t> gathered;
    for (int32_t rin = firstChild; rin != 0 && gathered.firstVisit(rin);) {
        rin = table.emplace_back(readIndividual(walk.database, rin)).nextSibling;
    }
    return table;
}

void writeChild(FamilyWalk& walk, const ChildEntry& child) {
    const char sexChar = child.record.sex;
    walk.target.writeEntry(descendantOf(walk, EntryKind::child, child.record));
    if (child.marriageRef == 0) {
        walk.target.writeEntry(plainEntry(EntryKind::childNoMarriage));
        return;
    }
    const bool wife = sexChar == 'M';
    ChainVisits<MarriageRecNo> shown;
    for (MarriageRecNo ref = child.marriageRef; ref != 0 && shown.firstVisit(ref);) {
        walk.marriage = readMarriage(walk.database, ref);
        ref = nextMarriageOf(walk.marriage, sexChar);
        const int16_t spouse = spouseOf(walk.marriage, sexChar);
        const int32_t firstGrandchild = walk.marriage.firstChild;
        std::string date = formatDate(walk.marriage.marriageDate);
        std::string place = marriagePlaceText(walk.database, walk.marriage);
        if (spouse == 0) {
            walk.target.writeEntry(
                childSpouseEntry(wife, {}, true, std::move(date), std::move(place)));
        } else {
            walk.individual = readIndividual(walk.database, spouse);
            walk.target.writeEntry(childSpouseEntry(wife, fullName(walk.database, walk.individual),
                                                    false, std::move(date), std::move(place)));
        }
        const std::vector<IndividualRecord> grandchildren =
            gatherGrandchildren(walk, firstGrandchild);
        for (auto it = grandchildren.rbegin(); it != grandchildren.rend(); ++it) {
            walk.target.writeEntry(descendantOf(walk, EntryKind::grandchild, *it));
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
    walk.target.writeEntry(titleEntry(fullName(walk.database, start)));
    walk.target.writeEntry(rinLineEntry(walk.request.startRin, start.sex, idTextOf(start)));
    walk.target.writeEntry(eventOf(walk, EntryKind::birth, start, Event::birth));
    writeParent(walk, EntryKind::father, fatherRin);
    writeParent(walk, EntryKind::mother, motherRin);
    walk.target.writeEntry(eventOf(walk, EntryKind::christening, start, Event::christening));
    walk.target.writeEntry(eventOf(walk, EntryKind::death, start, Event::death));
    walk.target.writeEntry(eventOf(walk, EntryKind::burial, start, Event::burial));

    if (start.ownMarriage == 0 || start.ownMarriage > counts.marriageCount) {
        walk.target.writeEntry(plainEntry(EntryKind::noMarriage));
    } else {
        for (const MarriageEntry& marriage : gatherMarriages(walk, start.ownMarriage, start.sex)) {
            // A marriage without a spouse on record is shown all the same: its children are
            // the starting individual's as much as any others.
            if (marriage.spouseRin == 0) {
                walk.target.writeEntry(
                    spouseEntry({}, marriage.dateText, marriage.placeText, true));
            } else {
                walk.individual = readIndividual(walk.database, marriage.spouseRin);
                walk.target.writeEntry(spouseEntry(fullName(walk.database, walk.individual),
                                                   marriage.dateText, marriage.placeText));
            }
            const std::vector<ChildEntry> children = gatherChildren(walk, marriage.firstChildRin);
            for (auto it = children.rbegin(); it != children.rend(); ++it) {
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
    FamilyWalk walk{request, request.database, target, {}, {}};
    walkFamily(walk);
}

}  // namespace kinfolio
