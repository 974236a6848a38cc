#pragma once
// The files no output may ever reach: the database's, named the DOS way as the readers name
// them (db/database.h). An output is refused when it is one of them by identity (device and
// inode; on Windows volume serial number and file index), so that neither a link nor another
// spelling of a path leads into one, and when it is in the database's folder (by identity, so
// the folder may be spelled any way) under one of their names in any case: the readers find a
// file in any case of its name, so such a file would be taken for the database's even when
// nothing was there before.

#include <optional>
#include <span>
#include <string>

namespace kinfolio {

// The file a write to path (a path of this system) reaches: on POSIX systems the path with the
// links of its last part followed, also to where nothing is yet; the path itself elsewhere.
std::string writeTarget(const std::string& path);

// True when a write to path would reach one of the protected files, by identity or by name.
bool leadsToProtectedFile(const std::string& path, std::span<const std::string> protectedNames);

// True when the open file is one of the protected files (or cannot be told from one).
bool isProtectedDescriptor(int descriptor, std::span<const std::string> protectedNames);

// The protected file that the standard output is (as a path here); nothing when it is none of
// them. A tool that writes anything to its standard output asks this before it writes.
std::optional<std::string> protectedStandardOutput(std::span<const std::string> protectedNames);

}  // namespace kinfolio
