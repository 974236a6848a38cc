// The Windows programs (make windows) under wine give the Linux programs' bytes: the importer
// the same four database files, and export, worksheets, find and dump the same output, messages
// and exit status, on the sample family, a 32,767-person database and a damaged one. Each
// program runs in a folder of its own with the same relative names, so that the messages name
// the same things. ToolRun by make test-windows (scripts/windows-tests.sh), which names the Windows
// build in KINFOLIO_WINDOWS_BUILD; skipped without it. wine is slow to start a program, so the
// cases share their databases and run each program once.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/utf8_path.h"
#include "import/database_writer.h"
#include "tests/support/generated_database.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/test_helpers.h"
#include "tests/support/worksheet_fixtures.h"

namespace kinfolio {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> databaseFiles = {"INDIV2.DAT", "MARR2.DAT", "NAME2.DAT",
                                                "NOTES2.DAT"};

std::string windowsBuild() {
    const char* named = std::getenv("KINFOLIO_WINDOWS_BUILD");
    if (named == nullptr || !fs::exists(std::string(named) + "/kinfolio-import.exe") ||
        !fs::exists(std::string(named) + "/wine-prefix") ||
        runShellCommand("command -v wine").status != 0) {
        return {};
    }
    return named;
}

// What one run of a program left: its standard output and error, exit status, and the bytes of
// the files it was to write.
struct ToolRun {
    std::string output;
    std::string errors;
    int status = -1;
    std::vector<std::string> files;
};

// Runs the tool (its name without .exe) in the folder with the arguments, each quoted for the
// shell: the Linux build's, or the Windows build's under wine.
ToolRun runTool(const std::string& windows, const std::string& folder, const std::string& tool,
                const std::vector<std::string>& arguments,
                const std::vector<std::string>& written) {
    std::string command = "cd " + shellQuoted(folder) + " && ";
    if (windows.empty()) {
        command += shellQuoted(std::string(KINFOLIO_BINARY_DIR) + "/" + tool);
    } else {
        command += "WINEPREFIX=" + shellQuoted(windows + "/wine-prefix") + " WINEDEBUG=-all wine " +
                   shellQuoted(windows + "/" + tool + ".exe");
    }
    for (const std::string& argument : arguments) {
        command += " " + shellQuoted(argument);
    }
    command += " </dev/null >stdout.bytes 2>stderr.bytes; echo $? >status.text";
    runShellCommand(command);
    ToolRun run;
    run.output = readFileBytes(folder + "/stdout.bytes");
    run.errors = readFileBytes(folder + "/stderr.bytes");
    run.status = std::atoi(readFileBytes(folder + "/status.text").c_str());
    for (const std::string& name : written) {
        const std::string path = folder + "/" + name;
        run.files.push_back(fs::exists(path) ? readFileBytes(path) : "(no file)");
    }
    return run;
}

void expectSameRun(const ToolRun& onLinux, const ToolRun& underWine, const std::string& what) {
    EXPECT_EQ(underWine.status, onLinux.status) << what << "\n" << underWine.errors;
    EXPECT_EQ(underWine.errors, onLinux.errors) << what;
    EXPECT_TRUE(underWine.output == onLinux.output)
        << what << ": standard output differs (" << underWine.output.size() << " bytes, Linux "
        << onLinux.output.size() << ")";
    ASSERT_EQ(underWine.files.size(), onLinux.files.size());
    for (size_t i = 0; i < onLinux.files.size(); ++i) {
        EXPECT_TRUE(underWine.files[i] == onLinux.files[i])
            << what << ": written file " << i << " differs (" << underWine.files[i].size()
            << " bytes, Linux " << onLinux.files[i].size() << ")";
    }
}

class ToolsUnderWine : public ::testing::Test {
  protected:
    void SetUp() override {
        windows_ = windowsBuild();
        if (windows_.empty()) {
            GTEST_SKIP() << "no Windows build with wine here: make test-windows runs this";
        }
        fs::create_directory(linux_.path + "/run");
        fs::create_directory(wine_.path + "/run");
    }

