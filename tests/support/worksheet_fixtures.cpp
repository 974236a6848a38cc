#include "tests/support/worksheet_fixtures.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "db/database_counts.h"
#include "db/individual_record.h"
#include "platform/output_file.h"

namespace kinfolio::worksheet_fixtures {

namespace {

// Bytes as readable text: printable ASCII as it is, everything else as <n>.
std::string shown(std::string_view bytes) {
    std::string text;
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 32 && byte < 127) {
            text += c;
        } else {
            text += "<" + std::to_string(byte) + ">";
        }
    }
    return text;
}

std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

ScratchDirectory::ScratchDirectory() {
    std::string pattern = ::testing::TempDir() + "kinfolio_worksheet_XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a scratch directory");
    }
    path = pattern + "/";
}

ScratchDirectory::~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

PackedDate dayDate(int day, int month, int year) {
    return packDate({.year = year, .code = month, .day = day, .qualifier = qualifierNone});
}

PersonEntry person(std::string given, std::string surname, char sex) {
    PersonEntry entry;
    entry.given1 = std::move(given);
    entry.surname = std::move(surname);
    entry.sex = sex;
    return entry;
}

PersonEvent event(PackedDate date, std::array<std::string, 4> place) {
    return {.date = date, .place = std::move(place)};
}

FamilyEntry family(int32_t husband, int32_t wife, std::vector<int32_t> children, PackedDate date,
                   std::array<std::string, 4> place) {
    return {.husband = husband,
            .wife = wife,
            .children = std::move(children),
            .date = date,
            .place = std::move(place)};
}

FamilyDatabase smithFamily() {
    FamilyDatabase database;
    database.people.resize(static_cast<size_t>(smithRin));
    auto at = [&](int32_t rin) -> PersonEntry& { return database.people[rin - 1]; };
    at(1) = person("William", "Smith", 'M');
    at(2) = person("Sarah", "Jones", 'F');
    at(3) = person("Thomas", "Smith", 'M');
    at(3).birth = event(dayDate(1, 2, 1877), {"Salem", "Essex", "MA", "USA"});
    at(4) = person("Emma", "Smith", 'F');
    at(4).birth = event(dayDate(3, 4, 1880), {"Salem", "Essex", "MA", "USA"});
    at(5) = person("Lucy", "Gray", 'F');
    at(6) = person("Paul", "Smith", 'M');
    at(6).birth = event(dayDate(7, 7, 1902), {"Boston", "Suffolk", "MA", "USA"});
    for (int32_t rin = 7; rin < smithRin; ++rin) {
        at(rin) = person("Filler", "Person", 'F');
    }
    PersonEntry& john = at(smithRin);
    john = person("John", "Smith", 'M');
    john.given2 = "Henry";
    john.idText = "A12";
    john.birth = event(dayDate(5, 1, 1850), {"Salem", "Essex", "MA", "USA"});
    john.christening = event({}, {"Salem", "Essex", "MA", ""});
    john.death = event(dayDate(2, 3, 1920), {"Salem", "Essex", "MA", "USA"});
    john.burial = event({}, {"", "Salem", "Essex", "MA"});
    database.families = {
        family(1, 0, {smithRin}),
        family(smithRin, 2, {3, 4}, dayDate(12, 6, 1875), {"Lynn", "Essex", "MA", "USA"}),
        family(3, 5, {6}, dayDate(5, 5, 1900), {"Boston", "Suffolk", "MA", "USA"}),
    };
    return database;
}

TestDatabase::TestDatabase(const FamilyDatabase& database)
    : TestDatabase(buildDatabaseImage(database)) {}

TestDatabase::TestDatabase(const DatabaseImage& image) : databaseDir(directory.path) {
    writeDatabaseFiles(directory.path, image);
}

WorksheetRequest worksheetRequest(const std::string& databaseDir, int32_t rin, bool includeNotes) {
    WorksheetRequest request;
    request.databaseDir = databaseDir;
    request.counts = readDatabaseCounts(databaseDir);
    request.startRin = rin;
    readIndividual(databaseDir, rin, request.startIndividual);
    request.includeNotes = includeNotes;
    return request;
}

std::string worksheetFile(const std::string& databaseDir, int32_t rin, bool includeNotes) {
    ScratchDirectory out;
    const std::string name = out.path + "PRINT.DAT";
    OutputFile file;
    openOutputFile(file, name);
    WorksheetOutput output;
    output.target = OutputTarget::file;
    output.file = &file;
    writeWorksheet(worksheetRequest(databaseDir, rin, includeNotes), output);
    EXPECT_EQ(file.handle, nullptr) << "the worksheet leaves its file open";
    return readWholeFile(name);
}

std::string worksheetPrint(const std::string& databaseDir, int32_t rin, bool includeNotes,
                           bool compressedPrint, PrinterControl& control) {
    MemoryPrinter printer;
    WorksheetOutput output;
    output.target = OutputTarget::printer;
    output.printer = &printer;
    output.printerControl = &control;
    output.compressedPrint = compressedPrint;
    writeWorksheet(worksheetRequest(databaseDir, rin, includeNotes), output);
    EXPECT_EQ(printer.jobsEnded, 1);
    return printer.stream;
}

std::vector<std::string> linesOf(std::string_view bytes) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        const size_t end = bytes.find("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(bytes.substr(start));
            break;
        }
        lines.emplace_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

void expectGolden(const std::string& name, const std::string& bytes) {
    const std::string path = std::string(KINFOLIO_SOURCE_DIR) + "/tests/golden/" + name;
    const char* update = std::getenv("KINFOLIO_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1") {
        std::ofstream(path, std::ios::binary) << bytes;
        return;
    }
    if (!std::filesystem::exists(path)) {
        ADD_FAILURE() << "no golden file " << path;
        return;
    }
    const std::string expected = readWholeFile(path);
    if (expected == bytes) {
        return;
    }
    const std::vector<std::string> want = linesOf(expected);
    const std::vector<std::string> got = linesOf(bytes);
    std::ostringstream report;
    report << name << " differs (" << bytes.size() << " bytes, golden " << expected.size() << ")";
    for (size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
        const std::string w = i < want.size() ? want[i] : "(none)";
        const std::string g = i < got.size() ? got[i] : "(none)";
        if (w != g) {
            report << "\nfirst difference at line " << i + 1 << "\n  golden: " << shown(w)
                   << "\n  output: " << shown(g);
            break;
        }
    }
    ADD_FAILURE() << report.str();
}

}  // namespace kinfolio::worksheet_fixtures
