#pragma once
// A whole database read into memory at once, for the tools that go through every record: each
// of the four files is opened once, read as far as its addressable records reach (db/database.h,
// heldFileBytes) and closed again, side by side.

#include "db/database.h"
#include "import/database_writer.h"

namespace kinfolio {

// The four files of the database (a folder: the prefix the readers put in front of a file name,
// found in any case). A missing NOTES2.DAT reads as no notes; any other file that cannot be read
// raises the reader's ProgramError (53 for a missing file).
DatabaseImage readDatabaseImage(const Database& database);

}  // namespace kinfolio
