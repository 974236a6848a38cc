#pragma once
// The two parts of a DOS-style name that may begin with a folder given as a path here
// (hostFolderName, platform/dos_path.h): that folder, UTF-8, and the DOS name after it, code
// page 437. What both systems' DOS name rules (dos_path.cpp, windows_dos_path.cpp) share.

#include <string>
#include <string_view>

namespace kinfolio {

struct NameParts {
    std::string_view hostFolder;  // empty when the name is all DOS name
    std::string_view dosName;
};

NameParts nameParts(std::string_view name);

}  // namespace kinfolio
