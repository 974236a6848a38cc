#pragma once
// The individual search: the user fills in what is known on the search form and presses F1; every
// individual is then read in RIN order, and each one that agrees with all filled-in fields is shown
// on the form for confirmation.
//
// Result values: the confirmed RIN; -1 when the user quit (F2, then Y) or declined to continue
// after a match; unchanged (0 from the main flow) when the scan read every individual without a
// confirmed match. Deleted individuals are offered like any other; the caller refuses them.

#include <cstdint>
#include <string>

#include "db/individual_record.h"
#include "search/name_pick_list.h"
#include "ui/colour.h"
#include "ui/console.h"

namespace kinfolio {

enum class SearchOutcome {
    found,      // the user confirmed a match
    noMatch,    // the scan reached the end without a confirmed match
    abandoned,  // the user quit the form or stopped the search: no message follows
};

struct SearchResult {
    SearchOutcome outcome = SearchOutcome::noMatch;
    int32_t rin = 0;              // the individual found
    IndividualRecord individual;  // its record, as the scan read it
};

// With a pick list, F3 in a name or place field opens the list of stored names like the field's
// text (search/name_pick_list.h); without one, F3 beeps as every key the editor does not use.
SearchResult searchIndividual(Console& console, const Database& database, ColourPair normalColours,
                              ColourPair messageColours, PickListContext* pickList = nullptr);

}  // namespace kinfolio
