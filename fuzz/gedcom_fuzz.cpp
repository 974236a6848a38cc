// The GEDCOM importer: a family file read, turned into the four database files by the database
// writer, and the database read back through the record counts. An import that reports errors
// writes nothing.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "db/database_counts.h"
#include "fuzz/fuzz_input.h"
#include "import/database_writer.h"
#include "import/gedcom_import.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kinfolio;
    using namespace kinfolio::fuzz;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string& dir = layOutInput(FuzzInput{});
    runAllowingProgramOutcomes("import", [&] {
        const GedcomImport imported = importGedcom(text);
        if (!imported.errors.empty()) {
            return;
        }
        const DatabaseImage image = buildDatabaseImage(imported.database);
        writeDatabaseFiles(dir, image);
        const DatabaseCounts counts = readDatabaseCounts(dir);
        if (counts.individualCount != static_cast<int32_t>(imported.database.people.size()) ||
            counts.marriageCount != static_cast<int32_t>(imported.database.families.size())) {
            failRun("import", "the counts of the written database differ from the import");
        }
    });
    return 0;
}
