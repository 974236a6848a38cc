// The batch program as a user runs it, on the imported sample family and on databases made by
// the project's writer; its PDF and HTML are judged by poppler, qpdf and the Nu HTML checker.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "base/code_page_437.h"
#include "base/print_stream_sheets.h"
#include "import/database_writer.h"
#include "report/batch_settings.h"
#include "report/printer_target.h"
#include "tests/support/generated_database.h"
#include "tests/support/pdf_tools.h"
#include "tests/support/test_database.h"
#include "tests/support/worksheet_fixtures.h"

namespace kinfolio {
namespace {

namespace fs = std::filesystem;
using namespace worksheet_fixtures;

// Runs kinfolio-worksheets with the arguments, each quoted for the shell.
ShellRun runWorksheets(const std::vector<std::string>& arguments) {
    std::string command = shellQuoted(std::string(KINFOLIO_BINARY_DIR) + "/kinfolio-worksheets");
    for (const std::string& argument : arguments) {
        command += " " + shellQuoted(argument);
    }
    // The empty input keeps a run from waiting for the keyboard. The result's output includes
    // standard error, where the tests below look for the messages.
    return runShellCommand(command + " </dev/null");
}

// The checker is a Java archive below the source folder, so the HTML test needs both this file and
// a java command.
std::string nuChecker() {
    return std::string(KINFOLIO_SOURCE_DIR) + "/.deps/vnu/node_modules/vnu-jar/build/dist/vnu.jar";
}

// The sample database is written once for a suite and shared by its tests, which therefore must
// not change it. What a test writes goes into output_, which is new for each test.
class WorksheetsProgram : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        family = new FamilyDatabase(sampleFamily());
        database = new TestDatabase(*family);
    }
    // WorksheetsRefusal inherits both suite functions and these same static pointers. Each suite
    // builds its own database and leaves the pointers null, so nothing of one suite is carried
    // into the next.
    static void TearDownTestSuite() {
        delete database;
        delete family;
        database = nullptr;
        family = nullptr;
    }

    // The RINs of the sample that are not deleted, as the program accepts them.
    static std::vector<int32_t> acceptedSampleRins() {
        std::vector<int32_t> rins;
        for (size_t i = 0; i < family->people.size(); ++i) {
            // A record of sex 'D' is a deleted one. It still takes up its number, as RINs count
            // records from 1: people[0] is RIN 1, and the RINs after a deleted record do not move
            // up.
            if (family->people[i].sex != 'D') {
                rins.push_back(static_cast<int32_t>(i + 1));
            }
        }
        return rins;
    }

    // The folder as a user types it. databaseDir is the form to which the tests join a file name
    // directly.
    static std::string dir() { return database->directory.path; }

    static FamilyDatabase* family;
    static TestDatabase* database;
    // Starts empty, which lets tests count the files in it to find leftovers.
    TemporaryDirectory output_;
};

FamilyDatabase* WorksheetsProgram::family = nullptr;
TestDatabase* WorksheetsProgram::database = nullptr;

TEST_F(WorksheetsProgram, TextIsTheProgramsFileOutputForEveryRinInOneFileOrOneEach) {
    const std::vector<int32_t> rins = acceptedSampleRins();
    // Without a deleted record in the sample, the run with --all could not show that such records
    // are left out.
    ASSERT_LT(rins.size(), family->people.size()) << "the sample holds a deleted record";
    std::string all;
    for (int32_t rin : rins) {
        // The expected file is the single worksheets joined with nothing between them. The last
        // argument asks for notes, matching --notes here and its absence in the split run below.
        all += worksheetFile(database->databaseDir, rin, true);
    }
    const ShellRun run = runWorksheets({dir(), "--all", "--notes", "-o", output_.file("all.txt")});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "");
    // Compared inside EXPECT_TRUE, so that a failure does not print both files in full.
    EXPECT_TRUE(readFileBytes(output_.file("all.txt")) == all);

    // The list is out of order and mixes a number with a range, and the folder "each" does not
    // exist yet, so the program has to make it.
    const ShellRun split =
        runWorksheets({dir(), "--rin", "3,1-2", "--split", output_.file("each")});
    ASSERT_EQ(split.status, 0) << split.output;
    for (int32_t rin : {1, 2, 3}) {
        EXPECT_EQ(readFileBytes(output_.file("each/" + std::to_string(rin) + ".txt")),
                  worksheetFile(database->databaseDir, rin, false))
            << rin;
    }
    // Exactly the three worksheets: a staged file left behind would be counted too.
    EXPECT_EQ(std::distance(fs::directory_iterator(output_.file("each")), {}), 3);
}

