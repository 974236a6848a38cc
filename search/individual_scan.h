#pragma once
// The search's pass over INDIV2.DAT in RIN order.
//
// The scan opens the file once and holds it until the search returns; the number of individuals
// comes from the file's own header, read by the rule of the record counts. Records are read
// through this one handle a block at a time and decoded as readIndividual decodes them, so a
// record past the end of the file reads as zero bytes here too.

#include <cstdint>
#include <string>
#include <vector>

#include "db/database.h"
#include "db/individual_record.h"

namespace kinfolio {

struct IndividualScan {
    DatabaseFileReader file;    // read in blocks of scanBlockRecords records
    int32_t count = 0;          // RINs 1 to count are read
    int64_t storedRecords = 0;  // records the file holds, the header's record 1 included
    int64_t blockNumber = 0;    // the block in blockBytes; 0 = none
    std::vector<uint8_t> blockBytes;
};

constexpr int scanBlockRecords = 256;

// Opens INDIV2.DAT and reads its individual count. A header shorter than 21 bytes
// raises error 62.
IndividualScan openIndividualScan(const Database& database);

// Individual rin (1 or more).
IndividualRecord readScannedIndividual(IndividualScan& scan, int32_t rin);

// True when individual rin and every one after it lie past the end of the file, so that each of
// them reads as zero bytes.
bool isPastStoredIndividuals(const IndividualScan& scan, int64_t rin);

}  // namespace kinfolio
