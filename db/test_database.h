#pragma once
// Test databases: a fresh directory holding the four files built by the database writer.
//
// The directory is removed when the value goes out of scope, and every file is checked then to
// be byte for byte what was written: the readers never write to a database.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "app/program_error.h"
#include "db/database_writer.h"
#include "tests/support/test_helpers.h"

namespace kinfolio {

// A fresh empty directory under the test temporary directory, removed with everything in it.
struct TemporaryDirectory {
    TemporaryDirectory() {
        std::string pattern = ::testing::TempDir() + "kinfolio-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "cannot create a temporary directory";
        }
        path = pattern;
    }
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
    ~TemporaryDirectory() {
        std::error_code ignored;
        std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path, ignored);
    }

    std::string path;
};

inline std::vector<uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// A database written into its own directory. databaseDir is the prefix the readers take.
struct TestDatabase {
    explicit TestDatabase(const DatabaseImage& databaseImage) : image(databaseImage) {
        writeDatabaseFiles(directory.path, image);
        databaseDir = directory.path + "/";
        for (const char* name : {"INDIV2.DAT", "MARR2.DAT", "NAME2.DAT", "NOTES2.DAT"}) {
            written[name] = fileBytes(databaseDir + name);
        }
    }
    explicit TestDatabase(const FamilyDatabase& database)
        : TestDatabase(buildDatabaseImage(database)) {}
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;
    ~TestDatabase() {
        for (const auto& [name, bytes] : written) {
            if (!std::filesystem::exists(databaseDir + name))
                continue;  // removed by the test
            EXPECT_EQ(fileBytes(databaseDir + name), bytes) << name << " was changed";
        }
    }

    // Removes one of the files (for the tests of a missing file).
    void removeFile(const std::string& name) {
        std::filesystem::remove(databaseDir + name);
        written.erase(name);
    }

    TemporaryDirectory directory;
    DatabaseImage image;
    std::string databaseDir;
    std::map<std::string, std::vector<uint8_t>> written;
};

// A person with the names most tests need.
inline PersonEntry testPerson(std::string given1, std::string surname, char sex = 'M') {
    PersonEntry person;
    person.given1 = std::move(given1);
    person.surname = std::move(surname);
    person.sex = sex;
    return person;
}

}  // namespace kinfolio