TEST_F(WorksheetsProgram, Utf8IsTheSameLinesForReadingOnLinux) {
    const ShellRun run = runWorksheets(
        {dir(), "--rin", "1", "--notes", "--format", "utf8", "-o", output_.file("one.txt")});
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string text = readFileBytes(output_.file("one.txt"));
    std::string expected;
    // The expectation is built from the code page 437 file: split into lines, each converted, then
    // ended with a bare LF.
    for (const std::string& line : linesOf(worksheetFile(database->databaseDir, 1, true))) {
        expected += cp437ToUtf8(line) + "\n";
    }
    EXPECT_EQ(text, expected);
    // Spelled out in the source, since a fault in cp437ToUtf8 could otherwise be on both sides of
    // the comparison above and go unseen.
    EXPECT_NE(text.find(" at Tübingen, Tübingen, Württemberg, Germany\n"), std::string::npos);
}

// Each worksheet begins a new sheet: the document is the rendering of the printer streams of one
// run, in normal or compressed print.
TEST_F(WorksheetsProgram, PdfIsThePrintedPagesOfEachWorksheet) {
    for (const bool compressed : {false, true}) {
        SCOPED_TRACE(compressed ? "compressed print" : "normal print");
        // One control goes through the three worksheets, as in a run of the program, and a new one
        // is made for each print mode because each mode is a run of its own. The RINs have to be
        // in the order of the --rin list.
        PrinterControl control;
        std::string stream;
        for (int32_t rin : {1, 6, 7}) {
            stream += worksheetPrint(database->databaseDir, rin, true, compressed, control);
        }
        std::vector<std::string> arguments = {dir(),      "--rin", "1,6,7", "--notes",
                                              "--format", "pdf",   "-o",    output_.file("w.pdf")};
        if (compressed) {
            arguments.push_back("--compressed");
        }
        const ShellRun run = runWorksheets(arguments);
        ASSERT_EQ(run.status, 0) << run.output;
        expectPrintedPages(output_.file("w.pdf"), stream, compressed);
    }
}

// The lines of each sheet the printer prints from the stream, in UTF-8, as pdfPageLines reads
// the pages: the empty lines at the top of the sheet left off. Unlike printedSheets, a sheet
// also ends where its lines run out (a worksheet longer than the printer's page count).
std::vector<std::vector<std::string>> sheetsOfStream(const std::string& stream) {
    std::vector<std::vector<std::string>> sheets;
    for (const std::vector<PrintedRun>& sheet : printStreamSheets(stream)) {
        std::vector<std::string> lines = sheetLines(sheet);
        lines.erase(lines.begin(),
                    std::find_if(lines.begin(), lines.end(),
                                 [](const std::string& line) { return !line.empty(); }));
        for (std::string& line : lines) {
            line = cp437ToUtf8(line);
        }
        sheets.push_back(std::move(lines));
    }
    return sheets;
}

