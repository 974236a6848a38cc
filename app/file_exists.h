#pragma once
// Whether a name is already taken by a file or a directory (the overwrite question).

#include <string_view>

namespace kinfolio {

// True when the directory search finds an ordinary file or a directory matching the name: "*"
// and "?" match as in the DOS search, without regard to case; hidden entries (dot files) do not
// count. A name that cannot be searched (a bad path) gives false.
bool fileExists(std::string_view name);

}  // namespace kinfolio
