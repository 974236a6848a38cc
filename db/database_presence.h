#pragma once
// Whether a folder holds a database at all: its four files there, as the readers find them. A
// mistyped location is told to the user as such, before anything is read; a file that is there
// but cannot be read is left to the readers, which raise its failure.

#include <optional>
#include <string>

#include "db/database.h"

namespace kinfolio {

// What keeps the folder from holding a database, in words a user reads after "no database in
// FOLDER: ": "the folder does not exist", "it is not a folder", or the first file of the four
// that is not there ("INDIV2.DAT is missing"); nothing when all four are there.
std::optional<std::string> missingDatabasePart(const Database& database);

}  // namespace kinfolio