// Every worksheet of the sample and of a generated family of some hundred people, many more
// pages than are compressed together: each page reads as its sheet of the printer streams of the
// run, in page order.
TEST_F(WorksheetsProgram, PdfOfEveryWorksheetReadsAsTheSheetsOfTheStreamPageByPage) {
    const TestDatabase generated(generatedFamilyDatabase(300));
    for (const TestDatabase* source : {static_cast<const TestDatabase*>(database), &generated}) {
        BatchSettings settings;
        settings.database = source->databaseDir;
        settings.counts = readDatabaseCounts(settings.database);
        const std::vector<int32_t> rins = acceptedRins(settings);
        for (const bool compressed : {false, true}) {
            SCOPED_TRACE(std::to_string(rins.size()) + " worksheets, " +
                         (compressed ? "compressed print" : "normal print"));
            PrinterControl control;
            std::string stream;
            for (const int32_t rin : rins) {
                stream += worksheetPrint(source->databaseDir, rin, true, compressed, control);
            }
            std::vector<std::string> arguments = {
                source->directory.path, "--all", "--notes", "--format", "pdf", "-o",
                output_.file("a.pdf")};
            if (compressed) {
                arguments.push_back("--compressed");
            }
            const ShellRun run = runWorksheets(arguments);
            ASSERT_EQ(run.status, 0) << run.output;
            const std::string pdf = output_.file("a.pdf");
            const PdfCheck check = checkPdf(pdf);
            EXPECT_TRUE(check.passed) << check.report;
            if (compressed) {
                EXPECT_EQ(wordsOf(pdfPageLines(pdf, 72 / 17.1, 5)),
                          wordsOf(sheetsOfStream(stream)));
            } else {
                EXPECT_EQ(pdfPageLines(pdf, 7.2, 3), sheetsOfStream(stream));
            }
            EXPECT_TRUE(
                std::regex_search(pdfFonts(pdf), std::regex("DejaVuSansMono .* yes yes yes ")));
        }
    }
}

TEST_F(WorksheetsProgram, HtmlPassesTheNuCheckerWithASectionForEachWorksheet) {
    FamilyDatabase odd = smithFamily(smithRin);
    // The name already holds something that looks like an entity. It has to be shown as typed, so
    // its & is escaped again: &amp; becomes &amp;amp; in the heading expected below.
    odd.people[smithRin - 1].given1 = "John <b>&amp;";
    odd.people[smithRin - 1].notes = "Line one <i>\x01two\x01\x01\x03 & more";
    const TestDatabase oddDatabase(odd);
    const ShellRun run =
        runWorksheets({oddDatabase.directory.path, "--rin", "1," + std::to_string(smithRin),
                       "--notes", "--format", "html", "-o", output_.file("w.html")});
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string html = readFileBytes(output_.file("w.html"));
    EXPECT_NE(html.find("<h2>Worksheet for John &lt;b&gt;&amp;amp; Henry SMITH</h2>"),
              std::string::npos)
        << html;
    EXPECT_NE(html.find("Line one &lt;i&gt;"), std::string::npos);
    // The three bytes are the UTF-8 form of U+2665, the heart that code page 437 shows for byte 3.
    // As a raw control character it would not be valid in HTML.
    EXPECT_NE(html.find("\xe2\x99\xa5 &amp; more"), std::string::npos) << "byte 3 as its glyph";
    // Matches a section directly followed by its heading; two are expected, one for each RIN asked
    // for.
    const std::regex section("<section>\n<h2>");
    EXPECT_EQ(std::distance(std::sregex_iterator(html.begin(), html.end(), section),
                            std::sregex_iterator()),
              2);

    // With --errors-only the checker leaves out its warnings, so any output at all is an error in
    // the page.
    const ShellRun check = runShellCommand("java -jar " + shellQuoted(nuChecker()) +
                                           " --errors-only " + shellQuoted(output_.file("w.html")));
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_EQ(check.output, "");
}

