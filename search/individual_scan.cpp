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

IndividualScan openIndividualScan(const std::string& databaseDir) {
    IndividualScan scan;
    scan.file = openRecordFile(databaseDir + "INDIV2.DAT", blockLength);
    const std::vector<uint8_t> header = readLeadingBytes(scan.file, databaseHeaderLength);
    if (header.size() < static_cast<size_t>(databaseHeaderLength)) {
        raiseError(ErrorCode::inputPastEnd);
    }
    scan.count =
        headerCount(std::string_view(reinterpret_cast<const char*>(header.data()), header.size()));
    // The records the file holds, a short last one included; when the size is not known, as
    // many as can be numbered.
    const int64_t size = fileByteSize(scan.file);
    scan.storedRecords =
        size < 0 ? INT64_MAX : (size + individualRecordLength - 1) / individualRecordLength;
    return scan;
}

void readScannedIndividual(IndividualScan& scan, int32_t rin, IndividualRecord& record) {
    if (rin <= 0) {
        raiseError(ErrorCode::badRecordNumber);
    }
    // Individual rin is record rin + 1, the record at byte rin * 92 of the file.
    const int64_t block = rin / scanBlockRecords + 1;
    if (block != scan.blockNumber) {
        scan.blockBytes = readRecordBytes(scan.file, static_cast<int32_t>(block));
        scan.blockNumber = block;
    }
    const size_t offset = static_cast<size_t>(rin % scanBlockRecords) * individualRecordLength;
    record = decodeIndividual(std::span<const uint8_t, individualRecordLength>(
        scan.blockBytes.data() + offset, individualRecordLength));
}

bool isPastStoredIndividuals(const IndividualScan& scan, int64_t rin) {
    return rin + 1 > scan.storedRecords;
}

}  // namespace kinfolio
