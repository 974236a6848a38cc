// The command line every tool answers alike: --help on standard output with status 0, a wrong
// command line with the usage on standard error and status 2, each in the tool's own words.

#include <gtest/gtest.h>

#include <string>

#include "tests/support/test_helpers.h"

namespace kinfolio {
namespace {

struct ToolRun {
    int status = -1;
    std::string standardOutput;
    std::string standardError;
};

ToolRun runTool(const std::string& tool, const std::string& arguments) {
    const std::string program = shellQuoted(std::string(KINFOLIO_BINARY_DIR) + "/kinfolio-" + tool);
    const ShellRun out = runShellCommand(program + " " + arguments + " </dev/null 2>/dev/null");
    const ShellRun err = runShellCommand(program + " " + arguments + " </dev/null >/dev/null");
    EXPECT_EQ(out.status, err.status);
    return {out.status, out.output, err.output};
}

TEST(ToolCommandLine, HelpGoesToStandardOutputAndAWrongLineToStandardError) {
    for (const std::string tool : {"dump", "export", "find", "import", "site", "worksheets"}) {
        SCOPED_TRACE(tool);
        const std::string usage = "usage: kinfolio-" + tool + " ";

        const ToolRun help = runTool(tool, "--help");
        EXPECT_EQ(help.status, 0);
        EXPECT_EQ(help.standardOutput.rfind(usage, 0), 0u) << help.standardOutput;
        EXPECT_EQ(help.standardError, "");

        const ToolRun none = runTool(tool, "");
        EXPECT_EQ(none.status, 2);
        EXPECT_EQ(none.standardOutput, "");
        EXPECT_NE(none.standardError.find(usage), std::string::npos) << none.standardError;
    }
    const ToolRun version = runTool("export", "--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.standardOutput, "kinfolio-export 1.0.0\n");
}

}  // namespace
}  // namespace kinfolio
