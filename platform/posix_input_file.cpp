/*
 * Opens files for reading as plain bytes and tells the size of an open stream.
 */
#include <sys/stat.h>

#include "platform/input_file.h"

namespace kinfolio {

std::FILE* openToRead(const std::string& path) {
    return std::fopen(path.c_str(), "rb");
}

// Gives nullopt for a pipe or a device, whose st_size does not tell how much can be read.
std::optional<uintmax_t> regularFileSize(std::FILE* file) {
    struct stat status {};
    if (::fstat(::fileno(file), &status) == 0 && S_ISREG(status.st_mode)) {
        return static_cast<uintmax_t>(status.st_size);
    }
    return std::nullopt;
}

}  // namespace kinfolio
