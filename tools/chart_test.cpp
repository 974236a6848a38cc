// kinfolio-chart as a user runs it, on the sample family and on a generated database of 2,000
// people: its exit statuses and messages, and its charts judged by programs nobody here wrote.
// Gramps reads the GEDCOM export of the same database and writes its own Ahnentafel and
// descendant reports, which must hold the same people at the same numbers and generations;
// poppler and qpdf read the PDF, xmllint and rsvg-convert the SVG.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/gedcom_judges.h"
#include "tests/support/generated_database.h"
#include "tests/support/pdf_tools.h"
#include "tests/support/test_database.h"
#include "tests/support/worksheet_fixtures.h"

namespace kinfolio {
namespace {

using namespace worksheet_fixtures;

// Each argument is quoted on its own, so a path with blanks reaches the tool as one word. Standard
// input is /dev/null, so a tool that tried to read would meet the end of input at once instead of
// waiting on the terminal.
ShellRun runTool(const std::string& tool, const std::vector<std::string>& arguments) {
    std::string command = shellQuoted(std::string(KINFOLIO_BINARY_DIR) + "/" + tool);
    for (const std::string& argument : arguments) {
        command += " " + shellQuoted(argument);
    }
    return runShellCommand(command + " </dev/null");
}

ShellRun runChart(const std::vector<std::string>& arguments) {
    return runTool("kinfolio-chart", arguments);
}

// Ahnentafel number to RIN; a reference "see m" stands for the person at m.
struct AncestorNumbers {
    // Holds every numbered line, those with a reference included, so a key of `see` is also a key
    // here.
    std::map<uint64_t, int32_t> rins;
    std::map<uint64_t, uint64_t> see;
};

// The numbered people of a UTF-8 pedigree chart: "┌── 8 Name (RIN 12), see 4".
AncestorNumbers chartAncestors(const std::string& text) {
    // The lazy start skips the branch drawing up to the first digit. Group 1 is the number, 2 the
    // RIN, 4 the target of a reference. The greedy middle takes the last "(RIN n)" of the line, so
    // brackets within a name do no harm.
    static const std::regex named(R"(^[^0-9]*?([0-9]+) .*\(RIN ([0-9]+)\)(, see ([0-9]+))?)");
    AncestorNumbers numbers;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        // The heading is passed over by its words, because one holding a digit and a RIN would
        // otherwise count as a person.
        if (line.starts_with("Pedigree chart") || !std::regex_search(line, match, named)) {
            continue;
        }
        const uint64_t number = std::stoull(match[1]);
        numbers.rins[number] = std::stoi(match[2]);
        if (match[4].matched) {
            numbers.see[number] = std::stoull(match[4]);
        }
    }
    return numbers;
}

// The person a chart puts at a number, following references: the ancestors of a person written
// as "see m" are those of m.
int32_t chartRinAt(const AncestorNumbers& chart, uint64_t number) {
    // A number written in the chart wins. Otherwise the path back towards person 1 is searched for
    // a reference. Returns 0, which is no person's RIN, when nobody stands there.
    if (const auto found = chart.rins.find(number); found != chart.rins.end()) {
        return found->second;
    }
    // Halving an Ahnentafel number gives the child of that person, so shift 1 is the child, shift
    // 2 the grandchild, and so on down to number 1. The nearest one must be tried first.
    for (unsigned shift = 1; (number >> shift) != 0; ++shift) {
        const uint64_t above = number >> shift;
        if (const auto reference = chart.see.find(above); reference != chart.see.end()) {
            // The low bits are the steps from the referring person up to the number wanted. With
            // "12 ..., see 10", number 25 gives above 12 and low 1, so the search goes on at (10
            // << 1) | 1 = 21, which may itself lie behind another reference.
            const uint64_t low = number & ((uint64_t{1} << shift) - 1);
            return chartRinAt(chart, (reference->second << shift) | low);
        }
        // This person is written out without a reference, so the ancestor missing above them is
        // unknown to the chart. It must come after the look at `see`, since referring people are
        // in `rins` too.
        if (chart.rins.contains(above)) {
            return 0;
        }
    }
    return 0;
}

// "12.  Name (I0012). ..." of Gramps' Ahnentafel report.
std::map<uint64_t, int32_t> grampsAncestors(const std::string& text) {
    // The lazy middle stops at the first "(I...)" of the line, so the ids of other people named
    // later in the same entry are not taken.
    static const std::regex numbered(R"(^([0-9]+)\.\s+.*?\(I([0-9]+)\))");
    std::map<uint64_t, int32_t> numbers;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_search(line, match, numbered)) {
            // std::stoi drops the padding, so I0012 becomes 12 and compares directly with a RIN.
            numbers[std::stoull(match[1])] = std::stoi(match[2]);
        }
    }
    return numbers;
}

