#pragma once
// The people and families of a Gramps XML tree (what readWithGramps exports), by Gramps id, with
// what a worksheet shows of them: names, sex, birth and death, parents and spouses.

#include <map>
#include <string>
#include <vector>

namespace kinfolio {

struct GrampsEvent {
    std::string date;   // "2 OCT 1864", "ABT 1850", "BET 1899 AND 1905", or Gramps' text as kept
    std::string place;  // the place title
};

struct GrampsPerson {
    std::string given, surname, gender;  // gender "M", "F" or "U"
    GrampsEvent birth, death;            // the first Birth and Death of the person
    std::string father, mother;          // Gramps ids of the parents of the first family
    std::vector<std::string> spouses;    // Gramps ids, one per family the person is a parent in
};

struct GrampsTree {
    std::map<std::string, GrampsPerson> people;  // by Gramps id ("I0010")
    size_t families = 0;
};

// The tree of an uncompressed Gramps XML text.
GrampsTree readGrampsTree(const std::string& xml);

}  // namespace kinfolio
