// kinfolio-site as a user runs it, on the imported sample family, on a generated database of
// 2,000 individuals and on damaged databases; its pages judged by programs nobody here wrote:
// the Nu HTML checker, linkchecker, chromium with axe-core, and Gramps reading our export of the
// same database.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iomanip>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "db/database_counts.h"
#include "db/individual_record.h"
#include "tests/support/gedcom_judges.h"
#include "tests/support/generated_database.h"
#include "tests/support/gramps_tree.h"
#include "tests/support/site_judges.h"
#include "tests/support/test_database.h"
#include "tests/support/worksheet_fixtures.h"

namespace kinfolio {
namespace {

namespace fs = std::filesystem;

std::string toolPath(const std::string& name) {
    return std::string(KINFOLIO_BINARY_DIR) + "/kinfolio-" + name;
}

ShellRun runSite(const std::string& dir, const std::string& outdir) {
    return runShellCommand(shellQuoted(toolPath("site")) + " " + shellQuoted(dir) + " " +
                           shellQuoted(outdir) + " </dev/null");
}

// The RINs of the links of the page that have the class ("child", "spouse", ...).
std::vector<int32_t> linkedRins(const std::string& html, const std::string& linkClass) {
    const std::regex link("<a class=\"" + linkClass + "\" href=\"([0-9]+)\\.html\">");
    std::vector<int32_t> rins;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), link);
         it != std::sregex_iterator(); ++it) {
        rins.push_back(std::stoi((*it)[1]));
    }
    return rins;
}

// Every RIN that any page of the site links to.
std::set<int32_t> everyLinkedRin(const std::string& site) {
    const std::regex link("href=\"(?:\\.\\./)?(?:people/)?([0-9]+)\\.html\"");
    std::set<int32_t> rins;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(site)) {
        if (entry.path().extension() != ".html" ||
            entry.path().parent_path().filename() == "surnames") {
            continue;
        }
        const std::string html = readFileBytes(entry.path());
        for (auto it = std::sregex_iterator(html.begin(), html.end(), link);
             it != std::sregex_iterator(); ++it) {
            rins.insert(std::stoi((*it)[1]));
        }
    }
    return rins;
}

std::set<int32_t> presentRins(const FamilyDatabase& family) {
    std::set<int32_t> rins;
    for (size_t i = 0; i < family.people.size(); ++i) {
        if (family.people[i].sex != 'D') {
            rins.insert(static_cast<int32_t>(i + 1));
        }
    }
    return rins;
}

std::set<int32_t> pageRins(const std::string& site) {
    std::set<int32_t> rins;
    for (const fs::directory_entry& entry : fs::directory_iterator(site + "/people")) {
        rins.insert(std::stoi(entry.path().stem().string()));
    }
    return rins;
}

// The RINs kinfolio-find lists for the query, in its order.
std::vector<int32_t> foundByFind(const std::string& dir, const BrowserSearch& search) {
    std::string command = shellQuoted(toolPath("find")) + " " + shellQuoted(dir) +
                          (search.how == "sound" ? " --soundex" : " --partial");
    if (!search.given.empty()) {
        command += " --given " + shellQuoted(search.given);
    }
    const ShellRun run = runShellCommand(command + " " + shellQuoted(search.surname));
    std::vector<int32_t> rins;
    std::stringstream lines(run.output);
    std::string line;
    while (std::getline(lines, line)) {
        rins.push_back(std::stoi(line.substr(0, line.find('\t'))));
    }
    return rins;
}

// The browser's verdict on the pages: no sideways scrolling, no broken link, no serious or
// critical accessibility violation.
void expectUsablePages(const BrowserReport& report, size_t pages) {
    ASSERT_EQ(report.failure, "");
    EXPECT_EQ(report.pages.size(), pages);
    for (const PageMeasure& page : report.pages) {
        EXPECT_LE(page.scrollWidth, page.innerWidth) << page.path << " at " << page.width;
    }
    EXPECT_EQ(report.brokenLinks, std::vector<std::string>{});
    for (const std::string& violation : report.violations) {
        EXPECT_EQ(violation.find("\tserious\t"), std::string::npos) << violation;
        EXPECT_EQ(violation.find("\tcritical\t"), std::string::npos) << violation;
    }
}

