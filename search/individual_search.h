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

// record receives each candidate read; on return it holds the last individual read. With a pick
// list, F3 in a name or place field opens the list of stored names like the field's text
// (search/name_pick_list.h); without one, F3 beeps as every key the editor does not use.
void searchIndividual(Console& console, const Database& database, int32_t& result,
                      ColourPair normalColours, ColourPair messageColours, IndividualRecord& record,
                      PickListContext* pickList = nullptr);

}  // namespace kinfolio
