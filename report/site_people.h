#pragma once
// The individuals of a database as the family website shows them wherever they are named: the
// name, sex, birth and death as the worksheet writes them, without the underscores of empty
// fields, and the parents the worksheet finds. Read once, for every RIN, from a database held in
// memory.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "db/database_counts.h"
#include "db/individual_record.h"

namespace kinfolio {

struct SitePerson {
    bool present = false;   // RIN in range and not deleted: the person has a page
    bool cutShort = false;  // INDIV2.DAT ends inside the record; the rest reads as zero bytes
    char sex = 0;
    std::string name;     // code page 437: "Given1 Given2 Given3 SURNAME Title", or "(no name)"
    std::string surname;  // as the worksheet writes it (a to z in capitals); empty: none
    std::string birth;    // date texts, empty when nothing is known
    std::string death;
    int32_t birthOrder = 0;  // year, month and day as one number; 0 for a birth without a year
    int32_t father = 0;      // RINs as the parents' marriage names them, 0 for none
    int32_t mother = 0;
    IndividualRecord record;
};

struct SitePeople {
    Database database;
    DatabaseCounts counts;
    std::vector<SitePerson> byRin;  // index RIN; entry 0 is nobody
};

// Every RIN 1 to the header count. A parents' marriage that cannot be read leaves the parents
// out; the person's page says why.
SitePeople readSitePeople(const Database& database, const DatabaseCounts& counts);

// The person of a link, or null when the link leads to no page (0, out of range, deleted).
const SitePerson* linkedPerson(const SitePeople& people, int32_t rin);

// The worksheet's texts without their empty fields: words of underscores only are left out of a
// name or date, and parts of underscores only out of a place ("Salem, ____, USA" is "Salem,
// USA").
std::string withoutEmptyWords(std::string_view text);
std::string withoutEmptyPlaceLevels(std::string_view text);

// "b. 3 Mar 1850, d. 1920": what is known of the birth and death, empty when nothing is.
std::string lifeSpan(const SitePerson& person);

}  // namespace kinfolio
