#pragma once
// The stored names with what the name searches compare: each text folded (letters as capital
// base letters, base/letter_folding.h) and its sound-alike code. Made from one walk over the name
// store and kept for the run, so a list of names like a typed one needs no read of the store.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/individual_record.h"
#include "db/name_catalogue.h"

namespace kinfolio {

struct IndexedName {
    NameRef ref = 0;
    std::string text;    // as stored, code page 437
    std::string folded;  // foldedText of text
    std::string code;    // soundexCode of text; empty for a text without letters
};

struct NameIndex {
    std::string databaseDir;         // the store the names come from
    std::vector<IndexedName> names;  // in the store's order
};

NameIndex buildNameIndex(std::string databaseDir, const std::vector<StoredName>& names);

// The index of the store of the database, built on first use and kept in the cache for the run;
// a database in another folder replaces it. Raises the errors of readStoredNames.
const NameIndex& nameIndexFor(NameIndex& cache, const Database& database);

// How a stored name is like a typed text.
enum class NameLikeness {
    same,         // the same text, the case of a to z aside
    begins,       // begins with the typed text, letters taken as their base letter
    contains,     // holds the typed text further on
    soundsAlike,  // has the same sound-alike code
};

// Which kinds a search asks for.
struct LikenessWanted {
    bool partial = false;      // same, begins, contains
    bool soundsAlike = false;  // same, soundsAlike
};

// A typed text made ready for comparing with many stored names.
struct NameQuery {
    std::string text;    // trailing blanks removed
    std::string folded;  // foldedText of text
    std::string code;    // soundexCode of text
    LikenessWanted wanted;
};

NameQuery nameQuery(std::string_view typed, LikenessWanted wanted);

// The closest likeness of a stored name to the query among the kinds wanted; nothing when it is
// like it in none of them. The same text always counts.
std::optional<NameLikeness> likenessOf(const IndexedName& name, const NameQuery& query);

struct LikeName {
    const IndexedName* name = nullptr;
    NameLikeness likeness = NameLikeness::same;
};

// Every stored name like the typed text, closest kind first (same, begins, contains, sounds
// alike), each kind in the store's order.
std::vector<LikeName> namesLike(const NameIndex& index, std::string_view typed,
                                const LikenessWanted& wanted);

}  // namespace kinfolio
