#pragma once
// People who are their own ancestors through the links of a family database: a child's family of
// parents leads to its father and mother, theirs to their parents, and so on; a walk that comes
// back to a person it started from has gone round a circle (a man his own father, a woman her
// own grandmother). Such links are kept as the file gives them; the circles are found so that
// they can be told.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "import/database_writer.h"

namespace kinfolio {

// One step up from a child: its family of parents and the spouse of it that the circle goes on
// through.
struct AncestryLink {
    int32_t child = 0;   // a RIN
    int32_t family = 0;  // a marriage number: the child's family of parents
    int32_t parent = 0;  // the husband or the wife of that family: the next child of the circle
    bool operator==(const AncestryLink&) const = default;
};

struct AncestryCycle {
    std::vector<AncestryLink> links;  // the first links of the circle, at most the number asked
    size_t length = 0;                // the links of the whole circle; the last leads back to the
                                      // first link's child
    bool operator==(const AncestryCycle&) const = default;
};

// Each circle found, once, by a walk over the parent links that visits every person and every
// link once (the time is linear in the records, and so is the memory, with at most listedLinks
// links kept of each circle). A circle is found where the walk meets a person that is still on its
// path, so two circles that share people are found as two.
std::vector<AncestryCycle> ancestryCycles(const FamilyDatabase& database, size_t listedLinks);

}  // namespace kinfolio
