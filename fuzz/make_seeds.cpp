// Builds the seed corpus of every fuzz target, and the kept regression inputs:
//
//   kinfolio-fuzz-seeds SAMPLE.GED CORPUS        seeds into CORPUS/<target>/
//   kinfolio-fuzz-seeds --regressions FOLDER     the regression inputs into FOLDER/<target>/
//
// Database seeds: the sample family through the importer and the database writer, and small
// hostile databases made with the writer and patched: multiplying families, loops in every
// chain, odd header counts, files far longer than their counts and missing files.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "import/database_writer.h"
#include "import/gedcom_import.h"
#include "tests/support/multiplying_family.h"
#include "tests/support/test_people.h"
#include "ui/key_codes.h"

namespace kinfolio::fuzz {
namespace {

namespace fs = std::filesystem;

using Files = std::vector<std::optional<std::string>>;

std::string bytesOf(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

Files filesOf(const DatabaseImage& image) {
    return {bytesOf(image.individuals), bytesOf(image.marriages), bytesOf(image.names),
            bytesOf(image.notes)};
}

// A header of 21 bytes whose count field (bytes 2 to 11) holds the text.
std::string headerWith(const std::string& count, const std::string& file) {
    std::string header = " " + count;
    header.resize(21, ' ');
    return header + (file.size() > 21 ? file.substr(21) : std::string());
}

FamilyDatabase smallFamily() {
    auto person = [](std::string given, std::string surname, char sex) {
        PersonEntry entry = testPerson(std::move(given), std::move(surname), sex);
        entry.birth.date = testDate(12, 3, 1850, qualifierAbout);
        entry.birth.place = {"M\x81nchen", "Bayern", "", "Deutschland"};
        entry.idText = "ID\x7f";
        return entry;
    };
    FamilyDatabase database;
    database.people = {person("Johann", "Schm\x94lz", 'M'), person("Anna", "Berg", 'F'),
                       person("Karl", "Schm\x94lz", 'M'),   person("Lena", "Schm\x94lz", 'F'),
                       person("Ida", "Wolf", 'F'),          person("Paul", "Schm\x94lz", 'M')};
    database.people[0].notes = "Came from Ohio.\x01Cooper\x01\x01" + std::string(300, 'n');
    database.families = {{.husband = 1, .wife = 2, .children = {3, 4}},
                         {.husband = 3, .wife = 5, .children = {6}}};
    return database;
}

// Loops in each chain of the small family: sibling, marriage, parents, notes and name tree.
std::vector<std::pair<std::string, DatabaseImage>> cyclicDatabases() {
    std::vector<std::pair<std::string, DatabaseImage>> made;
    const DatabaseImage base = buildDatabaseImage(smallFamily());
    {
        DatabaseImage image = base;
        IndividualRecord last = imageIndividual(image, 4);
        last.nextSibling = 3;
        storeIndividual(image, 4, last);
        made.emplace_back("sibling-loop", image);
    }
    {
        DatabaseImage image = base;
        MarriageRecord marriage = imageMarriage(image, 1);
        marriage.husbandNextMarriage = 1;
        marriage.wifeNextMarriage = 2;
        storeMarriage(image, 1, marriage);
        MarriageRecord second = imageMarriage(image, 2);
        second.firstChild = 1;  // the starting individual is his own grandchild
        storeMarriage(image, 2, second);
        made.emplace_back("marriage-loop", image);
    }
    {
        DatabaseImage image = base;
        IndividualRecord start = imageIndividual(image, 1);
        start.parentsMarriage = 1;
        start.ownMarriage = -3;
        storeIndividual(image, 1, start);
        made.emplace_back("own-parents", image);
    }
    {
        DatabaseImage image = base;
        if (image.notes.size() >= 2 * 256) {
            storeWord(image.notes, 256, 1);  // the first block names itself as the next
        }
        made.emplace_back("note-loop", image);
    }
    {
        DatabaseImage image = base;
        for (size_t offset = 2 * 21; offset + 21 <= image.names.size(); offset += 21) {
            storeWord(image.names, offset, 1);  // every node but the root leads back to it
            storeWord(image.names, offset + 19, 1);
        }
        made.emplace_back("name-tree-loop", image);
    }
    return made;
}

// The keys of a run of the whole program: the database in the current directory, RIN 1 on
// each target, a search, and the way out.
std::string programKeys() {
    std::vector<int> keys;
    auto type = [&keys](std::string_view text) {
        for (const char c : text) {
            keys.push_back(static_cast<unsigned char>(c));
        }
    };
    type("12");                   // A:, without compressed print
    type("11\ry1n\r");            // RIN 1 on the screen without notes
    type("11\ry2y\r");            // on the printer with notes
    type("11\ry3OUT.TXT\ry\r");   // into a file
    type("11\ry3OUT.TXT\ryy\r");  // again: overwrite it
    type("2");                    // the search form
    type("Schm\x94lz");
    keys.push_back(keyF1);
    type("y1n\r");
    type("3\r4");  // help, change directory
    type("21");    // B:, with compressed print
    type("11\ry2y\r0");
    return keyBytes(keys);
}

std::string searchKeys() {
    std::vector<int> keys;
    for (const char c : std::string("Schm\x94lz")) {
        keys.push_back(static_cast<unsigned char>(c));
    }
    keys.insert(keys.end(), {keyTab, 'J', 'o', keyTab, 'M', keyDown, '1', '8', '5', '0', keyF1, 'n',
                             'y', keyF2, 'y'});
    return keyBytes(keys);
}

void writeSeed(const fs::path& folder, const std::string& name, const std::string& bytes) {
    fs::create_directories(folder);
    std::ofstream out(folder / name, std::ios::binary);
    out << bytes;
}

// The same databases go to the three database targets, each with keys of its own.
void writeDatabaseSeeds(const fs::path& corpus, const std::string& name, const Files& files,
                        std::string_view links = {}) {
    writeSeed(corpus / "worksheet", name, joinInput(files, std::string("\x01\x00\x01\x02", 4)));
    writeSeed(corpus / "search", name, joinInput(files, searchKeys()));
    writeSeed(corpus / "program", name, joinInput(files, programKeys(), links));
    writeSeed(corpus / "export", name, joinInput(files));
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeSeeds(const std::string& samplePath, const fs::path& corpus) {
    const std::string sample = readText(samplePath);
    const GedcomImport imported = importGedcom(sample);
    if (!imported.errors.empty()) {
        throw std::runtime_error("the sample does not import: " + imported.errors.front());
    }
    const Files sampleFiles = filesOf(buildDatabaseImage(imported.database));
    writeDatabaseSeeds(corpus, "sample", sampleFiles);
    const Files small = filesOf(buildDatabaseImage(smallFamily()));
    writeDatabaseSeeds(corpus, "small", small);
    writeDatabaseSeeds(corpus, "multiplying", filesOf(multiplyingFamily(6, "Many\x01notes")));
    // Marriages that share their children: the export lists each child once.
    writeDatabaseSeeds(corpus, "multiplying-shared", filesOf(multiplyingFamily(12)));
    // The small form of a sparse file: zero bytes far past the records the header counts.
    Files pastTheCount = small;
    pastTheCount[0]->append(size_t{64} << 10, '\0');
    pastTheCount[1]->append(size_t{16} << 10, '\0');
    pastTheCount[3]->append(size_t{8} << 10, '\0');
    writeDatabaseSeeds(corpus, "past-the-count", pastTheCount);
    for (const auto& [name, image] : cyclicDatabases()) {
        writeDatabaseSeeds(corpus, name, filesOf(image));
    }
    const std::map<std::string, std::string> counts = {
        {"count-negative", "-5"},    {"count-huge", "99999999999"}, {"count-text", "abc"},
        {"count-past-end", "32767"}, {"count-blank", ""},           {"count-fraction", "2.5"},
        {"count-exponent", "1E3"},   {"count-tabs", "\t\n 3"}};
    for (const auto& [name, count] : counts) {
        Files files = small;
        files[0] = headerWith(count, *small[0]);
        files[1] = headerWith(count, *small[1]);
        writeDatabaseSeeds(corpus, name, files);
    }
    for (size_t missing = 0; missing < small.size(); ++missing) {
        Files files = small;
        files[missing].reset();
        writeDatabaseSeeds(corpus, "missing-" + std::to_string(missing), files);
    }
    writeDatabaseSeeds(corpus, "links", small, "PRINT.DAT>INDIV2.DAT\nOUT.TXT=NAME2.DAT\n");

    for (const auto& [name, text] : std::map<std::string, std::string>{
             {"dates", "12 JAN 1900"},
             {"about", "ABT 12 JAN 1900"},
             {"iso", "1900-01-12"},
             {"slashes", "1/13/1900"},
             {"double-year", "1900/01"},
             {"month-alone", "SEE NOTE"},
             {"rin", "  57 "},
             {"rin-list", "1,2"},
             {"header", " 00048    \r\n"},
             {"glyphs", "Haus\xe2\x8c\x82 M\xc3\xbcller \x7f\x81"}}) {
        writeSeed(corpus / "text", name, text);
    }
    writeSeed(corpus / "gedcom", "sample", sample);
    writeSeed(corpus / "gedcom", "small",
              "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Johann /Schm\xc3\xb6lz/ Jr\n1 SEX M\n"
              "1 BIRT\n2 DATE ABT 12 MAR 1850\n2 PLAC M\xc3\xbcnchen, Bayern\n1 NOTE line\n"
              "2 CONT next\n2 CONC more\n1 FAMS @F1@\n0 @I2@ INDI\n1 NAME Anna /Berg/\n1 SEX F\n"
              "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE 1875\n0 TRLR\n");
    // The hostile shapes of family files, small: each is refused or warned about in words.
    using namespace std::string_literals;
    const std::string head = "0 HEAD\n1 CHAR UTF-8\n";
    for (const auto& [name, text] : std::map<std::string, std::string>{
             {"level-100", head + "0 @I1@ INDI\n100 NAME A\n0 TRLR\n"},
             {"utf32-mark",
              "\xFF\xFE\0\0"s
              "0\0\0\0 \0\0\0"s},
             {"utf16-mark-over-bytes", "\xFF\xFE" + head + "0 TRLR\n"},
             {"ebcdic", "\xF0\x40\xC8\xC5\xC1\xC4\x25\xF0\x40\xE3\xD9\xD3\xD9\x25"},
             {"char-ebcdic", "0 HEAD\n1 CHAR EBCDIC\n0 @I1@ INDI\n1 NAME A /B/\n0 TRLR\n"},
             {"wrong-links", head + "0 @I1@ INDI\n1 FAMS @I1@\n1 NOTE @F1@\n0 @F1@ FAM\n"
                                    "1 HUSB @F1@\n1 CHIL @N1@\n0 @N1@ NOTE n\n0 TRLR\n"},
             {"sex-d", head + "0 @I1@ INDI\n1 SEX D\n1 FAMS @F1@\n0 @F1@ FAM\n1 WIFE @I1@\n"
                              "0 TRLR\n"},
             {"nul-bytes", head + "0 @I1@ INDI\n1 NAME Ann\0a /Sm\0ith/\n1 NOTE \0\n0 TRLR\n"s},
             {"own-grandparent", head + "0 @I1@ INDI\n0 @I2@ INDI\n0 @F1@ FAM\n1 WIFE @I1@\n"
                                        "1 CHIL @I2@\n0 @F2@ FAM\n1 HUSB @I2@\n1 CHIL @I1@\n"
                                        "0 TRLR\n"},
             {"shared-note-many-times",
              [&] {
                  std::string text = head + "0 @N1@ NOTE " + std::string(2000, 'n') + "\n";
                  for (int person = 1; person <= 50; ++person) {
                      text += "0 @I" + std::to_string(person) + "@ INDI\n1 NOTE @N1@\n";
                  }
                  return text + "0 TRLR\n";
              }()},
             {"long-conc", [&] {
                  std::string text = head + "0 @I1@ INDI\n1 NOTE a\n";
                  for (int line = 0; line < 100; ++line) {
                      text += "2 CONC " + std::string(200, 'c') + "\n";
                  }
                  return text + "0 TRLR\n";
              }()}}) {
        writeSeed(corpus / "gedcom", name, text);
    }
    writeSeed(corpus / "pdf", "worksheet",
              "\r\n\r\n                    Worksheet\r\n\x0f\x1bN\x04"
              "Birth: M\x81nchen\r\n"
              "\x12\nFather: Johann\r\n\x0c\r\n\r\nChild: Anna\x7f\x1b\x01\r\n\x12\x0c\r\n");
}

// The reproducers of what was found by hand, kept as inputs every fuzz run starts with.
void writeRegressions(const fs::path& folder) {
    // A worksheet of 810,000 grandchild entries from a few kilobytes: the run's budget of
    // entries must end it.
    const Files multiplying = filesOf(multiplyingFamily(30));
    writeSeed(folder / "worksheet", "multiplying-family", joinInput(multiplying, "\x01"));
    std::vector<int> toScreen;
    for (const char c : std::string("1211\ry1n\r0")) {
        toScreen.push_back(static_cast<unsigned char>(c));
    }
    writeSeed(folder / "program", "multiplying-family", joinInput(multiplying, keyBytes(toScreen)));
    // Notes of 1,000 blocks, printed a line at a time.
    FamilyDatabase noted;
    noted.people.push_back(smallFamily().people.front());
    noted.people[0].notes.clear();
    for (int block = 0; block < 1000; ++block) {
        noted.people[0].notes +=
            std::string(120, 'a' + static_cast<char>(block % 26)) + "\x01" + std::string(133, 'z');
    }
    writeSeed(folder / "worksheet", "long-note",
              joinInput(filesOf(buildDatabaseImage(noted)), "\x01"));
    // An output name that is a hidden link to INDIV2.DAT, answered Y at every question: the
    // database must stay as it was.
    std::vector<int> hidden;
    for (const char c : std::string("1211\ry3.out\ryy\r3.OUT\ryy\r0")) {
        hidden.push_back(static_cast<unsigned char>(c));
    }
    writeSeed(folder / "program", "hidden-link-to-database",
              joinInput(filesOf(buildDatabaseImage(smallFamily())), keyBytes(hidden),
                        ".out>INDIV2.DAT\n"));
    // The house sign, the one byte that did not come back when typed.
    std::string everyByte;
    for (int byte = 32; byte < 256; ++byte) {
        everyByte.push_back(static_cast<char>(byte));
    }
    writeSeed(folder / "text", "house-sign", "Haus\x7f" + everyByte);
}

}  // namespace
}  // namespace kinfolio::fuzz

int main(int argc, char** argv) {
    try {
        if (argc == 3 && std::string(argv[1]) == "--regressions") {
            kinfolio::fuzz::writeRegressions(argv[2]);
        } else if (argc == 3) {
            kinfolio::fuzz::writeSeeds(argv[1], argv[2]);
        } else {
            std::cerr << "usage: kinfolio-fuzz-seeds SAMPLE.GED CORPUS\n"
                         "       kinfolio-fuzz-seeds --regressions FOLDER\n";
            return 2;
        }
    } catch (const std::exception& failure) {
        std::cerr << "kinfolio-fuzz-seeds: " << failure.what() << "\n";
        return 1;
    }
    return 0;
}
