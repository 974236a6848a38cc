/*
 * Turns the links stored in the individual and marriage records of a database into checked lists
 * for the export: the family each person is a child of, the spouses and children of each family,
 * and the marriages of each person. gatherExportLinks sizes the tables of one Gathering, then runs
 * gatherPeople, gatherFamilies and linkPeople in that order, since the later steps look up what
 * the earlier ones filled in. Lists of varying length lie as runs, a first index and a count, in
 * the shared links.numbers. A link that leads nowhere or in a circle adds a text to links.problems
 * and is not followed.
 */
#include "import/export_links.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

#include "base/program_error.h"
#include "db/chain_visits.h"
#include "db/database_counts.h"
#include "db/database_files.h"
#include "db/record_coding.h"

namespace kinfolio {

namespace {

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
    const int64_t size = std::max<int64_t>(file.byteSize(), 0);
    if (size < databaseHeaderLength) {
        problems.push_back(name + ": the file is shorter than its header; no " + what +
                           " can be read");
        return 0;
    }
    const auto length = static_cast<int64_t>(recordLength);
    // The header takes the place of one record, and a record cut off by the end of the file still
    // counts. With records of 100 bytes, a file of 250 bytes gives (250 + 99) / 100 - 1 = 2. The
    // minimum is taken in 64 bits, so the cast cannot overflow.
    const auto held =
        static_cast<int32_t>(std::min<int64_t>((size + length - 1) / length - 1, highest));
    int32_t counted = 0;
    // A count that cannot be read does not end the export: what the size of the file allows is
    // used instead.
    try {
        counted = readHeaderCount(file);
    } catch (const ProgramError&) {
        problems.push_back(name + ": the header count does not fit in 32 bits; the " +
                           std::to_string(held) + " " + what + "s the file holds are read");
        return held;
    }
    // A negative count is taken as 0, without a problem.
    int32_t count = std::max(counted, 0);
    if (count > highest) {
        problems.push_back(name + ": the header counts " + std::to_string(counted) + " " + what +
                           "s; numbers above " + std::to_string(highest) + " are left out");
        count = highest;
    }
    // This looks at the count already cut to the limit, so one header may give two problems: with
    // a limit of 32767 and 100 records held, a count of 40000 is cut to 32767 and then to 100.
    if (count > held) {
        problems.push_back(name + ": the header counts " + std::to_string(counted) + " " + what +
                           "s, the file holds " + std::to_string(held) +
                           "; the others are left out");
        count = held;
    }
    return count;
}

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

// The state the steps share. A deleted person or a blank marriage keeps -1 in its index table,
// which is how person and family know that a number leads nowhere. The tables have one entry more
// than there are records, because numbers begin at 1 and entry 0 stands for no link.
struct Gathering {
    const Database& database;
    ExportLinks links;
    std::vector<PersonFields> fields;  // by RIN
    std::vector<int32_t> personIndex;  // by RIN: the index in links.people, -1 for none
    std::vector<int32_t> familyIndex;  // by marriage number: the index in links.families