// One site of a database, written once for the checks of a suite.
struct WrittenSite {
    explicit WrittenSite(const FamilyDatabase& family)
        : database(family), run(runSite(database.directory.path, out.file("site"))) {}
    std::string site() const { return out.file("site"); }
    std::string page(int32_t rin) const {
        return readFileBytes(site() + "/people/" + std::to_string(rin) + ".html");
    }

    TestDatabase database;
    TemporaryDirectory out;
    ShellRun run;
};

class SampleSite : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        family = new FamilyDatabase(worksheet_fixtures::sampleFamily());
        written = new WrittenSite(*family);
    }
    static void TearDownTestSuite() {
        delete written;
        delete family;
        written = nullptr;
        family = nullptr;
    }

    static FamilyDatabase* family;
    static WrittenSite* written;
};

FamilyDatabase* SampleSite::family = nullptr;
WrittenSite* SampleSite::written = nullptr;

TEST_F(SampleSite, EveryoneNotDeletedHasAPageAndNoLinkLeadsElsewhere) {
    ASSERT_EQ(written->run.status, 0) << written->run.output;
    EXPECT_EQ(written->run.output, "");
    const std::set<int32_t> present = presentRins(*family);
    ASSERT_LT(present.size(), family->people.size()) << "the sample holds a deleted record";
    EXPECT_EQ(pageRins(written->site()), present);
    const std::set<int32_t> linked = everyLinkedRin(written->site());
    EXPECT_TRUE(std::includes(present.begin(), present.end(), linked.begin(), linked.end()));
    for (const char* file : {"index.html", "site.css", "search.js", "search-index.js"}) {
        EXPECT_TRUE(fs::exists(written->site() + "/" + file)) << file;
    }
}

// The worksheet's texts without its underscores: the date words, double years, places with
// their levels, the children in birth order.
TEST_F(SampleSite, PersonPageHoldsTheWorksheetsFamily) {
    const std::string html = written->page(1);
    for (const char* text :
         {"<h1>Johann Friedrich ALBRECHT</h1>", "Sex: M \xc2\xb7 RIN 1 \xc2\xb7 ID A-0001",
          "<dt>Birth</dt><dd>12 Feb 1780/ 1781, T\xc3\xbc"
          "bingen, T\xc3\xbc"
          "bingen, "
          "W\xc3\xbcrttemberg, Germany</dd>",
          "<a class=\"spouse\" href=\"2.html\">Marie \xc3\x89lise DURAND</a> <span "
          "class=\"life\">b. ABT 1785, d. BEF 1830</span>",
          "Grandchild: <a class=\"grandchild\" href=\"16.html\">ALBRECHT</a> <span "
          "class=\"life\">b. STILLBORN</span>",
          "<p>Married: 1832, Reutlingen, Reutlingen, W\xc3\xbcrttemberg, Germany</p>",
          "house 14) for his trade and his death.</p>"}) {
        EXPECT_NE(html.find(text), std::string::npos) << text << "\n" << html;
    }
    EXPECT_EQ(html.find("__"), std::string::npos) << html;
    EXPECT_EQ(linkedRins(html, "child"), (std::vector<int32_t>{4, 5, 6, 7, 8}));
    const std::string grandchild = written->page(30);
    EXPECT_NE(grandchild.find("<ul class=\"pedigree\">"), std::string::npos);
    // The mother's father and his father: the ancestors of the mother's side, to the fourth
    // generation.
    EXPECT_NE(grandchild.find("<li class=\"box a6\"><a href=\"4.html\">"), std::string::npos)
        << grandchild;
    EXPECT_NE(grandchild.find("<li class=\"box a12\"><a href=\"1.html\">"), std::string::npos)
        << grandchild;
}

