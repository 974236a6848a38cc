#pragma once
// The bundled sample family (sample/family.ged) as a database, imported the way `make demo` does
// it, for tests that run the programs on it.

#include <gtest/gtest.h>

#include <string>

#include "tests/support/test_helpers.h"

namespace kinfolio {

// Writes the sample database into the folder; a failed import fails the test.
inline void importSampleDatabase(const std::string& folder) {
    const std::string command =
        shellQuoted(std::string(KINFOLIO_BINARY_DIR) + "/kinfolio-import") + " " +
        shellQuoted(std::string(KINFOLIO_SOURCE_DIR) + "/sample/family.ged") + " " +
        shellQuoted(folder + "/");
    const ShellRun run = runShellCommand(command);
    ASSERT_EQ(run.status, 0) << command << "\n" << run.output;
}

}  // namespace kinfolio
