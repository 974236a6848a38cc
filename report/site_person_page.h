#pragma once
// The page of one person of the family website (people/RIN.html): the name, sex, RIN and ID,
// the four events, the parents, every marriage with the spouse and the children, the children's
// marriages and the grandchildren, a pedigree of four generations and the notes. Every person
// named is a link to their own page; a link that leads to no page, a chain that comes back on
// itself and notes that cannot be read end their part of the page with a short marker, and each
// is one line of problems ("RIN 12: ...").

#include <cstdint>
#include <string>
#include <vector>

#include "report/site_people.h"

namespace kinfolio {

// The page of a person who has one (linkedPerson is not null for rin), at the end of html.
void appendPersonPage(std::string& html, const SitePeople& people, int32_t rin,
                      std::vector<std::string>& problems);

}  // namespace kinfolio
