#pragma once
// Every text of the name store NAME2.DAT, in the order of its sorted tree, from one read of the
// file: what lists of stored names (the pick list of the search form, the sound-alike search)
// are made from, without a read per node.
//
// The walk starts at node 1 and visits each node once: a link that leads back to a node already
// visited, or past the end of the file, ends that branch. Nodes with an empty text are left out.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "db/individual_record.h"

namespace kinfolio {

struct StoredName {
    NameRef ref = 0;
    std::string text;  // code page 437, trailing blanks removed
    friend bool operator==(const StoredName&, const StoredName&) = default;
};

// The names of a store held in memory, in tree order. A negative link raises error 63, as the
// reading of that node would.
std::vector<StoredName> storedNamesOf(std::span<const uint8_t> store);

// Reads NAME2.DAT whole and gives its names. A missing or unreadable file raises
// the error of the file read (53, 76, 70, 75, 57).
std::vector<StoredName> readStoredNames(const Database& database);

}  // namespace kinfolio
