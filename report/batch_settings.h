#pragma once
// What a batch of worksheets is asked for: the form of its document, the database, and which RINs
// it takes (those the program accepts).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "db/database.h"
#include "db/database_counts.h"

namespace kinfolio {

enum class BatchFormat { text, utf8, pdf, html };

// The format of a name ("text", "utf8", "pdf", "html"), nothing for another word.
std::optional<BatchFormat> batchFormatNamed(std::string_view name);

struct BatchSettings {
    Database database;  // held in memory by a program that reads it many times (loadDatabase)
    DatabaseCounts counts;
    bool includeNotes = false;
    bool compressedPrint = false;
    BatchFormat format = BatchFormat::text;
    // Threads that make worksheets side by side for writeAll (1: the caller's alone); the bytes
    // are the same with any number. The printer stream of pdf is always made in one.
    unsigned threads = 1;
    // The most of one worksheet held in memory: a larger one goes to the sink in pieces of about
    // this size as it is made, on the caller's thread, as the program writes to its file.
    size_t heldWorksheetBytes = size_t{512} << 10;
    // A block of worksheets made ahead on a thread ends with the worksheet that takes it past
    // this size; the rest of the block is made on the caller's thread as it is taken.
    size_t heldBlockBytes = size_t{2} << 20;
};

// Threads for making worksheets side by side: one for each processor this program may use, up to
// four.
unsigned batchThreads();

// The highest RIN of a batch: the header count, but at most 32767, the highest RIN a record can
// name; a database held in memory keeps no record past it (loadDatabase).
int32_t highestBatchRin(const BatchSettings& settings);

// Why the program would refuse a RIN: outside 1 to highestBatchRin, or a deleted record.
enum class RinRefusal { outOfRange, deleted };
std::optional<RinRefusal> rinRefusal(const BatchSettings& settings, int32_t rin);

// Every RIN that the program accepts, lowest first.
std::vector<int32_t> acceptedRins(const BatchSettings& settings);

}  // namespace kinfolio
