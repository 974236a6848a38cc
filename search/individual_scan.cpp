#include "search/individual_scan.h"

#include <string_view>
#include <vector>

#include "app/program_error.h"
#include "db/database_counts.h"

namespace kinfolio {

IndividualScan openIndividualScan(const std::string& databaseDir) {
    IndividualScan scan;
    scan.databaseDir = databaseDir;
    scan.file = openRecordFile(databaseDir + "INDIV2.DAT", individualRecordLength);
    const std::vector<uint8_t> header = readLeadingBytes(scan.file, databaseHeaderLength);
    if (header.size() < static_cast<size_t>(databaseHeaderLength)) {
        raiseError(errorInputPastEnd);
    }
    scan.count =
        headerCount(std::string_view(reinterpret_cast<const char*>(header.data()), header.size()));
    return scan;
}

void readScannedIndividual(IndividualScan& scan, int32_t rin, IndividualRecord& record) {
    readIndividual(scan.databaseDir, rin, record);
}

}  // namespace kinfolio
