/*
 * Finds individuals by name in three steps: build an index of the stored names, scan the
 * individual records, then sort the hits. Typed names are turned once into flag tables over node
 * numbers, so testing a record costs a table lookup for each name link instead of a text
 * comparison. Each record that passes is kept with a sort key of its own name texts, and the key
 * is dropped once the order is settled.
 */
#include "search/individual_finder.h"

#include <algorithm>
#include <tuple>

#include "base/text.h"
#include "db/name_store.h"
#include "db/packed_date.h"
#include "search/individual_scan.h"
#include "search/name_index.h"

namespace kinfolio {

namespace {

// Node numbers are the positive 16-bit values.
constexpr size_t nodeNumberCount = 32768;

// For each node number, whether its text is like the typed one.
std::vector<bool> nodesLike(const NameIndex& index, const std::string& typed,
                            NameMatching matching) {
    const LikenessWanted wanted{matching == NameMatching::partial,
                                matching == NameMatching::soundsAlike};
    std::vector<bool> like(nodeNumberCount, false);
    for (const LikeName& name : namesLike(index, typed, wanted)) {
        if (name.name->ref > 0) {
            like[static_cast<size_t>(name.name->ref)] = true;
        }
    }
    return like;
}

// A link of 0 or less matches nothing. The table must have its full length, since the index is
// unchecked; callers therefore test for an unrestricted name first, when the table is empty.
bool isLike(const std::vector<bool>& like, NameRef ref) {
    return ref > 0 && like[static_cast<size_t>(ref)];
}

std::string dateText(const PackedDate& date) {
    std::string text = formatDate(date);
    if (!text.empty() && text.front() == ' ') {
        text.erase(0, 1);
    }
    return trimTrailingBlanks(std::move(text));
}

// The order of the list: the name parts' texts in the store's order, then the RIN.
struct SortKey {
    std::string surname, given1, given2, given3;
    int32_t rin = 0;
};

// Texts that compare equal, such as "Smith" and "SMITH", leave the decision to the next name part.
// RINs differ within one scan, so the order does not depend on how the sort treats ties.
bool sortsBefore(const SortKey& a, const SortKey& b) {
    for (const auto& [left, right] : {std::tie(a.surname, b.surname), std::tie(a.given1, b.given1),
                                      std::tie(a.given2, b.given2), std::tie(a.given3, b.given3)}) {
        if (const int order = compareNameTexts(left, right); order != 0) {
            return order < 0;
        }
    }
    return a.rin < b.rin;
}

}  // namespace

std::vector<FoundIndividual> findIndividuals(const Database& database, const FindRequest& request) {
    const NameIndex index = buildNameIndex(database.folder(), readStoredNames(database));
    // These pointers refer to texts inside index, which must stay alive and unchanged while textOf
    // is in use.
    std::vector<const std::string*> texts(nodeNumberCount, nullptr);
    for (const IndexedName& name : index.names) {
        if (name.ref > 0) {
            texts[static_cast<size_t>(name.ref)] = &name.text;
        }
    }
    const auto textOf = [&](NameRef ref) {
        return ref > 0 && texts[static_cast<size_t>(ref)] != nullptr
                   ? *texts[static_cast<size_t>(ref)]
                   : std::string();
    };
    const bool anySurname = !request.surname.has_value();
    // The anySurname test comes first because an absent surname must not be dereferenced.
    const bool noSurname = !anySurname && trimTrailingBlanks(*request.surname).empty();
    const std::vector<bool> surnames = anySurname || noSurname
                                           ? std::vector<bool>()
                                           : nodesLike(index, *request.surname, request.matching);
    const auto surnameWanted = [&](NameRef ref) {
        if (anySurname) {
            return true;
        }
        // Link 0 and a node without an indexed text both give an empty text here, so they count as
        // no surname, as does a stored text of blanks.
        if (noSurname) {
            return trimTrailingBlanks(textOf(ref)).empty();
        }
        return isLike(surnames, ref);
    };
    const bool anyGiven = trimTrailingBlanks(request.given).empty();
    const std::vector<bool> givens =
        anyGiven ? std::vector<bool>() : nodesLike(index, request.given, request.matching);

    std::vector<std::pair<SortKey, FoundIndividual>> found;
    IndividualScan scan = openIndividualScan(database);
    // The 64-bit counter cannot overflow at the largest count. With a count of 700 but 603 stored
    // records, header included, the loop ends at RIN 603; otherwise a request for any surname and
    // no given name would list the zero-filled records too.
    for (int64_t rin = 1; rin <= scan.count && !isPastStoredIndividuals(scan, rin); ++rin) {
        const IndividualRecord record = readScannedIndividual(scan, static_cast<int32_t>(rin));
        if (record.sex == 'D' || !surnameWanted(record.surname)) {
            continue;
        }
        if (!anyGiven && !isLike(givens, record.given1) && !isLike(givens, record.given2) &&
            !isLike(givens, record.given3)) {
            continue;
        }
        const auto number = static_cast<int32_t>(rin);
        found.push_back({{textOf(record.surname), textOf(record.given1), textOf(record.given2),
                          textOf(record.given3), number},
                         {number, fullName(database, record), record.sex,
                          dateText(record.birthDate), dateText(record.deathDate)}});
    }
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return sortsBefore(a.first, b.first); });
    std::vector<FoundIndividual> individuals;
    individuals.reserve(found.size());
    for (auto& [key, individual] : found) {
        individuals.push_back(std::move(individual));
    }
    return individuals;
}

}  // namespace kinfolio
