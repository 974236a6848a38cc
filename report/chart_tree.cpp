/*
 * Builds the two charts as flat lists of entries from the links between people and marriages. The
 * source must be made first: its tables turn a RIN or a marriage number into an index, and both
 * builders find parents, spouses and children through it. The pedigree fills a table by number,
 * from the person upwards, and then cuts it into pages; the descendants are walked depth first, so
 * their entries lie in the order they are written.
 */
#include "report/chart_tree.h"

#include <set>
#include <utility>

#include "db/individual_record.h"
#include "db/name_store.h"
#include "db/packed_date.h"

namespace kinfolio {

namespace {

// RIN 0, a negative one, one past the table and one whose slot is -1 give nullptr, so a link that
// leads nowhere reads as nobody. The pointer leads into the source's own list and lives no longer
// than it.
const ExportPerson* personOf(const ChartSource& source, int32_t rin) {
    if (rin <= 0 || static_cast<size_t>(rin) >= source.personAt.size() ||
        source.personAt[static_cast<size_t>(rin)] < 0) {
        return nullptr;
    }
    return &source.links.people[static_cast<size_t>(source.personAt[static_cast<size_t>(rin)])];
}

const ExportFamily* familyOf(const ChartSource& source, int32_t number) {
    if (number <= 0 || static_cast<size_t>(number) >= source.familyAt.size() ||
        source.familyAt[static_cast<size_t>(number)] < 0) {
        return nullptr;
    }
    return &source.links
                .families[static_cast<size_t>(source.familyAt[static_cast<size_t>(number)])];
}

void addPerson(const ChartSource& source, std::map<int32_t, ChartPerson>& people, int32_t rin) {
    if (rin != 0 && !people.contains(rin)) {
        people.emplace(rin, chartPerson(source, rin));
    }
}

std::string rinProblem(int32_t rin, const std::string& what) {
    return "RIN " + std::to_string(rin) + ": " + what;
}

}  // namespace

ChartSource chartSource(const Database& held) {
    ChartSource source;
    source.database = held;
    source.links = gatherExportLinks(held);
    // One slot more than the count, so that a RIN is its own index and slot 0 stays at -1. The
    // check in the loop keeps a number outside that range from writing past the table.
    source.personAt.assign(static_cast<size_t>(source.links.individualCount) + 1, -1);
    for (size_t i = 0; i < source.links.people.size(); ++i) {
        const int32_t rin = source.links.people[i].rin;
        if (rin > 0 && static_cast<size_t>(rin) < source.personAt.size()) {
            source.personAt[static_cast<size_t>(rin)] = static_cast<int32_t>(i);
        }
    }
    source.familyAt.assign(static_cast<size_t>(source.links.marriageCount) + 1, -1);
    for (size_t i = 0; i < source.links.families.size(); ++i) {
        const int32_t number = source.links.families[i].number;
        if (number > 0 && static_cast<size_t>(number) < source.familyAt.size()) {
            source.familyAt[static_cast<size_t>(number)] = static_cast<int32_t>(i);
        }
    }
    return source;
}

bool chartHasPerson(const ChartSource& source, int32_t rin) {
    return personOf(source, rin) != nullptr;
}

ChartPerson chartPerson(const ChartSource& source, int32_t rin) {
    const IndividualRecord record = readIndividual(source.database, rin);
    ChartPerson person;
    person.rin = rin;
    appendFullName(person.name, source.database, record);
    appendDate(person.birthDate, eventDate(record, Event::birth));
    appendPlaceText(person.birthPlace, source.database, eventPlace(record, Event::birth));
    appendDate(person.deathDate, eventDate(record, Event::death));
    appendPlaceText(person.deathPlace, source.database, eventPlace(record, Event::death));
    return person;
}

Pedigree buildPedigree(const ChartSource& source, int32_t rin, int generations) {
    Pedigree pedigree;
    pedigree.generations = generations;
    // Four generations give 16, so the numbers run from 1 to 15.
    const uint32_t end = 1U << static_cast<unsigned>(generations);
    pedigree.entries.resize(end);
    std::map<int32_t, uint32_t> firstPlace;
    // Numbers in rising order: a generation after the one before it, each from the father's
    // side to the mother's, so that a person's first place is their lowest number.
    for (uint32_t number = 1; number < end; ++number) {
        int32_t here = 0;
        if (number == 1) {
            here = rin;
        } else {
            const PedigreeEntry& child = pedigree.entries[number / 2];
            // Nobody, a reference or a loop at the child leaves this slot empty, and the empty
            // slot does the same to the numbers above it, so the whole branch stays out.
            if (child.rin == 0 || child.see != 0 || child.loop) {
                continue;
            }
            const ExportPerson* person = personOf(source, child.rin);
            const ExportFamily* parents = person ? familyOf(source, person->childOf) : nullptr;
            if (parents == nullptr) {
                continue;
            }
            here = number % 2 == 0 ? parents->husband : parents->wife;
        }
        if (here == 0) {
            continue;
        }
        PedigreeEntry& entry = pedigree.entries[number];
        entry.number = number;
        entry.rin = here;
        addPerson(source, pedigree.people, here);
        // Halving the number goes down the line to the person: 12, then 6, 3 and 1. This must come
        // before the look at firstPlace, where someone on that line is already entered and would
        // pass for a plain reference.
        for (uint32_t below = number / 2; below >= 1; below /= 2) {
            if (pedigree.entries[below].rin == here) {
                entry.loop = true;
                pedigree.problems.push_back(rinProblem(
                    here, "is among their own ancestors (numbers " + std::to_string(below) +
                              " and " + std::to_string(number) + "); the chart ends there"));
                break;
            }
        }
        if (entry.loop) {
            continue;
        }
        if (const auto first = firstPlace.find(here); first != firstPlace.end()) {
            entry.see = first->second;
        } else {
            firstPlace.emplace(here, number);
        }
    }

    // Pages: the first from the person, then one for each person on the last generation of a
    // page whose parents are charted, in the order of the pages and then of the numbers.
    pedigree.pages.push_back({.number = 1,
                              .root = 1,
                              .firstGeneration = 1,
                              .generations = std::min(generations, pedigreeGenerationsPerChart),
                              .continuedFrom = 0});
    // The list grows while it is walked, hence the index and the copy of the page: push_back may
    // move the pages and would leave a reference dangling.
    for (size_t page = 0; page < pedigree.pages.size(); ++page) {
        const PedigreePage current = pedigree.pages[page];
        const int lastGeneration = current.firstGeneration + current.generations - 1;
        if (lastGeneration >= generations) {
            continue;
        }
        const unsigned depth = static_cast<unsigned>(current.generations - 1);
        // The numbers of the page's last generation: root 8 with four generations gives 64 to 71.
        // Since at least one more generation is charted, 2 * number + 1 is still within entries.
        for (uint32_t number = current.root << depth; number < (current.root + 1) << depth;
             ++number) {
            const bool parentsCharted =
                pedigree.entries[2 * number].rin != 0 || pedigree.entries[2 * number + 1].rin != 0;
            if (pedigree.entries[number].rin == 0 || !parentsCharted) {
                continue;
            }
            const int next = static_cast<int>(pedigree.pages.size()) + 1;
            pedigree.entries[number].continuedOn = next;
            // The last generation of a page is the first of the next, so that the person stands on
            // both: eight generations split into 1 to 4, 4 to 7 and 7 to 8.
            pedigree.pages.push_back({.number = next,
                                      .root = number,
                                      .firstGeneration = lastGeneration,
                                      .generations = std::min(generations - lastGeneration + 1,
                                                              pedigreeGenerationsPerChart),
                                      .continuedFrom = current.number});
        }
    }
    return pedigree;
}

const PedigreeEntry* pedigreeEntry(const Pedigree& pedigree, uint32_t number) {
    if (number == 0 || number >= pedigree.entries.size() || pedigree.entries[number].rin == 0) {
        return nullptr;
    }
    return &pedigree.entries[number];
}

namespace {

// firstPlace grows over the whole chart and tells a second meeting; path holds only the present
// line and tells a loop. The source and the chart are referred to and must outlive the walk.
struct DescendantWalk {
    const ChartSource& source;
    Descendants& chart;
    std::map<int32_t, std::string> firstPlace;
    std::set<int32_t> path;  // the line from the person down to the one being walked

