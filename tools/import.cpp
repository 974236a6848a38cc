// kinfolio-import INPUT.ged OUTPUT_DIR: builds the four database files from a family file.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "app/program_error.h"
#include "db/database_writer.h"
#include "db/gedcom_import.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: kinfolio-import INPUT.ged OUTPUT_DIR\n";
        return 2;
    }
    const std::string input = argv[1];
    const std::string output = argv[2];
    std::ifstream in(input, std::ios::binary);
    if (!in) {
        std::cerr << "kinfolio-import: cannot read " << input << "\n";
        return 1;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const kinfolio::GedcomImport result = kinfolio::importGedcom(text);
    for (const std::string& warning : result.warnings) {
        std::cerr << input << ": warning: " << warning << "\n";
    }
    for (const std::string& error : result.errors) {
        std::cerr << input << ": " << error << "\n";
    }
    if (!result.errors.empty()) {
        std::cerr << "kinfolio-import: no database written\n";
        return 1;
    }
    std::error_code error;
    std::filesystem::create_directories(output, error);
    if (error) {
        std::cerr << "kinfolio-import: cannot create " << output << ": " << error.message() << "\n";
        return 1;
    }
    try {
        kinfolio::writeDatabaseFiles(output, kinfolio::buildDatabaseImage(result.database));
    } catch (const kinfolio::ProgramError& failure) {
        std::cerr << "kinfolio-import: cannot write the database into " << output << " (error "
                  << failure.code << ")\n";
        return 1;
    }
    std::cout << "Wrote " << result.database.people.size() << " individuals and "
              << result.database.families.size() << " marriages to " << output << "\n";
    return 0;
}
