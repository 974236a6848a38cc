/*
 * Opens host paths for binary reading and measures an open stream through the system handle
 * beneath it.
 */
#include <io.h>

#include "platform/input_file.h"
#include "platform/windows_files.h"

namespace kinfolio {

std::FILE* openToRead(const std::string& path) {
    return _wfopen(widePath(path).c_str(), L"rb");
}

std::optional<uintmax_t> regularFileSize(std::FILE* file) {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    LARGE_INTEGER size{};
    // A pipe or console stops at the type test and gives no size; an empty disk file gives 0.
    if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK ||
        GetFileSizeEx(handle, &size) == 0) {
        return std::nullopt;
    }
    return static_cast<uintmax_t>(size.QuadPart);
}

}  // namespace kinfolio
