// kinfolio-import [--replace] INPUT.ged OUTPUT_DIR: builds the four database files from a family
// file. A folder that already holds a database is left alone unless --replace is given, so a
// user's own database is never written over by mistake.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>

#include "base/program_error.h"
#include "db/database_files.h"
#include "import/database_writer.h"
#include "import/gedcom_import.h"
#include "platform/dos_path.h"

namespace {

// The bytes of an ordinary file; false when it is none or cannot be read.
bool readWholeFile(const std::string& path, std::string& text) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return false;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    char buffer[65536];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, got);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return !failed;
}

// A message as it goes to the terminal: the UTF-8 text as it is, but every control character
// (below 32, 127, and U+0080 to U+009F) shown as [n], so that no byte of the family file can
// drive the terminal.
std::string printable(std::string_view text) {
    std::string shown;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 32 || byte == 127) {
            shown += "[" + std::to_string(byte) + "]";
            continue;
        }
        if (byte == 0xC2 && i + 1 < text.size()) {
            const auto next = static_cast<unsigned char>(text[i + 1]);
            if (next >= 0x80 && next <= 0x9F) {
                shown += "[" + std::to_string(next) + "]";
                ++i;
                continue;
            }
        }
        shown += text[i];
    }
    return shown;
}

// The first database file found in the folder, in any case of its name; empty when there is none.
std::string existingDatabaseFile(const std::string& folder) {
    for (std::string_view name : kinfolio::databaseFileNames) {
        if (kinfolio::directoryEntryExists(folder + "/" + std::string(name)))
            return std::string(name);
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    const bool replace = argc == 4 && std::string_view(argv[1]) == "--replace";
    if (argc != 3 && !replace) {
        std::cerr << "usage: kinfolio-import [--replace] INPUT.ged OUTPUT_DIR\n";
        return 2;
    }
    const std::string input = argv[replace ? 2 : 1];
    const std::string output = argv[replace ? 3 : 2];
    const std::string existing = existingDatabaseFile(output);
    if (!replace && !existing.empty()) {
        std::cerr << "kinfolio-import: " << printable(output) << " already holds a database ("
                  << existing << "); give --replace to write over it\n";
        return 1;
    }
    std::string text;
    if (!readWholeFile(input, text)) {
        std::cerr << "kinfolio-import: cannot read " << printable(input) << "\n";
        return 1;
    }
    const kinfolio::GedcomImport result = kinfolio::importGedcom(text);
    for (const std::string& warning : result.warnings) {
        std::cerr << printable(input + ": warning: " + warning) << "\n";
    }
    for (const std::string& error : result.errors) {
        std::cerr << printable(input + ": " + error) << "\n";
    }
    if (!result.errors.empty()) {
        std::cerr << "kinfolio-import: no database written\n";
        return 1;
    }
    std::error_code error;
    std::filesystem::create_directories(output, error);
    if (error) {
        std::cerr << "kinfolio-import: cannot create " << printable(output) << ": "
                  << error.message() << "\n";
        return 1;
    }
    try {
        kinfolio::writeDatabaseFiles(output, kinfolio::buildDatabaseImage(result.database));
    } catch (const kinfolio::ProgramError& failure) {
        std::cerr << "kinfolio-import: cannot write the database into " << printable(output)
                  << " (error " << kinfolio::errorNumber(failure.code) << ")\n";
        return 1;
    }
    std::cout << "Wrote " << result.database.people.size() << " individuals and "
              << result.database.families.size() << " marriages to " << printable(output) << "\n";
    return 0;
}