    // Null for 0, a negative number, a number past the count and a deleted record, so a link can
    // be passed in just as the file gives it. The pointer goes into links.people, so it must not
    // be kept while people are still being added.
    ExportPerson* person(int32_t rin) {
        if (rin < 1 || static_cast<size_t>(rin) >= personIndex.size() || personIndex[rin] < 0) {
            return nullptr;
        }
        return &links.people[static_cast<size_t>(personIndex[rin])];
    }
    ExportFamily* family(int32_t number) {
        if (number < 1 || static_cast<size_t>(number) >= familyIndex.size() ||
            familyIndex[number] < 0) {
            return nullptr;
        }
        return &links.families[static_cast<size_t>(familyIndex[number])];
    }
    void problem(std::string text) { links.problems.push_back(std::move(text)); }
};

void gatherPeople(Gathering& gathering) {
    const int64_t size =
        gathering.database.open(DatabaseFile::individuals, individualRecordLength).byteSize();
    for (int32_t rin = 1; rin <= gathering.links.individualCount; ++rin) {
        const IndividualRecord record = readIndividual(gathering.database, rin);
        const PersonFields fields{record.sex, record.nextSibling, record.ownMarriage,
                                  record.parentsMarriage};
        // Stored for deleted records too, because gatherChildren follows nextSibling through them.
        gathering.fields[static_cast<size_t>(rin)] = fields;
        if (fields.sex == 'D') {
            continue;
        }
        // The size before emplace_back is the index the new person gets, so this has to come
        // first.
        gathering.personIndex[static_cast<size_t>(rin)] =
            static_cast<int32_t>(gathering.links.people.size());
        ExportPerson& person = gathering.links.people.emplace_back();
        person.rin = rin;
        // Record rin begins at rin * individualRecordLength, as the header fills the first place,
        // and ends one length further on. With records of 100 bytes, RIN 2 ends at byte 300, so a
        // file of 250 bytes cuts it short.
        person.cutShort = size < (int64_t{rin} + 1) * individualRecordLength;
        if (person.cutShort) {
            gathering.problem(
                rinProblem(rin, "the file ends inside the record; the rest reads as zero bytes"));
        }
    }
}

// A link of 0 means no spouse and passes without a problem. The result is 0 or the RIN of somebody
// in links.people, and linkPeople relies on this when it uses person without a check for null.
int32_t keptSpouse(Gathering& gathering, int32_t number, int32_t rin, const char* role) {
    if (rin == 0 || gathering.person(rin) != nullptr) {
        return rin;
    }
    gathering.problem(marriageProblem(number, std::string("the ") + role + ", RIN " +
                                                  std::to_string(rin) +
                                                  ", is not an individual of the database"));
    return 0;
}

// Follows the chain from firstChild through nextSibling. Nothing else is added to numbers
// meanwhile, so the children lie side by side as one run. Those found before a broken link stay in
// it.
void gatherChildren(Gathering& gathering, ExportFamily& family) {
    ChainVisits<int32_t> visited;
    std::vector<int32_t>& numbers = gathering.links.numbers;
    family.children = {static_cast<uint32_t>(numbers.size()), 0};
    for (int32_t rin = family.record.firstChild; rin != 0;) {
        // Has to come before the lookup in fields, whose index it keeps in range.
        if (rin < 1 || rin > gathering.links.individualCount) {
            gathering.problem(marriageProblem(family.number, "the children lead to RIN " +
                                                                 std::to_string(rin) +
                                                                 ", which is not in the database"));
            return;
        }
        // Without this, a chain that returns to an earlier sibling would never end.
        if (!visited.firstVisit(rin)) {
            gathering.problem(marriageProblem(
                family.number, "the children come back to RIN " + std::to_string(rin)));
            return;
        }
        const ExportPerson* child = gathering.person(rin);
        const PersonFields& record = gathering.fields[static_cast<size_t>(rin)];
        // A deleted child, or one that names other parents, is left out, but the walk goes on
        // through its nextSibling. With the chain 5, 7, 9 and RIN 7 deleted, the family gets 5 and
        // 9.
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

void gatherFamilies(Gathering& gathering) {
    for (int32_t number = 1; number <= gathering.links.marriageCount; ++number) {
        ExportFamily& family = gathering.links.families.emplace_back();
        family.record = readMarriage(gathering.database, static_cast<MarriageRecNo>(number));
        // The entry is taken off again and familyIndex keeps its -1, so a marriage chain that
        // leads to this number is reported as leading outside the database. The numbers of later
        // marriages do not shift.
        if (isBlank(family.record)) {
            gathering.links.families.pop_back();
            continue;
        }
        family.number = number;
        gathering.familyIndex[static_cast<size_t>(number)] =
            static_cast<int32_t>(gathering.links.families.size() - 1);
    }
    // Husband and wife become checked values here, while the record keeps the numbers as stored.
    // linkPeople compares people with the checked values, so all families must be done before it
    // runs.
    for (ExportFamily& family : gathering.links.families) {
        family.husband = keptSpouse(gathering, family.number, family.record.husband, "husband");
        family.wife = keptSpouse(gathering, family.number, family.record.wife, "wife");
        if (family.husband != 0 && family.husband == family.wife) {
            gathering.problem(marriageProblem(family.number, "the husband is also the wife"));
            family.wife = 0;
        }
        gatherChildren(gathering, family);
        // gatherChildren lets in only RINs that person can find, so the pointer is not null. It
        // also lets in only children that name this marriage, so nobody becomes the child of two
        // families.
        for (int32_t child : linkedNumbers(gathering.links, family.children)) {
            gathering.person(child)->childOf = family.number;
        }
    }
}

// The person's marriage chain, by the side the person stands on in each marriage.
void gatherSpouseFamilies(Gathering& gathering, ExportPerson& person) {
    ChainVisits<int32_t> visited;
    std::vector<int32_t>& numbers = gathering.links.numbers;
    // The run starts empty at the end of numbers and stays in one piece, because the chain of one
    // person is finished before the next begins.
    person.spouseOf = {static_cast<uint32_t>(numbers.size()), 0};
    for (int32_t number = gathering.fields[static_cast<size_t>(person.rin)].ownMarriage;
         number != 0;) {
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
        // A marriage that does not name the person offers no side to go on from, so the walk ends
        // here. What was found before it stays.
        if (family->husband != person.rin && family->wife != person.rin) {
            gathering.problem(rinProblem(person.rin, "marriage " + std::to_string(number) +
                                                         " of its marriages does not name it"));
            return;
        }
        numbers.push_back(number);
        ++person.spouseOf.count;
        // A marriage holds two onward links, one for each spouse. If RIN 12 is the husband in
        // marriage 3, the walk follows husbandNextMarriage; if the next marriage has RIN 12 as the
        // wife, it goes on from there by wifeNextMarriage.
        number = family->husband == person.rin ? family->record.husbandNextMarriage
                                               : family->record.wifeNextMarriage;
    }
}

// Adds a number at the end of a run: the run moves to the end of the numbers first, unless it
// is there already.
void addToRun(std::vector<int32_t>& numbers, NumberRun& run, int32_t number) {
    // With 10 numbers and a run of 3 from index 2, entries 2 to 4 are copied to 10 to 12, the run
    // then begins at 10 and the new number lands at 13. The old entries stay where they are, so
    // the indexes of other runs still hold.
    if (run.first + run.count != numbers.size()) {
        const auto first = static_cast<uint32_t>(numbers.size());
        for (uint32_t i = run.first; i < run.first + run.count; ++i) {
            numbers.push_back(numbers[i]);
        }
        run.first = first;
    }
    numbers.push_back(number);
    ++run.count;
}

void linkPeople(Gathering& gathering) {
    for (ExportPerson& person : gathering.links.people) {
        gatherSpouseFamilies(gathering, person);
        const int32_t parents = gathering.fields[static_cast<size_t>(person.rin)].parentsMarriage;
        // gatherFamilies has set childOf by now. It is still 0 if no family took this person in as
        // a child, and it stays 0: the stored parents' marriage is reported but not used.
        if (parents != 0 && person.childOf == 0) {
            gathering.problem(rinProblem(person.rin, "its parents' marriage " +
                                                         std::to_string(parents) +
                                                         " does not list it among the children"));
        }
    }
    // A family that names a spouse outside the spouse's chain still belongs to the spouse.
    for (const ExportFamily& family : gathering.links.families) {
        for (int32_t rin : {family.husband, family.wife}) {
            if (rin == 0) {
                continue;
            }
            ExportPerson& spouse = *gathering.person(rin);
            // Taken afresh for each spouse, because addToRun may move the storage of numbers and
            // leave an older span pointing at freed memory.
            const std::span<const int32_t> own = linkedNumbers(gathering.links, spouse.spouseOf);
            if (std::find(own.begin(), own.end(), family.number) != own.end()) {
                continue;
            }
            gathering.problem(marriageProblem(family.number, "RIN " + std::to_string(rin) +
                                                                 " is named, but its marriages "
                                                                 "do not lead here"));
            addToRun(gathering.links.numbers, spouse.spouseOf, family.number);
        }
    }
}

}  // namespace

ExportLinks gatherExportLinks(const Database& database) {
    Gathering gathering{database, {}, {}, {}, {}};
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
    // No more than one person is added for each record, so this room is enough and the vector does
    // not move while it fills.
    links.people.reserve(static_cast<size_t>(links.individualCount));
    links.numbers.reserve(static_cast<size_t>(links.individualCount) * 2);
    links.families.reserve(static_cast<size_t>(links.marriageCount));
    gatherPeople(gathering);
    gatherFamilies(gathering);
    linkPeople(gathering);
    // links is a member of a local variable, and without std::move the return would copy it.
    return std::move(gathering.links);
}

}  // namespace kinfolio
