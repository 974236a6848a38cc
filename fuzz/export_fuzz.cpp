// The GEDCOM exporter over a fuzzed database: every record read, decoded and written as
// GEDCOM, damaged ones reported. What it writes must be a file the importer reads back.

#include <cstddef>
#include <cstdint>
#include <string>

#include "db/database.h"
#include "export/gedcom_export.h"
#include "fuzz/fuzz_input.h"
#include "import/gedcom_import.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kinfolio;
    using namespace kinfolio::fuzz;
    const FuzzInput input = splitInput(data, size);
    const std::string& dir = layOutInput(input);
    runAllowingProgramOutcomes("export", [&] {
        const GedcomExport exported = exportGedcom(loadDatabase(dir));
        const GedcomImport imported = importGedcom(exported.text);
        if (!imported.errors.empty()) {
            failRun("export", "the exported file does not import: " + imported.errors.front());
        }
    });
    checkDatabaseUnchanged(input);
    return 0;
}
