#include "search/individual_scan.h"

#include <cstdint>
#include <span>
#include <string_view>

#include "base/program_error.h"
#include "db/database_counts.h"

namespace kinfolio {

namespace {

constexpr int blockLength = individualRecordLength * scanBlockRecords;

}  // namespace

IndividualScan openIndividualScan(const Database& database) {
    IndividualScan scan{database.open(DatabaseFile::individuals, blockLength), 0, 0, 0, {}};
    scan.count = readHeaderCount(scan.file);
    // The records the file holds, a short last one included; when the size is not known, as
    // many as can be numbered.
    const int64_t size = scan.file.byteSize();
    scan.storedRecords =
        size < 0 ? INT64_MAX : (size + individualRecordLength - 1) / individualRecordLength;
    return scan;
}

IndividualRecord readScannedIndividual(IndividualScan& scan, int32_t rin) {
    if (rin <= 0) {
        raiseError(ErrorCode::badRecordNumber);
    }
    // Individual rin is record rin + 1, the record at byte rin * 92 of the file.
    const int64_t block = rin / scanBlockRecords + 1;
    if (block != scan.blockNumber) {
        scan.blockBytes = scan.file.record(static_cast<int32_t>(block));
        scan.blockNumber = block;
    }
    const size_t offset = static_cast<size_t>(rin % scanBlockRecords) * individualRecordLength;
    return decodeIndividual(std::span<const uint8_t, individualRecordLength>(
        scan.blockBytes.data() + offset, individualRecordLength));
}

bool isPastStoredIndividuals(const IndividualScan& scan, int64_t rin) {
    return rin + 1 > scan.storedRecords;
}

}  // namespace kinfolio
