#pragma once
// Names and places that the name store keeps in another spelling. The store holds one text for
// texts that differ only in the case of a to z ("LeRoy" and "Leroy", "DuBois" and "Dubois"), in
// the spelling given first (name_tree.h); every later spelling of it reads back as that one. The
// import tells this once, with the count and the first examples, and gives each name whose
// spelling changed to the full report.

#include <map>
#include <string>

#include "import/gedcom_records.h"

namespace kinfolio {

// One warning of kind "spellings" for the database the run has built, and one detail for each
// name or place level whose spelling the store does not keep. rins and marriages give the number
// of each record of the file.
void reportSharedSpellings(const GedcomRecords& records, const XrefNumbers& rins,
                           const XrefNumbers& marriages, ImportRun& run);

}  // namespace kinfolio
