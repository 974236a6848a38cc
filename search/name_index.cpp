/*
 * Prepares the stored names once for comparison and then answers which of them are like a typed
 * text. The typed text goes through the same folding and sound-alike coding as the stored ones, so
 * the two sides can be compared directly. Each name gets its closest likeness, and the matches are
 * sorted by it.
 */
#include "search/name_index.h"

#include <algorithm>
#include <utility>

#include "base/letter_folding.h"
#include "base/text.h"
#include "db/name_store.h"
#include "search/soundex.h"

namespace kinfolio {

NameIndex buildNameIndex(std::string databaseDir, const std::vector<StoredName>& names) {
    NameIndex index;
    index.databaseDir = std::move(databaseDir);
    index.names.reserve(names.size());
    for (const StoredName& name : names) {
        index.names.push_back({name.ref, name.text, foldedText(name.text), soundexCode(name.text)});
    }
    return index;
}

const NameIndex& nameIndexFor(NameIndex& cache, const Database& database) {
    // An index without names counts as not yet built, which covers a new cache. The new index is
    // complete before it is assigned, so an error while reading leaves the old one in place.
    if (cache.databaseDir != database.folder() || cache.names.empty()) {
        cache = buildNameIndex(database.folder(), readStoredNames(database));
    }
    return cache;
}

NameQuery nameQuery(std::string_view typed, LikenessWanted wanted) {
    NameQuery query;
    query.text = trimTrailingBlanks(std::string(typed));
    query.folded = foldedText(query.text);
    query.code = soundexCode(query.text);
    query.wanted = wanted;
    return query;
}

std::optional<NameLikeness> likenessOf(const IndexedName& name, const NameQuery& query) {
    if (compareNameTexts(name.text, query.text) == 0) {
        return NameLikeness::same;
    }
    if (query.wanted.partial) {
        // An empty typed text is found at position 0 of every name, so the whole store is then
        // listed.
        const size_t position = name.folded.find(query.folded);
        if (position == 0) {
            return NameLikeness::begins;
        }
        if (position != std::string::npos) {
            return NameLikeness::contains;
        }
    }
    // Texts without letters share the empty code and would otherwise all sound alike.
    if (query.wanted.soundsAlike && !query.code.empty() && name.code == query.code) {
        return NameLikeness::soundsAlike;
    }
    return std::nullopt;
}

std::vector<LikeName> namesLike(const NameIndex& index, std::string_view typed,
                                const LikenessWanted& wanted) {
    const NameQuery query = nameQuery(typed, wanted);
    std::vector<LikeName> like;
    for (const IndexedName& name : index.names) {
        if (const std::optional<NameLikeness> likeness = likenessOf(name, query)) {
            // The pointer leads into the index, so the result is valid only while the index stays
            // unchanged.
            like.push_back({&name, *likeness});
        }
    }
    // The names come in the store's order; a stable sort keeps it within each kind.
    std::stable_sort(like.begin(), like.end(), [](const LikeName& a, const LikeName& b) {
        // Relies on the enumerators being declared from closest to furthest.
        return static_cast<int>(a.likeness) < static_cast<int>(b.likeness);
    });
    return like;
}

}  // namespace kinfolio
