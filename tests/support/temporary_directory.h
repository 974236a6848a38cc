#pragma once
// Fresh directories for the tests, each removed with everything in it when the test is done.

#include <string>
#include <string_view>

namespace kinfolio {

// Makes a new empty directory, open to its owner only, inside the parent directory (which ends
// in "/"); its path, or an empty string when it cannot be made.
std::string makeTemporaryDirectory(const std::string& parent);

// Removes the directory and everything in it, also when a test took the owner's rights to the
// directory away; a directory already gone is no fault.
void removeTemporaryDirectory(const std::string& path);

// A fresh empty directory under the test temporary directory, removed with everything in it.
struct TemporaryDirectory {
    TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
    ~TemporaryDirectory();

    // The path of an entry of the directory.
    std::string file(std::string_view name) const;

    std::string path;  // without a separator at the end
};

}  // namespace kinfolio
