/*
 * Decides which RINs a batch may take, which format a word names and how many threads make
 * worksheets. rinRefusal holds the rule for a single RIN, and acceptedRins applies it to each
 * number up to highestBatchRin, reading the database once per number.
 */
#include "report/batch_settings.h"

#include <algorithm>

#include "db/individual_record.h"
#include "platform/processors.h"

namespace kinfolio {

unsigned batchThreads() {
    return std::min(usableProcessors(), 4U);
}

std::optional<BatchFormat> batchFormatNamed(std::string_view name) {
    if (name == "text") {
        return BatchFormat::text;
    }
    if (name == "utf8") {
        return BatchFormat::utf8;
    }
    if (name == "pdf") {
        return BatchFormat::pdf;
    }
    if (name == "html") {
        return BatchFormat::html;
    }
    return std::nullopt;
}

int32_t highestBatchRin(const BatchSettings& settings) {
    return std::min(settings.counts.individualCount,
                    addressableRecords(DatabaseFile::individuals) - 1);
}

std::optional<RinRefusal> rinRefusal(const BatchSettings& settings, int32_t rin) {
    // The range is tested before the read, so that readIndividual is asked only for a RIN from 1
    // to the highest of the batch.
    if (rin < 1 || rin > highestBatchRin(settings)) {
        return RinRefusal::outOfRange;
    }
    const IndividualRecord individual = readIndividual(settings.database, rin);
    if (individual.sex == 'D') {
        return RinRefusal::deleted;
    }
    return std::nullopt;
}

std::vector<int32_t> acceptedRins(const BatchSettings& settings) {
    std::vector<int32_t> rins;
    for (int32_t rin = 1; rin <= highestBatchRin(settings); ++rin) {
        if (!rinRefusal(settings, rin)) {
            rins.push_back(rin);
        }
    }
    return rins;
}

}  // namespace kinfolio
