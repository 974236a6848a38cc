/*
 * Works out which people and marriages of a database can be exported and turns their raw links
 * into lists that agree with each other. First the two file counts are settled, then people are
 * read, then marriages with their spouses and children, and last each person's own marriages. All
 * steps share one Gathering, whose tables go from a RIN or marriage number to the gathered entry.
 * Child lists and marriage lists are runs in one shared numbers vector, so each run has to be
 * finished before the next one starts. Broken links do not stop the work: they are dropped or end
 * a chain, and a text is added to the problems.
 */
#include "export/export_links.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>
#include <utility>

#include "base/program_error.h"
#include "db/chain_visits.h"
#include "db/database_counts.h"
#include "db/database_files.h"
#include "db/record_coding.h"

namespace kinfolio {

namespace {

// PersonFields holds its links as int16_t, and 32767 is the largest value that type can carry.
constexpr int32_t highestRin = 32767;
constexpr int32_t highestMarriage = 32766;

std::string rinProblem(int32_t rin, const std::string& text) {
    return "RIN " + std::to_string(rin) + ": " + text;
}

std::string marriageProblem(int32_t number, const std::string& text) {
    return "marriage " + std::to_string(number) + ": " + text;
}

// The records a file of the database can hold: its header count, cut to what the file holds and
// to the highest number a link can address, with a problem for each cut.
int32_t usableCount(const Database& database, DatabaseFile fileOf, int recordLength,
                    int32_t highest, std::string_view fileName, const std::string& what,
                    std::vector<std::string>& problems) {
    const std::string name(fileName);
    const DatabaseFileReader file = database.open(fileOf, recordLength);
    // A negative size is treated as 0, so it takes the short-file exit below.
    const int64_t size = std::max<int64_t>(file.byteSize(), 0);
    if (size < databaseHeaderLength) {
        problems.push_back(name + ": the file is shorter than its header; no " + what +
                           " can be read");
        return 0;
    }
    const auto length = static_cast<int64_t>(recordLength);
    // The header takes up the first record slot, hence the - 1, and the division rounds up so that
    // a last record cut off midway still counts. With records of 100 bytes and a file of 350, (350
    // + 99) / 100 - 1 gives 3, the third being partial. The limit is applied in 64 bits, before
    // the cast, so a huge file cannot overflow the result.
    const auto held =
        static_cast<int32_t>(std::min<int64_t>((size + length - 1) / length - 1, highest));
    int32_t counted = 0;
    // A count that cannot be read does not lose the records: the file's own size decides instead,
    // already limited to the highest number.
    try {
        counted = readHeaderCount(file);
    } catch (const ProgramError&) {
        problems.push_back(name + ": the header count does not fit in 32 bits; the " +
                           std::to_string(held) + " " + what + "s the file holds are read");
        return held;
    }
    // A negative header count becomes 0 without a problem being recorded.
    int32_t count = std::max(counted, 0);
    // The two cuts are separate and both can apply. A header count of 40000 for individuals in a
    // file holding 3 is first cut to 32767, then to 3, and gives two problems, each quoting the
    // header's original count.
    if (count > highest) {
        problems.push_back(name + ": the header counts " + std::to_string(counted) + " " + what +
                           "s; numbers above " + std::to_string(highest) + " are left out");
        count = highest;
    }
    if (count > held) {
        problems.push_back(name + ": the header counts " + std::to_string(counted) + " " + what +
                           "s, the file holds " + std::to_string(held) +
                           "; the others are left out");
        count = held;
    }
    return count;
}

// A record equal to a default-constructed one counts as an unused number, not as a marriage.
bool isBlank(const MarriageRecord& record) {
    return record == MarriageRecord{};
}

// The fields of an individual that link it to others.
struct PersonFields {
    char sex = 0;  // 'D' for a deleted record
    int16_t nextSibling = 0;
    int16_t ownMarriage = 0;
    int16_t parentsMarriage = 0;
};

// The side of a marriage whose spouse's chain of marriages leads to it, as a bit.
enum class ChainSide : uint8_t { husband = 1, wife = 2 };

uint8_t sideBit(ChainSide side) {
    return static_cast<uint8_t>(side);
}

// The tables by RIN and by marriage number have one slot more than the count, so that numbers
// starting at 1 index them directly; slot 0 stays unused. In childWalk 0 means not walked yet,
// which works because no marriage has the number 0.
struct Gathering {
    const Database& database;
    ExportLinks links;
    std::vector<PersonFields> fields;  // by RIN
    std::vector<int32_t> personIndex;  // by RIN: the index in links.people, -1 for none
    std::vector<int32_t> familyIndex;  // by marriage number: the index in links.families
    std::vector<int32_t> childWalk;    // by RIN: the marriage whose children's chain met it
    std::vector<uint8_t> chainSides;   // by index in links.families: the ChainSide bits of the
                                       // spouses whose marriage chains lead to it

