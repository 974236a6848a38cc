/*
 * Hands the name unchanged to the platform's directory search.
 */
#include "app/file_exists.h"

#include "platform/dos_path.h"

namespace kinfolio {

bool fileExists(std::string_view name) {
    return directoryEntryExists(name);
}

}  // namespace kinfolio
