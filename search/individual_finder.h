#pragma once
// Individuals found by name, for the command line: by the surname as stored (the case of a to z
// aside), by its sound-alike code, or by a part of it; optionally also by a given name, which may
// stand as any of the three given names and is matched the same way.
//
// The names are compared as the search form compares them, by node of the name store: the stored
// texts like the typed one are picked from one walk of the store, then one pass over INDIV2.DAT
// keeps the individuals whose surname (and given name) is one of them. Deleted records are passed
// over. The database is only read.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "db/database.h"

namespace kinfolio {

enum class NameMatching {
    stored,       // the stored text, the case of a to z aside
    soundsAlike,  // the same sound-alike code, or the stored text
    partial,      // a stored text that holds the typed one, letters taken as their base letter
};

struct FindRequest {
    // Code page 437; nothing: any surname; empty or blanks: the individuals without one.
    std::optional<std::string> surname;
    std::string given;  // code page 437; empty = any given names
    NameMatching matching = NameMatching::stored;
};

// One individual found, with its texts as the worksheet writes them (code page 437).
struct FoundIndividual {
    int32_t rin = 0;
    std::string fullName;  // "Given1 Given2 Given3 SURNAME Title"
    char sex = 0;
    std::string birthDate;  // the worksheet's date text, without its leading blank
    std::string deathDate;
    friend bool operator==(const FoundIndividual&, const FoundIndividual&) = default;
};

// The individuals that match, ordered by surname, then the given names in turn, in the name
// store's order, then by RIN. Raises the file and record errors of the readers (a missing
// INDIV2.DAT or NAME2.DAT is error 53, a damaged header 62, a negative link 63).
std::vector<FoundIndividual> findIndividuals(const Database& database, const FindRequest& request);

}  // namespace kinfolio
