#include "platform/host_folder_name.h"

#include "base/code_page_437.h"
#include "platform/dos_path.h"

namespace kinfolio {

namespace {

// A path of this system holds no NUL, and neither does a typed name: the folder part is held
// between two of them.
constexpr char folderMark = '\0';

}  // namespace

std::string hostFolderName(std::string_view path) {
    if (path.empty()) {
        return {};
    }
    std::string name;
    name.reserve(path.size() + 2);
    name += folderMark;
    name += path;
    name += folderMark;
    return name;
}

NameParts nameParts(std::string_view name) {
    if (name.empty() || name.front() != folderMark) {
        return {{}, name};
    }
    const size_t end = name.find(folderMark, 1);
    if (end == std::string_view::npos) {
        return {name.substr(1), {}};
    }
    return {name.substr(1, end - 1), name.substr(end + 1)};
}

std::string utf8Name(std::string_view name) {
    const NameParts parts = nameParts(name);
    return std::string(parts.hostFolder) + cp437ToUtf8(parts.dosName);
}

std::string shownName(std::string_view dosName) {
    const NameParts parts = nameParts(dosName);
    return utf8ToCp437(parts.hostFolder) + std::string(parts.dosName);
}

}  // namespace kinfolio