// The RINs of each generation of a UTF-8 descendant chart, the descendants of a person written as
// "see 1.2" being those of 1.2, as a report that walks every line again shows them.
std::map<int, std::multiset<int32_t>> chartGenerations(const std::string& text, int generations) {
    // Only blanks may stand before the number. Group 1 is the dotted number, 2 the RIN, 4 the
    // number referred to.
    static const std::regex numbered(R"(^ *([0-9][0-9.]*) .*\(RIN ([0-9]+)\)(, see ([0-9.]+))?)");
    // An empty `see` means the person's own children are listed below them. Children are kept as
    // dotted numbers, the keys of `entries`.
    struct Entry {
        int32_t rin = 0;
        std::string see;
        std::vector<std::string> children;
    };
    std::map<std::string, Entry> entries;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (!std::regex_search(line, match, numbered)) {
            continue;
        }
        const std::string number = match[1];
        // This replaces the whole entry with an empty list of children, so it relies on a parent's
        // line coming before those of the children, as in a chart read from the top.
        entries[number] = {std::stoi(match[2]), match[4].matched ? match[4].str() : "", {}};
        const size_t dot = number.rfind('.');
        // The parent's number is what stands before the last dot: 1.2.3 belongs to 1.2. The
        // starting person, 1, has no dot and no parent.
        if (dot != std::string::npos) {
            entries[number.substr(0, dot)].children.push_back(number);
        }
    }
    std::map<int, std::multiset<int32_t>> byGeneration;
    // The lambda gets itself as an argument because it cannot name itself. The person is counted
    // under their own number, but the walk goes on through the children of the one referred to, so
    // a branch drawn once is counted each time it is reached.
    const auto visit = [&](const auto& self, const std::string& number, int generation) -> void {
        // operator[] may add an entry during the walk. References into a std::map stay valid when
        // that happens, which this one and the list being looped over depend on.
        const Entry& entry = entries[number];
        byGeneration[generation].insert(entry.rin);
        const std::string& source = entry.see.empty() ? number : entry.see;
        // The limit is needed even though the chart has its own: a reference from generation 4 to
        // someone in generation 2 would otherwise lead deeper than the report goes.
        if (generation < generations) {
            for (const std::string& child : entries[source].children) {
                self(self, child, generation + 1);
            }
        }
    };
    // A chart with no readable lines gives a single RIN 0 in generation 1, which cannot equal a
    // real report.
    visit(visit, "1", 1);
    return byGeneration;
}

// "3. Name (I0012) ..." of Gramps' descendant report in simple numbering: the generation.
std::map<int, std::multiset<int32_t>> grampsGenerations(const std::string& text) {
    // Lines that do not begin with a number and a dot are skipped. A multiset keeps a person
    // reached by two lines of descent twice, so the counts are compared as well as the names.
    static const std::regex numbered(R"(^\s*([0-9]+)\.\s.*?\(I([0-9]+)\))");
    std::map<int, std::multiset<int32_t>> byGeneration;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_search(line, match, numbered)) {
            byGeneration[std::stoi(match[1])].insert(std::stoi(match[2]));
        }
    }
    return byGeneration;
}

// Pads to at least four digits: 12 gives I0012 and 12345 gives I12345. The test on the length
// keeps the unsigned subtraction from wrapping for longer numbers.
std::string grampsId(int32_t rin) {
    std::string digits = std::to_string(rin);
    return "I" + std::string(digits.size() < 4 ? 4 - digits.size() : 0, '0') + digits;
}

