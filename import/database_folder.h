#pragma once
// Putting a new database into its folder so that no one ever finds half of it: the four files
// are written into a fresh temporary folder beside the target and flushed to the disk, and only
// then moved into place. A folder that does not exist yet is the temporary folder renamed, in
// one step; into an existing folder each file is renamed over the old one, and old files of the
// same names in another case are removed. When anything fails, the temporary folder is removed
// and the target is left as it was.

#include <string>

#include "import/database_writer.h"

namespace kinfolio {

// Empty when the database is in place; otherwise what failed, in words ("cannot create
// /data/db: Permission denied").
std::string writeDatabaseFolder(const std::string& target, const DatabaseImage& image);

}  // namespace kinfolio