    // The same file in both run folders under the name.
    void place(const std::string& source, const std::string& name) const {
        fs::copy_file(source, linux_.path + "/run/" + name);
        fs::copy_file(source, wine_.path + "/run/" + name);
    }

    void placeDatabase(const DatabaseImage& image, const std::string& name) const {
        for (const TemporaryDirectory* side : {&linux_, &wine_}) {
            const std::string folder = side->path + "/run/" + name;
            fs::create_directory(utf8Path(folder));
            writeDatabaseFiles(folder + "/", image);
        }
    }

    // Runs the tool of both builds; expects the same outcome.
    void expectSameOnBoth(const std::string& tool, const std::vector<std::string>& arguments,
                          const std::vector<std::string>& written, const std::string& what) {
        const ToolRun onLinux = runTool({}, linux_.path + "/run", tool, arguments, written);
        const ToolRun underWine = runTool(windows_, wine_.path + "/run", tool, arguments, written);
        expectSameRun(onLinux, underWine, what);
        for (size_t i = 0; i < written.size(); ++i) {
            EXPECT_NE(onLinux.files[i], "(no file)") << what << ": " << written[i] << "\n"
                                                     << onLinux.errors;
        }
    }

    std::string windows_;
    TemporaryDirectory linux_;
    TemporaryDirectory wine_;
};

TEST_F(ToolsUnderWine, ImporterWritesTheLinuxBuildsDatabaseFiles) {
    const std::string source = KINFOLIO_SOURCE_DIR;
    struct Input {
        std::string path;
        std::string name;    // as the file is placed, and named on the command line
        std::string folder;  // the database folder written
    };
    std::vector<Input> inputs = {
        {source + "/sample/family.ged", "Généalogie.ged", "家谱"},
        {source + "/tests/gedcom/world_scripts.ged", "world.ged", "Généalogie"},
        {source + "/tests/gedcom/world_scripts_utf16le.ged", "utf16le.ged", "utf16le"},
        {source + "/tests/gedcom/world_scripts_utf16be.ged", "utf16be.ged", "utf16be"},
        {source + "/tests/gedcom/ansel_marks.ged", "ansel.ged", "ansel"},
        // Files of other programs, where installed (scripts/install-deps.sh test).
        {"/usr/share/doc/gramps/example/gedcom/sample.ged", "gramps.ged", "gramps"},
        {"/usr/share/doc/libgedcom-perl/examples/royal.ged", "royal.ged", "royal"},
    };
    for (const Input& input : inputs) {
        if (!fs::exists(input.path)) {
            ADD_FAILURE() << input.path << " is missing: scripts/install-deps.sh test installs it";
            continue;
        }
        place(input.path, input.name);
        std::vector<std::string> written;
        for (const std::string& name : databaseFiles) {
            written.push_back(input.folder + "/" + name);
        }
        expectSameOnBoth("kinfolio-import", {input.name, input.folder}, written, input.path);
        EXPECT_TRUE(fs::exists(utf8Path(wine_.path + "/run/" + input.folder + "/INDIV2.DAT")))
            << input.folder;
    }
    // Over a database already there; into a folder whose path is longer than MAX_PATH, made
    // with the folders above it.
    std::string deep;
    for (int level = 0; level < 12; ++level) {
        deep += "folder " + std::to_string(level) + " of a deep tree/";
    }
    ASSERT_GT(deep.size(), 260U);
    for (const auto& [arguments, folder] :
         {std::pair{std::vector<std::string>{"--replace", "world.ged", "家谱"},
                    std::string("家谱")},
          std::pair{std::vector<std::string>{"world.ged", deep + "db"}, deep + "db"}}) {
        std::vector<std::string> written;
        for (const std::string& name : databaseFiles) {
            written.push_back(folder + "/" + name);
        }
        expectSameOnBoth("kinfolio-import", arguments, written, "kinfolio-import into " + folder);
    }
}

TEST_F(ToolsUnderWine, ExportWorksheetsFindAndDumpGiveTheLinuxBuildsBytes) {
    const DatabaseImage sample = buildDatabaseImage(worksheet_fixtures::sampleFamily());
    DatabaseImage damaged = sample;
    damaged.individuals.resize(damaged.individuals.size() - 40);  // the last record cut short
    placeDatabase(sample, "sample");
    placeDatabase(damaged, "damaged");
    placeDatabase(buildDatabaseImage(generatedFamilyDatabase(32767)), "large");
    for (const std::string database : {"sample", "damaged", "large"}) {
        expectSameOnBoth("kinfolio-export", {database, database + ".ged"}, {database + ".ged"},
                         "kinfolio-export " + database);
        for (const std::string format : {"text", "utf8", "html"}) {
            const std::string output = database + "." + format;
            expectSameOnBoth("kinfolio-worksheets",
                             {database, "--all", "--notes", "--format", format, "-o", output},
                             {output}, "kinfolio-worksheets " + database + " " + format);
        }
        expectSameOnBoth("kinfolio-find", {database, "--partial", "e"}, {},
                         "kinfolio-find " + database);
        expectSameOnBoth("kinfolio-dump", {database}, {}, "kinfolio-dump " + database);
    }
}

// A database folder named in letters outside ASCII, and outputs named so too; a folder and an
// output whose paths are longer than MAX_PATH.
TEST_F(ToolsUnderWine, ReadersTakeFoldersAndOutputsNamedOutsideAsciiOrPastMaxPath) {
    const DatabaseImage sample = buildDatabaseImage(worksheet_fixtures::sampleFamily());
    std::string deep;
    for (int level = 0; level < 12; ++level) {
        deep += "folder " + std::to_string(level) + " of a deep tree/";
    }
    ASSERT_GT(deep.size(), 260U);
    for (const TemporaryDirectory* side : {&linux_, &wine_}) {
        fs::create_directories(utf8Path(side->path + "/run/" + deep));
    }
    for (const std::string& folder : std::vector<std::string>{"Généalogie", "家谱", deep + "db"}) {
        placeDatabase(sample, folder);
        const std::string output = folder + "-out";
        expectSameOnBoth("kinfolio-export", {folder, output + ".ged"}, {output + ".ged"},
                         "kinfolio-export " + folder);
        expectSameOnBoth("kinfolio-worksheets", {folder, "--all", "--notes", "-o", output + ".txt"},
                         {output + ".txt"}, "kinfolio-worksheets " + folder);
        expectSameOnBoth("kinfolio-find", {folder, "--partial", "e"}, {},
                         "kinfolio-find " + folder);
        expectSameOnBoth("kinfolio-dump", {folder}, {}, "kinfolio-dump " + folder);
        expectSameOnBoth("kinfolio-site", {folder, output}, {output + "/index.html"},
                         "kinfolio-site " + folder);
        // Without a console the program ends once it has found the database; a folder it did
        // not find would be named with what is missing.
        const ToolRun program = runTool(windows_, wine_.path + "/run", "kinfolio", {folder}, {});
        EXPECT_EQ(program.errors, "kinfolio: Kinfolio needs a console window; start it from one\n")
            << folder;
    }
}

TEST_F(ToolsUnderWine, PdfIsRefusedOnWindowsWithOneLine) {
    placeDatabase(buildDatabaseImage(worksheet_fixtures::sampleFamily()), "sample");
    const ToolRun run =
        runTool(windows_, wine_.path + "/run", "kinfolio-worksheets",
                {"sample", "--all", "--format", "pdf", "-o", "sample.pdf"}, {"sample.pdf"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.errors,
              "kinfolio-worksheets: PDF pages are made by the Linux build only; use --format "
              "text, utf8 or html\n");
    EXPECT_EQ(run.files[0], "(no file)");
}

}  // namespace
}  // namespace kinfolio
