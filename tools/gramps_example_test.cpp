// The example family tree that Gramps ships (Debian's gramps package), exported by Gramps itself
// as GEDCOM and imported with kinfolio-import: a tree nobody here wrote. A tenth of its families
// have one spouse unknown; their children must all be on the worksheet.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/temporary_directory.h"
#include "tests/support/test_helpers.h"
#include "tests/support/worksheet_fixtures.h"

namespace kinfolio {
namespace {

constexpr const char* grampsExample = "/usr/share/doc/gramps/example/gramps/example.gramps";

TEST(GrampsExample, MarriageWithTheSpouseUnknownKeepsItsChildren) {
    ASSERT_TRUE(std::filesystem::exists(grampsExample))
        << grampsExample << " is missing: scripts/install-deps.sh installs gramps";
    const TemporaryDirectory work;
    const std::string gedcom = work.file("example.ged");
    const ShellRun exported =
        runShellCommand("HOME=" + shellQuoted(work.path) + " GRAMPSHOME=" + shellQuoted(work.path) +
                        " LANG=C.UTF-8 gramps -y -C example -i " + shellQuoted(grampsExample) +
                        " -e " + shellQuoted(gedcom));
    ASSERT_TRUE(std::filesystem::exists(gedcom)) << exported.output;
    const std::string database = work.file("db");
    std::filesystem::create_directory(database);
    const ShellRun imported =
        runShellCommand(shellQuoted(std::string(KINFOLIO_BINARY_DIR) + "/kinfolio-import") + " " +
                        shellQuoted(gedcom) + " " + shellQuoted(database + "/"));
    ASSERT_LE(imported.status, 1) << imported.output;

    // Guillaume de Brooks (@I1103@) has one family, whose wife the tree does not know.
    const std::string worksheet = worksheet_fixtures::worksheetFile(database + "/", 1103, false);
    const std::string blank(27, '_');
    for (const std::string& line :
         {std::string("Worksheet for Guillaume DE BROOKS"),
          "\r\nSpouse: " + blank + " marriage date:",
          std::string("\r\n  Child: (M) Marquis I BROOKS ___ ____ 1675 Tampa, Hillsborough"),
          std::string("\r\n    wife: Isabella GUZMAN marriage date:"),
          std::string("\r\n        grandchild: (M) Major Marquis II BROOKS  ___ ____ 1705")}) {
        EXPECT_NE(worksheet.find(line), std::string::npos) << line << "\n" << worksheet;
    }
    EXPECT_EQ(worksheet.find("No marriage\r\n"), std::string::npos) << worksheet;
}

}  // namespace
}  // namespace kinfolio