// Builds both databases once for a whole suite and shares them through static pointers. The suites
// derived from it inherit this and build their own pair in turn. Tests must leave the databases
// unchanged, since later ones read the same folders.
class ChartProgram : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        sample = new TestDatabase(sampleFamily());
        generated = new TestDatabase(generatedFamilyDatabase(2000, false));
    }
    static void TearDownTestSuite() {
        delete sample;
        delete generated;
        // Cleared because the next suite on this fixture uses the same pointers.
        sample = nullptr;
        generated = nullptr;
    }

    // The accepted RINs of a database, as kinfolio-find would list them: not deleted.
    static std::vector<int32_t> acceptedRins(const TestDatabase& database) {
        std::vector<int32_t> rins;
        // The end is found from the size of the image, not from a count. RIN n starts at n times
        // the record length, the first slot not being a person, so the loop stops at the first RIN
        // whose record would not fit whole.
        for (int32_t rin = 1;; ++rin) {
            const IndividualRecord record = imageIndividual(database.image, rin);
            if (static_cast<size_t>(rin) * individualRecordLength + individualRecordLength >
                database.image.individuals.size()) {
                break;
            }
            // A deleted person keeps the record and its RIN and is marked by 'D' in the sex field,
            // so gaps in the list are normal.
            if (record.sex != 'D') {
                rins.push_back(rin);
            }
        }
        return rins;
    }

    // Both charts of each RIN set against Gramps' reports of the export.
    static void expectGrampsAgrees(const TestDatabase& database, const std::vector<int32_t>& rins,
                                   int ancestorGenerations, int descendantGenerations) {
        // Holds the export and the chart file until the function returns. A failed ASSERT below
        // leaves only this function, not the test that called it.
        const TemporaryDirectory work;
        const std::string gedcom = work.file("export.ged");
        const ShellRun exported = runTool("kinfolio-export", {database.directory.path, gedcom});
        ASSERT_EQ(exported.status, 0) << exported.output;
        std::vector<std::string> options;
        for (int32_t rin : rins) {
            // The ids are switched on because both parsers look for them, and the very long lines
            // keep an entry from wrapping between its number and its id, as the parsers read line
            // by line.
            const std::string common =
                ",pid=" + grampsId(rin) + ",inc_id=1,living_people=99,linechars=10000";
            options.push_back("name=ancestor_report" + common +
                              ",maxgen=" + std::to_string(ancestorGenerations));
            // Duplicates are asked for so that Gramps repeats a branch wherever it occurs, as
            // chartGenerations does when it follows references.
            options.push_back("name=descend_report" + common + ",numbering=Simple,dups=True" +
                              ",gen=" + std::to_string(descendantGenerations));
        }
        // One call makes all the reports, in the order of the options: for rins[i] the ancestors
        // are text 2 * i and the descendants text 2 * i + 1.
        const GrampsReports reports = grampsTextReports(gedcom, options);
        ASSERT_EQ(reports.failure, "");
        // The indexing below relies on one text for each option.
        ASSERT_EQ(reports.texts.size(), options.size());
        for (size_t i = 0; i < rins.size(); ++i) {
            const std::string rin = std::to_string(rins[i]);
            // Both charts of every person go to this one name, so each must be read before the
            // next run writes it.
            const std::string chartFile = work.file("chart.txt");
            const ShellRun ancestors =
                runChart({database.directory.path, rin, "--ancestors", "--format", "utf8",
                          "--generations", std::to_string(ancestorGenerations), "-o", chartFile});
            ASSERT_EQ(ancestors.status, 0) << ancestors.output;
            const AncestorNumbers chart = chartAncestors(readFileBytes(chartFile));
            const std::map<uint64_t, int32_t> gramps = grampsAncestors(reports.texts[2 * i]);
            // An empty result would let the next loop pass without comparing anything.
            ASSERT_FALSE(gramps.empty()) << "RIN " << rin << ":\n" << reports.log;
            // Each person of Gramps is looked up through the references, because Gramps may write
            // out a line that the chart only refers to. The second loop goes the other way and
            // finds numbers that only the chart has.
            for (const auto& [number, grampsRin] : gramps) {
                EXPECT_EQ(chartRinAt(chart, number), grampsRin)
                    << "RIN " << rin << ", Ahnentafel number " << number;
            }
            for (const auto& [number, chartRin] : chart.rins) {
                EXPECT_TRUE(gramps.contains(number))
                    << "RIN " << rin << ": Gramps has nobody at " << number;
            }

            const ShellRun descendants =
                runChart({database.directory.path, rin, "--descendants", "--format", "utf8",
                          "--generations", std::to_string(descendantGenerations), "-o", chartFile});
            ASSERT_EQ(descendants.status, 0) << descendants.output;
            // Equal only if every generation holds the same RINs, each the same number of times.
            EXPECT_EQ(chartGenerations(readFileBytes(chartFile), descendantGenerations),
                      grampsGenerations(reports.texts[2 * i + 1]))
                << "RIN " << rin;
        }
    }

    // Owned by the fixture, and valid only between SetUpTestSuite and TearDownTestSuite.
    static TestDatabase* sample;
    static TestDatabase* generated;
};

