#include "tests/support/temporary_directory.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace kinfolio {

std::string makeTemporaryDirectory(const std::string& parent) {
    std::string pattern = parent + "kinfolio-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        return {};
    }
    return pattern;
}

void removeTemporaryDirectory(const std::string& path) {
    if (path.empty()) {
        return;
    }
    std::error_code ignored;
    std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path, ignored);
}

TemporaryDirectory::TemporaryDirectory() : path(makeTemporaryDirectory(::testing::TempDir())) {
    if (path.empty()) {
        const int error = errno;
        throw std::runtime_error("cannot make a temporary directory under " + ::testing::TempDir() +
                                 ": " + std::strerror(error));
    }
}

TemporaryDirectory::~TemporaryDirectory() {
    removeTemporaryDirectory(path);
}

std::string TemporaryDirectory::file(std::string_view name) const {
    return path + "/" + std::string(name);
}

}  // namespace kinfolio
