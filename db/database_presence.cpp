#include "db/database_presence.h"

#include "base/program_error.h"
#include "db/database_files.h"
#include "platform/dos_path.h"

namespace kinfolio {

namespace {

constexpr std::array<DatabaseFile, 4> everyFile = {
    DatabaseFile::individuals, DatabaseFile::marriages, DatabaseFile::names, DatabaseFile::notes};

// The folder without the separators that end it, so that a file in its place is found.
std::string folderEntry(std::string folder) {
    while (folder.size() > 1 && (folder.back() == '\\' || folder.back() == '/')) {
        folder.pop_back();
    }
    return folder;
}

}  // namespace

std::optional<std::string> missingDatabasePart(const Database& database) {
    for (size_t i = 0; i < everyFile.size(); ++i) {
        try {
            database.open(everyFile[i], 1);
        } catch (const ProgramError& error) {
            if (error.code == ErrorCode::pathNotFound) {
                return entryExists(folderEntry(database.folder())) ? "it is not a folder"
                                                                   : "the folder does not exist";
            }
            if (error.code == ErrorCode::fileNotFound) {
                return std::string(databaseFileNames[i]) + " is missing";
            }
            // There, but not to be read: the readers say so.
        }
    }
    return std::nullopt;
}

}  // namespace kinfolio