TestDatabase* ChartProgram::sample = nullptr;
TestDatabase* ChartProgram::generated = nullptr;

TEST_F(ChartProgram, GrampsFindsTheSameAncestorsAndDescendantsInTheSample) {
    // Ten is the most that --generations accepts, so everyone in the sample is compared at full
    // depth.
    expectGrampsAgrees(*sample, acceptedRins(*sample), 10, 10);
}

TEST_F(ChartProgram, GrampsFindsTheSameAncestorsAndDescendantsInAGeneratedDatabase) {
    // Twenty people across the database, from its first generations to its last.
    const std::vector<int32_t> accepted = acceptedRins(*generated);
    // Multiplying before dividing spreads the picks evenly and includes both ends: of 1,991
    // people, i = 0 takes index 0, i = 1 takes 1990 / 19 = 104 and i = 19 takes 1990. The list
    // must not be empty, or the size less one would wrap.
    std::vector<int32_t> rins;
    for (size_t i = 0; i < 20; ++i) {
        rins.push_back(accepted[i * (accepted.size() - 1) / 19]);
    }
    expectGrampsAgrees(*generated, rins, 7, 5);
}

// `what` becomes part of the test's name, so it must be unique and made of letters, digits and
// underscores. `message` need only be a part of the output.
struct Refusal {
    const char* what;
    std::vector<std::string> arguments;  // after the database folder
    int status;
    std::string message;
};

class ChartRefusals : public ChartProgram, public ::testing::WithParamInterface<Refusal> {};

TEST_P(ChartRefusals, EndWithTheirStatusAndMessageAndWriteNothing) {
    const Refusal& refusal = GetParam();
    const TemporaryDirectory out;
    std::vector<std::string> arguments = {sample->directory.path};
    arguments.insert(arguments.end(), refusal.arguments.begin(), refusal.arguments.end());
    // The output file is named in every case, in a fresh folder, so a file found there afterwards
    // can only come from the refused run.
    arguments.insert(arguments.end(), {"-o", out.file("chart.txt")});
    const ShellRun run = runChart(arguments);
    EXPECT_EQ(run.status, refusal.status) << run.output;
    EXPECT_NE(run.output.find(refusal.message), std::string::npos) << run.output;
    EXPECT_FALSE(std::filesystem::exists(out.file("chart.txt")));
}

// Status 1 goes with a RIN the database cannot supply, 2 with a faulty command line. RIN 48 is in
// range but deleted and 49 is the first beyond the range, so the two cases tell the checks apart.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChartRefusals,
    ::testing::Values(
        Refusal{"out_of_range", {"49", "--ancestors"}, 1, "RINs must be between 1 and 48."},
        Refusal{"zero", {"0", "--descendants"}, 1, "RINs must be between 1 and 48."},
        Refusal{"deleted", {"48", "--ancestors"}, 1, "RIN 48: Individual record is deleted."},
        Refusal{"no_kind", {"1"}, 2, "give either --ancestors or --descendants"},
        Refusal{"both_kinds", {"1", "--ancestors", "--descendants"}, 2, "give either"},
        Refusal{"too_many_generations",
                {"1", "--ancestors", "--generations", "11"},
                2,
                "--generations takes a number from 1 to 10: 11"},
        Refusal{"unknown_format", {"1", "--ancestors", "--format", "png"}, 2, "unknown format png"},
        Refusal{"unknown_paper", {"1", "--ancestors", "--paper", "legal"}, 2, "unknown paper"},
        Refusal{"rin_not_a_number", {"x1", "--ancestors"}, 2, "a RIN is a number: x1"}),
    [](const ::testing::TestParamInfo<Refusal>& param) { return std::string(param.param.what); });

