#pragma once
// The search's pass over INDIV2.DAT in RIN order.
//
// The scan opens the file once and holds it until the search returns; the number of individuals
// comes from the file's own header, read by the rule of the record counts.

#include <cstdint>
#include <string>

#include "db/individual_record.h"
#include "platform/record_file.h"

namespace kinfolio {

struct IndividualScan {
    std::string databaseDir;
    RecordFile file;
    int32_t count = 0;  // RINs 1 to count are read
};

// Opens INDIV2.DAT and reads its individual count. A header shorter than 21 bytes raises error 62.
IndividualScan openIndividualScan(const std::string& databaseDir);

// Reads individual rin (1 to count) into record, as readIndividual reads it.
void readScannedIndividual(IndividualScan& scan, int32_t rin, IndividualRecord& record);

}  // namespace kinfolio
