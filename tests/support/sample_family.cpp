// The sample family of the project, imported from its GEDCOM file (worksheet_fixtures.h).

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "import/gedcom_import.h"
#include "tests/support/test_helpers.h"
#include "tests/support/worksheet_fixtures.h"

namespace kinfolio::worksheet_fixtures {

FamilyDatabase sampleFamily() {
    const std::string path = std::string(KINFOLIO_SOURCE_DIR) + "/sample/family.ged";
    GedcomImport imported = importGedcom(readFileBytes(path));
    EXPECT_TRUE(imported.errors.empty()) << path << ": " << imported.errors.front();
    return std::move(imported.database);
}

}  // namespace kinfolio::worksheet_fixtures