TEST_F(ChartProgram, AMissingDatabaseOrAnOutputOfTheDatabaseWritesNothing) {
    const TemporaryDirectory empty;
    const ShellRun missing = runChart({empty.path, "1", "--ancestors"});
    EXPECT_EQ(missing.status, 2) << missing.output;
    EXPECT_NE(missing.output.find("is missing; nothing written"), std::string::npos)
        << missing.output;

    // The output is aimed at the database the chart is read from, which the other tests of the
    // suite still need.
    const ShellRun intoDatabase = runChart({sample->directory.path, "1", "--descendants", "-o",
                                            sample->directory.path + "/indiv2.dat"});
    EXPECT_EQ(intoDatabase.status, 2) << intoDatabase.output;
    EXPECT_NE(intoDatabase.output.find("is a file of the database; nothing written"),
              std::string::npos)
        << intoDatabase.output;
}

// The names and dates of a text chart: what follows the number up to " (RIN", and the date of
// each "b." and "d." line, up to " at ".
std::vector<std::string> namesAndDates(const std::string& text) {
    // Digits with dots are accepted as the number, so this serves both the pedigree's 12 and the
    // descendants' 1.2.3.
    static const std::regex name(R"(^[^0-9]*?[0-9.]+ (.*) \(RIN [0-9]+\))");
    // Takes "m." lines as well. std::regex works on bytes here, so the box line in the brackets
    // stands for its separate UTF-8 bytes, the last of which is enough to match before the letter.
    // From "b. 3 May 1850 at York" it takes " 3 May 1850", whose leading blank oneBlank removes
    // later.
    static const std::regex date(R"((?:^|[ │|])[bdm]\.(.*?)(?: at |$))");
    std::vector<std::string> found;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (line.starts_with("Pedigree chart") || line.starts_with("Descendants of")) {
            continue;
        }
        if (std::regex_search(line, match, name)) {
            found.push_back(match[1]);
        } else if (std::regex_search(line, match, date)) {
            found.push_back(match[1]);
        }
    }
    return found;
}

// Runs of blanks as one blank, none at the ends.
std::string oneBlank(const std::string& text) {
    std::string out;
    for (char c : text) {
        // The form feed counts as a blank because pdftotext ends each page with one.
        const bool blank = c == ' ' || c == '\n' || c == '\t' || c == '\f';
        // Testing for an empty result drops blanks at the start. At most one can remain at the
        // end, which the loop below removes.
        if (blank && (out.empty() || out.back() == ' ')) {
            continue;
        }
        out += blank ? ' ' : c;
    }
    while (!out.empty() && out.back() == ' ') {
        out.pop_back();
    }
    return out;
}

// Order and repeats are lost on purpose: the caller only asks whether a word occurs.
std::set<std::string> wordsIn(const std::string& text) {
    std::set<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;) {
        words.insert(word);
    }
    return words;
}

// The numbers are strings because they go straight onto the command line.
struct Drawn {
    const char* what;
    std::string rin;
    std::string kind;
    std::string generations;
    std::string paper;
    std::string pageSize;  // as pdfinfo gives it
};

// GoogleTest finds this by its name and shows the case's label in messages instead of the bytes of
// the struct.
void PrintTo(const Drawn& drawn, std::ostream* out) {
    *out << drawn.what;
}

class ChartDrawings : public ChartProgram, public ::testing::WithParamInterface<Drawn> {};

