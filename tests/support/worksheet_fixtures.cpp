#include "tests/support/worksheet_fixtures.h"

#include <gtest/gtest.h>

#include "db/database_counts.h"
#include "db/individual_record.h"
#include "platform/output_file.h"
#include "report/file_target.h"
#include "tests/support/memory_printer.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/test_helpers.h"

namespace kinfolio::worksheet_fixtures {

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
    at(1) = testPerson("William", "Smith", 'M');
    at(2) = testPerson("Sarah", "Jones", 'F');
    at(3) = testPerson("Thomas", "Smith", 'M');
    at(3).birth = event(testDate(1, 2, 1877), {"Salem", "Essex", "MA", "USA"});
    at(4) = testPerson("Emma", "Smith", 'F');
    at(4).birth = event(testDate(3, 4, 1880), {"Salem", "Essex", "MA", "USA"});
    at(5) = testPerson("Lucy", "Gray", 'F');
    at(6) = testPerson("Paul", "Smith", 'M');
    at(6).birth = event(testDate(7, 7, 1902), {"Boston", "Suffolk", "MA", "USA"});
    for (int32_t rin = 7; rin < smithRin; ++rin) {
        at(rin) = testPerson("Filler", "Person", 'F');
    }
    PersonEntry& john = at(smithRin);
    john = testPerson("John", "Smith", 'M');
    john.given2 = "Henry";
    john.idText = "A12";
    john.birth = event(testDate(5, 1, 1850), {"Salem", "Essex", "MA", "USA"});
    john.christening = event({}, {"Salem", "Essex", "MA", ""});
    john.death = event(testDate(2, 3, 1920), {"Salem", "Essex", "MA", "USA"});
    john.burial = event({}, {"", "Salem", "Essex", "MA"});
    database.families = {
        family(1, 0, {smithRin}),
        family(smithRin, 2, {3, 4}, testDate(12, 6, 1875), {"Lynn", "Essex", "MA", "USA"}),
        family(3, 5, {6}, testDate(5, 5, 1900), {"Boston", "Suffolk", "MA", "USA"}),
    };
    return database;
}

WorksheetRequest worksheetRequest(const Database& database, int32_t rin, bool includeNotes) {
    WorksheetRequest request;
    request.database = database;
    request.counts = readDatabaseCounts(database);
    request.startRin = rin;
    request.startIndividual = readIndividual(database, rin);
    request.includeNotes = includeNotes;
    return request;
}

std::string worksheetFile(const Database& database, int32_t rin, bool includeNotes) {
    const TemporaryDirectory out;
    const std::string name = out.file("PRINT.DAT");
    OutputFile file;
    openOutputFile(file, name);
    FileTarget target(file);
    writeWorksheet(worksheetRequest(database, rin, includeNotes), target);
    EXPECT_EQ(file.handle, nullptr) << "the worksheet leaves its file open";
    return readFileBytes(name);
}

std::string worksheetPrint(const Database& database, int32_t rin, bool includeNotes,
                           bool compressedPrint, PrinterControl& control) {
    MemoryPrinter printer;
    PrinterTarget target(printer, control, compressedPrint);
    writeWorksheet(worksheetRequest(database, rin, includeNotes), target);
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

}  // namespace kinfolio::worksheet_fixtures