TEST_F(SampleSite, IndexListsEverySurnameWithItsPeople) {
    const std::string index = readFileBytes(written->site() + "/index.html");
    EXPECT_NE(index.find("<a href=\"surnames/1.html\">ALBRECHT</a> <span class=\"count\">(18)"),
              std::string::npos)
        << index;
    EXPECT_NE(index.find("<h3>S</h3>"), std::string::npos);
    const std::regex group(
        "<a href=\"(surnames/[a-z0-9]+\\.html)\">[^<]*</a> <span "
        "class=\"count\">\\(([0-9]+)\\)");
    size_t people = 0;
    for (auto it = std::sregex_iterator(index.begin(), index.end(), group);
         it != std::sregex_iterator(); ++it) {
        const std::string list = readFileBytes(written->site() + "/" + (*it)[1].str());
        const std::regex item("<li><a href=\"\\.\\./people/[0-9]+\\.html\">");
        const auto count = static_cast<size_t>(std::distance(
            std::sregex_iterator(list.begin(), list.end(), item), std::sregex_iterator()));
        EXPECT_EQ(count, std::stoul((*it)[2].str())) << (*it)[1];
        people += count;
    }
    EXPECT_EQ(people, presentRins(*family).size());
}

TEST_F(SampleSite, NuCheckerFindsNoError) {
    ASSERT_EQ(missingSiteJudges(), "");
    const JudgeRun check = checkHtmlWithNu(written->site());
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_EQ(check.output, "");
}

TEST_F(SampleSite, LinkCheckerFindsNoBrokenLink) {
    ASSERT_EQ(missingSiteJudges(), "");
    const JudgeRun check = checkLinks(written->site());
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_NE(check.output.find(" 0 errors found"), std::string::npos) << check.output;
    // Every page was reached: the index, the lists, the people, the style sheet and scripts.
    const std::regex checked("([0-9]+) links? in ([0-9]+) URLs? checked");
    std::smatch counts;
    ASSERT_TRUE(std::regex_search(check.output, counts, checked)) << check.output;
    EXPECT_GT(std::stoul(counts[2].str()), presentRins(*family).size());
}

// In chromium: the index and a person page fit 1280 and 400 pixels, their links lead to files of
// the site, axe-core finds nothing serious; the search finds what kinfolio-find finds.
TEST_F(SampleSite, BrowserShowsThePagesAndSearchesAsKinfolioFind) {
    ASSERT_EQ(missingSiteJudges(), "");
    BrowserRequest request{.site = written->site(), .pages = {}, .searches = {}, .screenshots = {}};
    for (const char* path : {"index.html", "people/4.html", "surnames/1.html"}) {
        for (const int width : {1280, 400}) {
            request.pages.push_back({path, width});
        }
    }
    request.searches = {
        {"Shafer", "", "sound"},     {"Schaefer", "", "sound"},    {"alb", "", "part"},
        {"\xc3\xa4lb", "", "part"},  {"muller", "", "part"},       {"Weiss", "", "sound"},
        {"wei\xc3\x9f", "", "part"}, {"Albrecht", "karl", "part"}, {"Albrecht", "Johan", "sound"},
        {"zzz", "", "part"}};
    const BrowserReport report = runInBrowser(request);
    expectUsablePages(report, request.pages.size());
    ASSERT_EQ(report.searches.size(), request.searches.size());
    EXPECT_EQ(report.searches[0], (std::vector<int32_t>{30, 24, 31})) << "Schäfer by sound";
    for (size_t i = 0; i < request.searches.size(); ++i) {
        EXPECT_EQ(report.searches[i],
                  foundByFind(written->database.directory.path, request.searches[i]))
            << request.searches[i].surname << " " << request.searches[i].given << " "
            << request.searches[i].how;
    }
}

