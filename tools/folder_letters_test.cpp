// A database folder, and an output file, named in letters outside ASCII ("Généalogie", "家谱")
// on the command line of every reading tool and of the interactive program: each run gives what
// the same run gives with a folder named in ASCII, the same exit status, messages and written
// bytes. A folder named on a command line is a path here, in UTF-8, not a typed DOS name.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/utf8_path.h"
#include "import/database_writer.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/test_helpers.h"
#include "tests/support/worksheet_fixtures.h"

namespace kinfolio {
namespace {

namespace fs = std::filesystem;

// One run of a tool: its arguments, where "DB" is the database folder and "OUT" the output's
// name, and the file of the output that is compared ("" for none; a file inside a folder OUT
// is "OUT/NAME").
struct ToolCase {
    std::string tool;  // the program's name
    std::vector<std::string> arguments;
    std::string written;
};

std::string replacedWord(std::string text, const std::string& word, const std::string& by) {
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at)) {
        text.replace(at, word.size(), by);
        at += by.size();
    }
    return text;
}

struct ToolRunResult {
    int status = -1;
    std::string messages;  // standard output and error, the names put back to DB and OUT
    std::string written;
};

ToolRunResult runCase(const std::string& directory, const ToolCase& test, const std::string& folder,
                      const std::string& output) {
    std::string command = "cd " + shellQuoted(directory) + " && " +
                          shellQuoted(std::string(KINFOLIO_BINARY_DIR) + "/" + test.tool);
    for (const std::string& argument : test.arguments) {
        command += " " + shellQuoted(argument == "DB"    ? folder
                                     : argument == "OUT" ? output
                                                         : argument);
    }
    const ShellRun run = runShellCommand(command + " </dev/null");
    ToolRunResult result;
    result.status = run.status;
    result.messages = replacedWord(replacedWord(run.output, output, "OUT"), folder, "DB");
    if (!test.written.empty()) {
        const std::string file = directory + "/" + replacedWord(test.written, "OUT", output);
        result.written =
            fs::exists(utf8Path(file)) ? readFileBytes(utf8Path(file)) : std::string("(none)");
    }
    return result;
}

TEST(FolderLetters, EveryReaderTakesAFolderAndAnOutputNamedOutsideAscii) {
    const TemporaryDirectory directory;
    const DatabaseImage image = buildDatabaseImage(worksheet_fixtures::sampleFamily());
    const std::vector<std::string> folders = {"plain", "Généalogie", "家谱"};
    for (const std::string& folder : folders) {
        const std::string path = directory.path + "/" + folder;
        fs::create_directory(utf8Path(path));
        writeDatabaseFiles(path + "/", image);
    }
    const std::vector<ToolCase> cases = {
        {"kinfolio-export", {"DB", "OUT"}, "OUT"},
        {"kinfolio-worksheets", {"DB", "--all", "--notes", "-o", "OUT"}, "OUT"},
        {"kinfolio-worksheets", {"DB", "--rin", "1", "--format", "html", "-o", "OUT"}, "OUT"},
        {"kinfolio-find", {"DB", "--partial", "e"}, ""},
        {"kinfolio-dump", {"DB"}, ""},
        {"kinfolio-site", {"DB", "OUT"}, "OUT/index.html"},
        {"kinfolio-chart", {"DB", "1", "--ancestors", "-o", "OUT"}, "OUT"},
        // Without a terminal the program ends after it has found the database, before any
        // screen; a folder it did not find would be named with what is missing.
        {"kinfolio", {"DB"}, ""},
    };
    for (size_t number = 0; number < cases.size(); ++number) {
        const ToolCase& test = cases[number];
        const std::string extension = "." + std::to_string(number);
        const ToolRunResult plain = runCase(directory.path, test, "plain", "plain" + extension);
        EXPECT_NE(plain.written, "(none)") << test.tool << "\n" << plain.messages;
        for (size_t i = 1; i < folders.size(); ++i) {
            const std::string& folder = folders[i];
            SCOPED_TRACE(test.tool + " " + folder);
            const ToolRunResult named = runCase(directory.path, test, folder, folder + extension);
            EXPECT_EQ(named.status, plain.status) << named.messages;
            EXPECT_EQ(named.messages, plain.messages);
            EXPECT_TRUE(named.written == plain.written)
                << "written: " << named.written.size() << " bytes, with an ASCII name "
                << plain.written.size();
        }
    }
}

}  // namespace
}  // namespace kinfolio