TEST_P(ChartDrawings, PdfHoldsTheTextChartInEmbeddedFontsAndSvgRenders) {
    const Drawn& drawn = GetParam();
    const TemporaryDirectory out;
    const std::vector<std::string> chart = {
        generated->directory.path, drawn.rin, drawn.kind, "--generations",
        drawn.generations,         "--paper", drawn.paper};
    // Works on a copy of the shared arguments, so the three runs differ only in format and file,
    // and the text chart can serve as the measure for the PDF.
    const auto withFormat = [&](const std::string& format, const std::string& file) {
        std::vector<std::string> arguments = chart;
        arguments.insert(arguments.end(), {"--format", format, "-o", out.file(file)});
        return runChart(arguments);
    };
    const ShellRun utf8 = withFormat("utf8", "chart.txt");
    ASSERT_EQ(utf8.status, 0) << utf8.output;
    const ShellRun pdf = withFormat("pdf", "chart.pdf");
    ASSERT_EQ(pdf.status, 0) << pdf.output;
    const ShellRun svg = withFormat("svg", "chart.svg");
    ASSERT_EQ(svg.status, 0) << svg.output;

    const std::string path = out.file("chart.pdf");
    const PdfCheck check = checkPdf(path);
    EXPECT_TRUE(check.passed) << check.report;
    EXPECT_NE(pdfInfo(path).find(drawn.pageSize), std::string::npos) << pdfInfo(path);
    const std::vector<std::string> fonts = trimmedLines(pdfFonts(path));
    // pdffonts prints two heading lines before the fonts, so three lines mean at least one font,
    // and the loop starts at index 2.
    ASSERT_GE(fonts.size(), 3u) << pdfFonts(path);
    for (size_t i = 2; i < fonts.size(); ++i) {
        EXPECT_NE(fonts[i].find("DejaVuSans"), std::string::npos) << fonts[i];
        // The three columns are embedded, subset and Unicode map. Without the map, the text
        // searched for below could not be extracted reliably.
        EXPECT_NE(fonts[i].find(" yes yes yes "), std::string::npos) << "embedded: " << fonts[i];
    }
    // Every name and date of the text chart: in the reading order of the page whole, and in the
    // layout of the page word for word (a box's lines stand beside the lines of other boxes).
    const std::vector<std::string> expected = namesAndDates(readFileBytes(out.file("chart.txt")));
    // Guards against a chart whose lines the patterns no longer match, which would leave the loop
    // below with nothing to check.
    ASSERT_GT(expected.size(), 10u);
    // A name wrapped over two lines in its box comes out with a line break, which oneBlank turns
    // into the single blank the expected text has.
    const std::string reading =
        oneBlank(runShellCommand("pdftotext " + shellQuoted(path) + " -").output);
    const std::set<std::string> laidOut =
        wordsIn(runShellCommand("pdftotext -layout " + shellQuoted(path) + " -").output);
    for (const std::string& text : expected) {
        EXPECT_NE(reading.find(oneBlank(text)), std::string::npos) << text;
        for (const std::string& word : wordsIn(text)) {
            EXPECT_TRUE(laidOut.contains(word)) << word << " of " << text;
        }
    }

    // Checks that the file is well-formed XML; whether it can be drawn is left to rsvg-convert.
    const ShellRun xml = runShellCommand("xmllint --noout " + shellQuoted(out.file("chart.svg")));
    EXPECT_EQ(xml.status, 0) << xml.output;
    const ShellRun rendered = runShellCommand("rsvg-convert " + shellQuoted(out.file("chart.svg")) +
                                              " -o " + shellQuoted(out.file("chart.png")));
    ASSERT_EQ(rendered.status, 0) << rendered.output;
    // A PNG file starts with one byte that is not text, followed by these three letters, hence the
    // offset of 1.
    EXPECT_EQ(readFileBytes(out.file("chart.png")).substr(1, 3), "PNG");
}

// The sizes are those of sheets lying on their side. For A4 only the height and the name are
// matched, as pdfinfo prints the width before them.
INSTANTIATE_TEST_SUITE_P(
    Charts, ChartDrawings,
    ::testing::Values(Drawn{"pedigree_on_letter", "1990", "--ancestors", "6", "letter",
                            "792 x 612 pts (letter)"},
                      Drawn{"pedigree_on_a4", "1990", "--ancestors", "4", "a4", "595.28 pts (A4)"},
                      Drawn{"descendants_on_letter", "30", "--descendants", "5", "letter",
                            "792 x 612 pts (letter)"}),
    [](const ::testing::TestParamInfo<Drawn>& param) { return std::string(param.param.what); });

}  // namespace
}  // namespace kinfolio