    ExportPerson* person(int32_t rin) {
        if (rin < 1 || static_cast<size_t>(rin) >= personIndex.size() || personIndex[rin] < 0) {
            return nullptr;
        }
        return &links.people[static_cast<size_t>(personIndex[rin])];
    }
    // Null also stands for a marriage whose record is blank, since its index stays -1.
    ExportFamily* family(int32_t number) {
        if (number < 1 || static_cast<size_t>(number) >= familyIndex.size() ||
            familyIndex[number] < 0) {
            return nullptr;
        }
        return &links.families[static_cast<size_t>(familyIndex[number])];
    }
    // Always appends to links.problems; gatherFamilies relies on this when it swaps another list
    // in there.
    void problem(std::string text) { links.problems.push_back(std::move(text)); }
};

void gatherPeople(Gathering& gathering) {
    const int64_t size =
        gathering.database.open(DatabaseFile::individuals, individualRecordLength).byteSize();
    // Index and RIN drift apart as soon as a record is deleted: if RIN 2 is deleted, RIN 3 gets
    // index 1 in people.
    for (int32_t rin = 1; rin <= gathering.links.individualCount; ++rin) {
        const IndividualRecord record = readIndividual(gathering.database, rin);
        const PersonFields fields{record.sex, record.nextSibling, record.ownMarriage,
                                  record.parentsMarriage};
        // Stored before the test for deletion, because gatherChildren reads nextSibling from
        // deleted records as well.
        gathering.fields[static_cast<size_t>(rin)] = fields;
        if (fields.sex == 'D') {
            continue;
        }
        gathering.personIndex[static_cast<size_t>(rin)] =
            static_cast<int32_t>(gathering.links.people.size());
        ExportPerson& person = gathering.links.people.emplace_back();
        person.rin = rin;
        // Record n ends at byte (n + 1) * length because the header fills slot 0. With a length of
        // 100 and a file of 350 bytes, RIN 2 ends at 300 and is whole, while RIN 3 would end at
        // 400 and is cut short.
        person.cutShort = size < (int64_t{rin} + 1) * individualRecordLength;
        if (person.cutShort) {
            gathering.problem(
                rinProblem(rin, "the file ends inside the record; the rest reads as zero bytes"));
        }
    }
}

// Returns the RIN if it can be exported and 0 if not. A link of 0 means no spouse and passes
// without a problem; one to a deleted or missing individual is reported.
int32_t keptSpouse(Gathering& gathering, int32_t number, int32_t rin, const char* role) {
    if (rin == 0 || gathering.person(rin) != nullptr) {
        return rin;
    }
    gathering.problem(marriageProblem(number, std::string("the ") + role + ", RIN " +
                                                  std::to_string(rin) +
                                                  ", is not an individual of the database"));
    return 0;
}

// The children of a family are its sibling chain. A child belongs to one marriage, its own
// parents' marriage, and a chain that runs into the chain of another marriage ends there: each
// person is walked by one chain at most, so whatever the links say, the export and its problems
// grow with the records only.
void gatherChildren(Gathering& gathering, ExportFamily& family) {
    ChainVisits<int32_t> visited;
    std::vector<int32_t>& numbers = gathering.links.numbers;
    // The run starts where numbers ends now, and its count grows with each child kept. Nothing
    // else may append to numbers during the walk, or the run would take in foreign entries.
    family.children = {static_cast<uint32_t>(numbers.size()), 0};
    for (int32_t rin = family.record.firstChild; rin != 0;) {
        // Tested before the number is used as an index into fields and childWalk. Children kept so
        // far stay in the run, as they do wherever the walk stops early.
        if (rin < 1 || rin > gathering.links.individualCount) {
            gathering.problem(marriageProblem(family.number, "the children lead to RIN " +
                                                                 std::to_string(rin) +
                                                                 ", which is not in the database"));
            return;
        }
        // Has to come before the look at childWalk: this walk has already entered its own number
        // there, so a loop would otherwise be reported as running into another marriage.
        if (!visited.firstVisit(rin)) {
            gathering.problem(marriageProblem(
                family.number, "the children come back to RIN " + std::to_string(rin)));
            return;
        }
        const PersonFields& record = gathering.fields[static_cast<size_t>(rin)];
        int32_t& walkedBy = gathering.childWalk[static_cast<size_t>(rin)];
        // Another marriage's chain, or the first child of another marriage: the start of its own.
        const ExportFamily* own = gathering.family(record.parentsMarriage);
        // The second case protects a chain that has not been walked yet. If marriage 5 reaches RIN
        // 20, whose parents' marriage is 2, and marriage 2 has RIN 20 as its first child, the walk
        // for 5 ends there although childWalk is still 0 for RIN 20.
        const int32_t other = walkedBy != 0 ? walkedBy
                              : record.parentsMarriage != family.number && own != nullptr &&
                                      own->record.firstChild == rin
                                  ? own->number
                                  : 0;
        if (other != 0) {
            gathering.problem(marriageProblem(
                family.number, "the children run into those of marriage " + std::to_string(other) +
                                   " at RIN " + std::to_string(rin) + ", and end there"));
            return;
        }
        // Marked before it is known whether the child is kept, so that deleted and mismatched
        // children are not walked again by another chain.
        walkedBy = family.number;
        const ExportPerson* child = gathering.person(rin);
        // A deleted or mismatched child is left out of the run, but the walk goes on to its next
        // sibling, so those behind it are not lost.
        if (child == nullptr) {
            gathering.problem(marriageProblem(
                family.number, "the child RIN " + std::to_string(rin) + " is deleted"));
        } else if (record.parentsMarriage != family.number) {
            gathering.problem(marriageProblem(
                family.number, "RIN " + std::to_string(rin) +
                                   " is among the children, but its parents' marriage is " +
                                   std::to_string(record.parentsMarriage)));
        } else {
            numbers.push_back(rin);
            ++family.children.count;
        }
        rin = record.nextSibling;
    }
}

// Whether the family's chain of children starts with a child of its own.
bool startsWithOwnChild(const Gathering& gathering, const ExportFamily& family) {
    // A first child of 0 or outside the database gives false, which puts the family in the second
    // pass; a bad number is then reported by gatherChildren.
    const int32_t first = family.record.firstChild;
    return first >= 1 && first <= gathering.links.individualCount &&
           gathering.fields[static_cast<size_t>(first)].parentsMarriage == family.number;
}

void gatherFamilies(Gathering& gathering) {
    // All marriages are read and indexed before any chain is walked, because gatherChildren looks
    // up other marriages through family(), including ones with higher numbers.
    for (int32_t number = 1; number <= gathering.links.marriageCount; ++number) {
        ExportFamily& family = gathering.links.families.emplace_back();
        family.record = readMarriage(gathering.database, static_cast<MarriageRecNo>(number));
        if (isBlank(family.record)) {
            gathering.links.families.pop_back();
            continue;
        }
        family.number = number;
        gathering.familyIndex[static_cast<size_t>(number)] =
            static_cast<int32_t>(gathering.links.families.size() - 1);
    }
    // The problems of each family, given in marriage order at the end.
    std::vector<std::string> before = std::move(gathering.links.problems);
    // One list per family, moved into links.problems while that family is worked on and moved back
    // afterwards. This keeps a family's texts together although the children are walked in two
    // passes.
    std::vector<std::vector<std::string>> problems(gathering.links.families.size());
    for (size_t index = 0; index < problems.size(); ++index) {
        ExportFamily& family = gathering.links.families[index];
        gathering.links.problems = std::move(problems[index]);
        family.husband = keptSpouse(gathering, family.number, family.record.husband, "husband");
        family.wife = keptSpouse(gathering, family.number, family.record.wife, "wife");
        // The person stays as husband only. If the wife were kept as well, linkPeople would find
        // no chain leading to the wife's side, since the walk takes the husband's side first, and
        // would list the family twice for the same person.
        if (family.husband != 0 && family.husband == family.wife) {
            gathering.problem(marriageProblem(family.number, "the husband is also the wife"));
            family.wife = 0;
        }
        problems[index] = std::move(gathering.links.problems);
    }
    // The chains that start with a child of their own marriage are walked first, so that a
    // chain that runs into one of them ends there and leaves it its children.
    for (const bool ownFirst : {true, false}) {
        for (size_t index = 0; index < problems.size(); ++index) {
            ExportFamily& family = gathering.links.families[index];
            if (startsWithOwnChild(gathering, family) != ownFirst) {
                continue;
            }
            gathering.links.problems = std::move(problems[index]);
            gatherChildren(gathering, family);
            problems[index] = std::move(gathering.links.problems);
            // The lookup cannot give null here, as gatherChildren keeps only children that
            // person() finds. Nor can two families claim one child, because a kept child's
            // parents' marriage is the family itself.
            for (int32_t child : linkedNumbers(gathering.links, family.children)) {
                gathering.person(child)->childOf = family.number;
            }
        }
    }
    // Problems found earlier, about the counts and the individuals, come before those of the
    // families.
    gathering.links.problems = std::move(before);
    for (std::vector<std::string>& found : problems) {
        gathering.links.problems.insert(gathering.links.problems.end(),
                                        std::make_move_iterator(found.begin()),
                                        std::make_move_iterator(found.end()));
    }
}

// The person's marriage chain, by the side the person stands on in each marriage.
void gatherSpouseFamilies(Gathering& gathering, ExportPerson& person) {
    ChainVisits<int32_t> visited;
    std::vector<int32_t>& numbers = gathering.links.numbers;
    person.spouseOf = {static_cast<uint32_t>(numbers.size()), 0};
    for (int32_t number = gathering.fields[static_cast<size_t>(person.rin)].ownMarriage;
         number != 0;) {
        // Covers negative numbers, numbers past the count and blank records alike. The marriages
        // collected before the break stay in the person's run.
        const ExportFamily* family = gathering.family(number);
        if (family == nullptr) {
            gathering.problem(rinProblem(person.rin, "the marriages lead to marriage " +
                                                         std::to_string(number) +
                                                         ", which is not in the database"));
            return;
        }
        if (!visited.firstVisit(number)) {
            gathering.problem(rinProblem(
                person.rin, "the marriages come back to marriage " + std::to_string(number)));
            return;
        }
        // Compares with the spouses kept by gatherFamilies, so that has to be done first. Without
        // a matching side there is also no telling which next-marriage link to follow.
        if (family->husband != person.rin && family->wife != person.rin) {
            gathering.problem(rinProblem(person.rin, "marriage " + std::to_string(number) +
                                                         " of its marriages does not name it"));
            return;
        }
        numbers.push_back(number);
        ++person.spouseOf.count;
        // chainSides goes by the index in families, not by marriage number, hence the step through
        // familyIndex. The bit tells linkPeople that this spouse already has the family in its
        // run.
        uint8_t& sides = gathering.chainSides[static_cast<size_t>(
            gathering.familyIndex[static_cast<size_t>(number)])];
        sides = static_cast<uint8_t>(
            sides | sideBit(family->husband == person.rin ? ChainSide::husband : ChainSide::wife));
        // Each marriage record holds one next link per spouse. If RIN 7 is the husband in marriage
        // 4, the chain goes on with that record's husbandNextMarriage; the wife's link belongs to
        // her own chain.
        number = family->husband == person.rin ? family->record.husbandNextMarriage
                                               : family->record.wifeNextMarriage;
    }
}

// Puts each added family (by the index of its spouse) at the end of the spouse's run; the numbers
// are laid out again once, whatever their count.
void addSpouseFamilies(ExportLinks& links, std::vector<std::pair<size_t, int32_t>>& added) {
    // A stable sort keeps the marriage order in which linkPeople added the families of one person.
    std::stable_sort(added.begin(), added.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<int32_t> numbers;
    numbers.reserve(links.numbers.size() + added.size());
    const auto moveRun = [&](NumberRun& run) {
        // The old run is read before run.first is changed, and links.numbers stays untouched until
        // the new vector is complete; otherwise later runs would point at the wrong numbers.
        const std::span<const int32_t> old = linkedNumbers(links, run);
        run.first = static_cast<uint32_t>(numbers.size());
        numbers.insert(numbers.end(), old.begin(), old.end());
    };
    for (ExportFamily& family : links.families) {
        moveRun(family.children);
    }
    // Both people and added are in index order, so one pass over each is enough. A person with the
    // run 7 and the added marriages 2 and 9 ends up with 7, 2, 9 and a count of 3.
    size_t next = 0;
    for (size_t index = 0; index < links.people.size(); ++index) {
        NumberRun& run = links.people[index].spouseOf;
        moveRun(run);
        for (; next < added.size() && added[next].first == index; ++next) {
            numbers.push_back(added[next].second);
            ++run.count;
        }
    }
    links.numbers = std::move(numbers);
}

void linkPeople(Gathering& gathering) {
    for (ExportPerson& person : gathering.links.people) {
        gatherSpouseFamilies(gathering, person);
        const int32_t parents = gathering.fields[static_cast<size_t>(person.rin)].parentsMarriage;
        // childOf was set by gatherFamilies and is 0 unless that marriage's walk reached and kept
        // the person. The link is only reported; childOf stays 0.
        if (parents != 0 && person.childOf == 0) {
            gathering.problem(rinProblem(person.rin, "its parents' marriage " +
                                                         std::to_string(parents) +
                                                         " does not list it among the children"));
        }
    }
    // A family that names a spouse outside the spouse's chain still belongs to the spouse: it
    // follows the chain's families, in marriage order.
    std::vector<std::pair<size_t, int32_t>> added;  // index in people, marriage number
    for (size_t index = 0; index < gathering.links.families.size(); ++index) {
        const ExportFamily& family = gathering.links.families[index];
        for (const ChainSide side : {ChainSide::husband, ChainSide::wife}) {
            const int32_t rin = side == ChainSide::husband ? family.husband : family.wife;
            // A missing or dropped spouse has nothing to add, and a set bit means the chain
            // already brought the family in.
            if (rin == 0 || (gathering.chainSides[index] & sideBit(side)) != 0) {
                continue;
            }
            gathering.problem(marriageProblem(family.number, "RIN " + std::to_string(rin) +
                                                                 " is named, but its marriages "
                                                                 "do not lead here"));
            // The index is not -1 here, since keptSpouse lets through only individuals that are in
            // people.
            added.emplace_back(static_cast<size_t>(gathering.personIndex[static_cast<size_t>(rin)]),
                               family.number);
        }
    }
    // Laying out all runs again is needed only when a family has to go into the middle of numbers.
    if (!added.empty()) {
        addSpouseFamilies(gathering.links, added);
    }
}

}  // namespace

ExportLinks gatherExportLinks(const Database& database) {
    Gathering gathering{database, {}, {}, {}, {}, {}, {}};
    ExportLinks& links = gathering.links;
    links.individualCount =
        usableCount(database, DatabaseFile::individuals, individualRecordLength, highestRin,
                    individualFileName, "individual", links.problems);
    links.marriageCount =
        usableCount(database, DatabaseFile::marriages, marriageRecordLength, highestMarriage,
                    marriageFileName, "marriage", links.problems);
    gathering.fields.resize(static_cast<size_t>(links.individualCount) + 1);
    gathering.personIndex.assign(static_cast<size_t>(links.individualCount) + 1, -1);
    gathering.familyIndex.assign(static_cast<size_t>(links.marriageCount) + 1, -1);
    gathering.childWalk.assign(gathering.personIndex.size(), 0);
    gathering.chainSides.assign(static_cast<size_t>(links.marriageCount), 0);
    // Only capacity is set aside here; the vectors stay empty, and deleted individuals or blank
    // marriages leave some of it unused.
    links.people.reserve(static_cast<size_t>(links.individualCount));
    links.numbers.reserve(static_cast<size_t>(links.individualCount) * 2);
    links.families.reserve(static_cast<size_t>(links.marriageCount));
    // The order matters: gatherFamilies checks spouses and children against the people, and
    // linkPeople needs the kept spouses and childOf that gatherFamilies sets.
    gatherPeople(gathering);
    gatherFamilies(gathering);
    linkPeople(gathering);
    // links is a member of a local, not a local itself, so without the move the return would copy
    // all the vectors.
    return std::move(gathering.links);
}

}  // namespace kinfolio
