/*
 * Makes directories under random names and ties their removal to the life of a TemporaryDirectory,
 * whose constructor throws when none can be made. Removal drops file system errors, so a directory
 * that is already gone passes quietly.
 */
#include "tests/support/temporary_directory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <system_error>

namespace kinfolio {

std::string makeTemporaryDirectory(const std::string& parent) {
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    // The clock is mixed in, so the seed varies even where random_device repeats itself.
    std::mt19937_64 random(
        std::random_device{}() ^
        static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    // sizeof counts the closing zero byte: 37 - 2 gives 35, the index of the last character.
    std::uniform_int_distribution<size_t> letter(0, sizeof letters - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string path = parent + "kinfolio-";
        for (int i = 0; i < 8; ++i) {
            path += letters[letter(random)];
        }
        // Making the directory is the test for a name in use: no other test can get it too.
        std::error_code error;
        if (std::filesystem::create_directory(path, error)) {
            std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::replace, error);
            return path;
        }
        // False without an error means the directory exists already, so another name is tried; an
        // error ends the search at once.
        if (error) {
            return {};
        }
    }
    return {};
}

void removeTemporaryDirectory(const std::string& path) {
    if (path.empty()) {
        return;
    }
    std::error_code ignored;
    // Without its owner's rights the directory could not be listed and emptied.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path, ignored);
}

TemporaryDirectory::TemporaryDirectory() : path(makeTemporaryDirectory(::testing::TempDir())) {
    if (path.empty()) {
        throw std::runtime_error("cannot make a temporary directory under " + ::testing::TempDir());
    }
}

TemporaryDirectory::~TemporaryDirectory() {
    removeTemporaryDirectory(path);
}

std::string TemporaryDirectory::file(std::string_view name) const {
    return path + "/" + std::string(name);
}

}  // namespace kinfolio
