// make install: the programs and their manual pages, installed below a DESTDIR as a packager
// does it, and the installed program run from there.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/temporary_directory.h"
#include "tests/support/test_helpers.h"

namespace kinfolio {
namespace {

TEST(Install, ProgramsAndManualPagesGoBelowDestdir) {
    const TemporaryDirectory root;
    const ShellRun install =
        runShellCommand("DESTDIR=" + shellQuoted(root.path) + " cmake --install " +
                        shellQuoted(KINFOLIO_BINARY_DIR) + " --prefix /opt/kinfolio");
    ASSERT_EQ(install.status, 0) << install.output;
    const std::string prefix = root.path + "/opt/kinfolio";

    const ShellRun version = runShellCommand(shellQuoted(prefix + "/bin/kinfolio") + " --version");
    EXPECT_EQ(version.status, 0) << version.output;
    EXPECT_EQ(version.output, "kinfolio 1.0.0\n");

    for (const char* program : {"kinfolio", "kinfolio-import", "kinfolio-dump", "kinfolio-find",
                                "kinfolio-keytest", "kinfolio-site"}) {
        SCOPED_TRACE(program);
        EXPECT_TRUE(std::filesystem::is_regular_file(prefix + "/bin/" + program));
        // The page as man reads it: gzip'd roff whose NAME line names the program.
        const std::string page = prefix + "/share/man/man1/" + program + ".1.gz";
        const ShellRun text = runShellCommand("gzip -dc " + shellQuoted(page));
        EXPECT_EQ(text.status, 0) << text.output;
        EXPECT_NE(text.output.find(".TH \"" + std::string(program) + "\" \"1\""), std::string::npos)
            << text.output.substr(0, 400);
        EXPECT_NE(text.output.find(std::string(program) + " - "), std::string::npos);
    }
    // The copyright file in the machine-readable form, under the project's MIT (Expat) licence,
    // whose text is the one of LICENSE.
    const std::string copyright = readFileBytes(prefix + "/share/doc/kinfolio/copyright");
    EXPECT_EQ(copyright.rfind("Format: https://www.debian.org/doc/packaging-manuals/"
                              "copyright-format/1.0/\n",
                              0),
              0u);
    EXPECT_NE(copyright.find("\nFiles: *\nCopyright: "), std::string::npos) << copyright;
    EXPECT_NE(copyright.find("\nLicense: Expat\n Permission is hereby granted"), std::string::npos);
    const std::string licence = readFileBytes(std::string(KINFOLIO_SOURCE_DIR) + "/LICENSE");
    EXPECT_EQ(licence.rfind("MIT License\n", 0), 0u);
    EXPECT_NE(licence.find("THE SOFTWARE IS PROVIDED \"AS IS\""), std::string::npos);
    // Nothing is written outside the prefix.
    for (const auto& entry : std::filesystem::directory_iterator(root.path)) {
        EXPECT_EQ(entry.path().filename(), "opt");
    }
}

}  // namespace
}  // namespace kinfolio
