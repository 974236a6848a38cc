#pragma once
// The four files of a database, by the names the program joins to its folder (db/database.h).

#include <array>
#include <string_view>

namespace kinfolio {

constexpr std::string_view individualFileName = "INDIV2.DAT";
constexpr std::string_view marriageFileName = "MARR2.DAT";
constexpr std::string_view nameFileName = "NAME2.DAT";
constexpr std::string_view notesFileName = "NOTES2.DAT";

constexpr std::array<std::string_view, 4> databaseFileNames = {individualFileName, marriageFileName,
                                                               nameFileName, notesFileName};

}  // namespace kinfolio