    void walk(int32_t rin, const std::string& number, int generation) {
        DescendantEntry entry;
        entry.number = number;
        entry.generation = generation;
        entry.rin = rin;
        addPerson(source, chart.people, rin);
        if (path.contains(rin)) {
            entry.loop = true;
            chart.problems.push_back(rinProblem(rin, "is among their own descendants (" +
                                                         firstPlace[rin] + " and " + number +
                                                         "); the chart ends there"));
            chart.entries.push_back(std::move(entry));
            return;
        }
        if (const auto first = firstPlace.find(rin); first != firstPlace.end()) {
            entry.see = first->second;
            chart.entries.push_back(std::move(entry));
            return;
        }
        firstPlace.emplace(rin, number);
        chart.entries.push_back(std::move(entry));
        const ExportPerson* person = personOf(source, rin);
        if (person == nullptr) {
            return;
        }
        path.insert(rin);
        // Counted across the person's marriages, so the children of a second one go on from the
        // first: 1.1 and 1.2, then 1.3.
        int child = 0;
        for (int32_t familyNumber : linkedNumbers(source.links, person->spouseOf)) {
            const ExportFamily* family = familyOf(source, familyNumber);
            if (family == nullptr) {
                continue;
            }
            const int32_t spouse = family->husband == rin ? family->wife : family->husband;
            // Without a spouse on record the marriage gets no entry, yet its children are still
            // walked.
            if (spouse != 0) {
                DescendantEntry partner;
                partner.kind = DescendantKind::spouse;
                partner.generation = generation;
                partner.rin = spouse;
                // A spouse can refer to a numbered place but is not entered in firstPlace, so one
                // who later turns up as a descendant still gets a number and is followed.
                if (const auto first = firstPlace.find(spouse); first != firstPlace.end()) {
                    partner.see = first->second;
                }
                appendDate(partner.marriageDate, family->record.marriageDate);
                appendPlaceText(partner.marriagePlace, source.database,
                                family->record.marriagePlace);
                addPerson(source, chart.people, spouse);
                chart.entries.push_back(std::move(partner));
            }
            // The last generation still lists its spouses, so the loop goes on to the next
            // marriage.
            if (generation >= chart.generations) {
                continue;
            }
            for (int32_t childRin : linkedNumbers(source.links, family->children)) {
                walk(childRin, number + "." + std::to_string(++child), generation + 1);
            }
        }
        // Without this, someone met again through another branch would be taken for a loop instead
        // of a reference. The early returns come before the insertion, so they have nothing to
        // undo.
        path.erase(rin);
    }
};

}  // namespace

Descendants buildDescendants(const ChartSource& source, int32_t rin, int generations) {
    Descendants chart;
    chart.generations = generations;
    DescendantWalk walk{source, chart, {}, {}};
    walk.walk(rin, "1", 1);
    return chart;
}

}  // namespace kinfolio