// The parents, spouses and children of each page are those Gramps reads from our GEDCOM export
// of the same database.
TEST_F(SampleSite, FamiliesAreThoseGrampsReadsFromTheExport) {
    const TemporaryDirectory work;
    const std::string gedcom = work.file("sample.ged");
    const ShellRun exported =
        runShellCommand(shellQuoted(toolPath("export")) + " " +
                        shellQuoted(written->database.directory.path) + " " + shellQuoted(gedcom));
    ASSERT_EQ(exported.status, 0) << exported.output;
    const GrampsReading gramps = readWithGramps(gedcom);
    ASSERT_EQ(gramps.failure, "");
    const GrampsTree tree = readGrampsTree(gramps.xml);
    const auto rinOf = [](const std::string& id) {
        return id.empty() ? 0 : std::stoi(id.substr(1));
    };
    std::map<int32_t, std::set<int32_t>> grampsChildren;
    for (const auto& [id, person] : tree.people) {
        for (const std::string& parent : {person.father, person.mother}) {
            if (!parent.empty()) {
                grampsChildren[rinOf(parent)].insert(rinOf(id));
            }
        }
    }
    const std::set<int32_t> present = presentRins(*family);
    ASSERT_EQ(tree.people.size(), present.size());
    for (const int32_t rin : present) {
        const std::string id =
            (std::ostringstream() << "I" << std::setw(4) << std::setfill('0') << rin).str();
        ASSERT_EQ(tree.people.count(id), 1u) << id;
        const GrampsPerson& person = tree.people.at(id);
        const std::string html = written->page(rin);
        std::multiset<int32_t> parents = {rinOf(person.father), rinOf(person.mother)};
        parents.erase(0);
        const std::vector<int32_t> pageParents = linkedRins(html, "parent");
        EXPECT_EQ(std::multiset<int32_t>(pageParents.begin(), pageParents.end()), parents)
            << "RIN " << rin;
        std::multiset<int32_t> spouses;
        for (const std::string& spouse : person.spouses) {
            spouses.insert(rinOf(spouse));
        }
        spouses.erase(0);
        const std::vector<int32_t> pageSpouses = linkedRins(html, "spouse");
        EXPECT_EQ(std::multiset<int32_t>(pageSpouses.begin(), pageSpouses.end()), spouses)
            << "RIN " << rin;
        const std::vector<int32_t> pageChildren = linkedRins(html, "child");
        EXPECT_EQ(std::set<int32_t>(pageChildren.begin(), pageChildren.end()), grampsChildren[rin])
            << "RIN " << rin;
    }
}

// A generated database of 2,000 individuals with every stored form, written once.
class LargeSite : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        family = new FamilyDatabase(generatedFamilyDatabase(2000));
        written = new WrittenSite(*family);
    }
    static void TearDownTestSuite() {
        delete written;
        delete family;
        written = nullptr;
        family = nullptr;
    }

    static FamilyDatabase* family;
    static WrittenSite* written;
};

FamilyDatabase* LargeSite::family = nullptr;
WrittenSite* LargeSite::written = nullptr;

TEST_F(LargeSite, EveryPageIsWrittenAndTheNuCheckerFindsNoError) {
    ASSERT_EQ(written->run.status, 0) << written->run.output;
    EXPECT_EQ(pageRins(written->site()), presentRins(*family));
    ASSERT_EQ(missingSiteJudges(), "");
    const JudgeRun check = checkHtmlWithNu(written->site());
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_EQ(check.output, "");
}

TEST_F(LargeSite, BrowserSearchFindsWhatKinfolioFindFinds) {
    ASSERT_EQ(missingSiteJudges(), "");
    BrowserRequest request{.site = written->site(), .pages = {}, .searches = {}, .screenshots = {}};
    for (const char* path : {"index.html", "people/7.html"}) {
        request.pages.push_back({path, 400});
    }
    request.searches = {
        {"smi", "", "part"},      {"Smyth", "", "sound"},     {"\xc3\x86rebro", "", "part"},
        {"arebro", "", "sound"},  {"francoise", "", "part"},  {"huxley", "", "part"},
        {"OBrian", "", "sound"},  {"Lindquist", "", "sound"}, {"s", "a", "part"},
        {"Smith", "Jon", "sound"}};
    const BrowserReport report = runInBrowser(request);
    expectUsablePages(report, request.pages.size());
    ASSERT_EQ(report.searches.size(), request.searches.size());
    EXPECT_FALSE(report.searches[0].empty()) << "smi finds the Smiths";
    for (size_t i = 0; i < request.searches.size(); ++i) {
        EXPECT_EQ(report.searches[i],
                  foundByFind(written->database.directory.path, request.searches[i]))
            << request.searches[i].surname << " " << request.searches[i].given << " "
            << request.searches[i].how;
    }
}

}  // namespace
}  // namespace kinfolio