// One refused command line. message is a part of the expected output, not the whole of it. "OUT"
// stands for a path because the cases are built before any test has its output folder.
struct Refusal {
    const char* what;
    std::vector<std::string> arguments;  // after DIR; "OUT" is the output file
    int status;
    const char* message;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure;
// without it, it would print the bytes of the struct.
void PrintTo(const Refusal& refusal, std::ostream* os) {
    *os << refusal.what;
}

class WorksheetsRefusal : public WorksheetsProgram,
                          public ::testing::WithParamInterface<Refusal> {};

// A refused run says why on standard error and leaves the output file as it was, with nothing
// beside it.
TEST_P(WorksheetsRefusal, SaysWhyAndWritesNothing) {
    const Refusal& refusal = GetParam();
    // The earlier content shows whether a refused run touched the file: one that was emptied or
    // replaced would no longer read "before".
    writeFileBytes(output_.file("out.txt"), "before");
    std::vector<std::string> arguments = {dir()};
    for (const std::string& argument : refusal.arguments) {
        arguments.push_back(argument == "OUT" ? output_.file("out.txt") : argument);
    }
    const ShellRun run = runWorksheets(arguments);
    EXPECT_EQ(run.status, refusal.status) << run.output;
    EXPECT_NE(run.output.find(refusal.message), std::string::npos) << run.output;
    EXPECT_EQ(readFileBytes(output_.file("out.txt")), "before");
    // out.txt is the one entry allowed, so a staged file left beside it fails the test.
    EXPECT_EQ(std::distance(fs::directory_iterator(output_.path), {}), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, WorksheetsRefusal,
    ::testing::Values(
        Refusal{"no selection", {"-o", "OUT"}, 2, "give either --all or --rin"},
        Refusal{"bad list", {"--rin", "3-1", "-o", "OUT"}, 2, "a RIN list is numbers"},
        Refusal{"too long a list",
                {"--rin", "1-1000000", "--rin", "1-48576,1-1000000", "-o", "OUT"},
                2,
                "the RIN lists name more than 1048576 RINs"},
        Refusal{"bad format", {"--all", "--format", "rtf", "-o", "OUT"}, 2, "unknown format rtf"},
        Refusal{"two outputs", {"--all", "-o", "OUT", "--split", "x"}, 2, "either -o FILE"},
        Refusal{"out of range",
                {"--rin", "1,49", "-o", "OUT"},
                1,
                "RIN 49 is out of range, the database holds RINs 1 to 48"},
        Refusal{"deleted", {"--rin", "1-48", "-o", "OUT"}, 1, "is a deleted record"},
        Refusal{"missing folder",
                {"--all", "-o", "/nonexistent/out.txt"},
                4,
                "/nonexistent/out.txt: cannot be written"}),
    [](const ::testing::TestParamInfo<Refusal>& param) {
        std::string name = param.param.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST_F(WorksheetsProgram, DatabaseFilesAreNeverTheOutput) {
    const ShellRun run =
        runWorksheets({dir(), "--all", "-o", database->databaseDir + "INDIV2.DAT"});
    EXPECT_EQ(run.status, 4) << run.output;
    // The four database files and nothing else: the refusal came before a staged file was left in
    // the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir()), {}), 4);
    // The files are checked to be unchanged when the suite ends.
}

// "-o -" is the standard output: the same bytes as a file, and nothing else on it.
TEST_F(WorksheetsProgram, DashIsTheStandardOutput) {
    const ShellRun file = runWorksheets({dir(), "--rin", "1,6", "-o", output_.file("w.txt")});
    ASSERT_EQ(file.status, 0) << file.output;
    const ShellRun out = runShellCommand(
        shellQuoted(std::string(KINFOLIO_BINARY_DIR) + "/kinfolio-worksheets") + " " +
        shellQuoted(dir()) + " --rin 1,6 -o - </dev/null 2>" + shellQuoted(output_.file("err")));
    EXPECT_EQ(out.status, 0);
    EXPECT_TRUE(out.output == readFileBytes(output_.file("w.txt")));
    EXPECT_EQ(readFileBytes(output_.file("err")), "");
    EXPECT_FALSE(fs::exists(fs::path(dir()) / "-"));
    EXPECT_EQ(std::distance(fs::directory_iterator(output_.path), {}), 2);
}

// A damaged record keeps some worksheets from being made: each of their RINs gets one line on
// standard error, the others are written as always, in every form and output, and the status
// is 1. A file of which no worksheet could be made is not made.
TEST(WorksheetsDatabase, DamagedRecordsLeaveOutTheirWorksheetsAndTheRestIsWritten) {
    FamilyDatabase families;
    families.people = {testPerson("Angus", "Drummond"), testPerson("Margaret", "Reid", 'F'),
                       testPerson("Robert", "Drummond"), testPerson("Janet", "Kerr", 'F'),
                       testPerson("Hamish", "Drummond")};
    families.families = {family(1, 2, {3}), family(5, 4, {})};
    DatabaseImage image = buildDatabaseImage(families);
    MarriageRecord damaged = imageMarriage(image, 1);
    damaged.wife = -32768;  // no individual can have this RIN
    storeMarriage(image, 1, damaged);
    const TestDatabase database(image);
    const std::string dir = database.directory.path;
    const std::vector<int32_t> sound = {2, 4, 5};  // the wife's worksheet names her husband alone
    std::string expected;
    for (int32_t rin : sound) {
        expected += worksheetFile(database.databaseDir, rin, false);
    }
    const TemporaryDirectory output;
    const ShellRun all = runWorksheets({dir, "--all", "-o", output.file("all.txt")});
    EXPECT_EQ(all.status, 1) << all.output;
    const std::string leftOut =
        "is left out: the database is damaged (error 63, bad record number)";
    EXPECT_EQ(all.output, "kinfolio-worksheets: RIN 1 " + leftOut +
                              "\nkinfolio-worksheets: RIN 3 " + leftOut + "\n");
    EXPECT_TRUE(readFileBytes(output.file("all.txt")) == expected);

    const ShellRun listed =
        runWorksheets({dir, "--rin", "5,1,4", "--format", "pdf", "-o", output.file("some.pdf")});
    EXPECT_EQ(listed.status, 1) << listed.output;
    // (The sanitizers of a test build may add a report of their own after the line.)
    EXPECT_EQ(listed.output.rfind("kinfolio-worksheets: RIN 1 " + leftOut + "\n", 0), 0u)
        << listed.output;
    EXPECT_TRUE(fs::exists(output.file("some.pdf")));

    const ShellRun split = runWorksheets({dir, "--rin", "2-5", "--split", output.file("each")});
    EXPECT_EQ(split.status, 1) << split.output;
    EXPECT_EQ(split.output, "kinfolio-worksheets: RIN 3 " + leftOut + "\n");
    EXPECT_FALSE(fs::exists(output.file("each/3.txt")));
    EXPECT_EQ(readFileBytes(output.file("each/2.txt")),
              worksheetFile(database.databaseDir, 2, false));
    EXPECT_EQ(readFileBytes(output.file("each/4.txt")),
              worksheetFile(database.databaseDir, 4, false));
    EXPECT_EQ(readFileBytes(output.file("each/5.txt")),
              worksheetFile(database.databaseDir, 5, false));

    const ShellRun none = runWorksheets({dir, "--rin", "1", "-o", output.file("none.txt")});
    EXPECT_EQ(none.status, 1) << none.output;
    EXPECT_FALSE(fs::exists(output.file("none.txt")));
}

TEST(WorksheetsDatabase, MissingOrDamagedDatabaseGetsAClearMessage) {
    const TemporaryDirectory output;
    // The new, empty folder serves as the database, so the first file looked for is missing.
    const ShellRun none = runWorksheets({output.path, "--all", "-o", output.file("out.txt")});
    EXPECT_EQ(none.status, 3) << none.output;
    EXPECT_NE(none.output.find("no database here"), std::string::npos) << none.output;

    TestDatabase damaged(smithFamily(smithRin));
    damaged.removeFile("MARR2.DAT");
    // Two bytes are too short for this file, so it can be opened but not accepted. That leads to
    // the message about damage and not to the one about a missing file.
    writeFileBytes(damaged.databaseDir + "MARR2.DAT", "12");
    const ShellRun cut =
        runWorksheets({damaged.directory.path, "--all", "-o", output.file("out.txt")});
    EXPECT_EQ(cut.status, 3) << cut.output;
    EXPECT_NE(cut.output.find("the database is damaged"), std::string::npos) << cut.output;
    // Both runs named this file, so its absence shows that neither of them left any output.
    EXPECT_FALSE(fs::exists(output.file("out.txt")));
}

}  // namespace
}  // namespace kinfolio
