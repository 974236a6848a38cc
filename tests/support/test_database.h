#pragma once
// Test databases: a fresh directory holding the four files built by the database writer.
//
// The directory is removed when the value goes out of scope, and every file is checked then to
// be byte for byte what was written: the readers never write to a database.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/program_error.h"
#include "db/database.h"
#include "db/database_files.h"
#include "db/packed_date.h"
#include "import/database_writer.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/test_helpers.h"
#include "tests/support/test_people.h"

namespace kinfolio {

// The bytes of a file as the record readers see them; empty when it cannot be read.
inline std::vector<uint8_t> fileBytes(const std::string& path) {
    const std::string bytes = readFileBytes(path);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

inline void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    writeFileBytes(path,
                   std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// The four files of the writer's image as a database held in memory, as loadDatabase would read
// them from a folder.
inline Database heldDatabase(const DatabaseImage& image) {
    return Database::inMemory({image.individuals, image.marriages, image.names, image.notes});
}

// A database written into its own directory. databaseDir is the prefix the readers take.
struct TestDatabase {
    explicit TestDatabase(const DatabaseImage& databaseImage)
        : image(databaseImage), databaseDir(directory.path + "/") {
        rewrite();
    }
    explicit TestDatabase(const FamilyDatabase& database)
        : TestDatabase(buildDatabaseImage(database)) {}
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;
    ~TestDatabase() {
        for (const auto& [name, bytes] : written) {
            if (!std::filesystem::exists(databaseDir + name)) {
                continue;  // removed by the test
            }
            EXPECT_EQ(fileBytes(databaseDir + name), bytes) << name << " was changed";
        }
    }

    // Writes the four files of the image again, after a test changed the image (to damage a
    // record, say); from then on the files are checked against what was written now.
    void rewrite() {
        writeDatabaseFiles(directory.path, image);
        for (std::string_view name : databaseFileNames) {
            written[std::string(name)] = fileBytes(databaseDir + std::string(name));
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
}  // namespace kinfolio
