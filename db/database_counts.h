#pragma once
// DatabaseCounts: the record counts read from the headers of INDIV2.DAT and MARR2.DAT.
//
// Header (the first 21 bytes of record 1):
//   byte 1       not read
//   bytes 2-11   number of records, as decimal text (blanks, tabs and line feeds skipped)
//   bytes 12-21  not read

#include <cstdint>
#include <string>
#include <string_view>

#include "db/database.h"

namespace kinfolio {

constexpr int databaseHeaderLength = 21;

struct DatabaseCounts {
    int32_t individualCount = 0;  // valid RINs are 1 to individualCount
    int32_t marriageCount = 0;
};

// The count in bytes 2 to 11 of a header; text without digits gives 0.
int32_t headerCount(std::string_view header);

// The count in the header of an open INDIV2.DAT or MARR2.DAT; a header shorter than 21 bytes
// raises error 62.
int32_t readHeaderCount(const DatabaseFileReader& file);

// Reads both counts; a missing file or a header shorter than 21 bytes raises a ProgramError.
DatabaseCounts readDatabaseCounts(const Database& database);

}  // namespace kinfolio
