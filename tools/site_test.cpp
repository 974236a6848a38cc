// kinfolio-site as a user runs it, on the imported sample family, on a generated database of
// 2,000 individuals and on damaged databases; its pages judged by programs nobody here wrote:
// the Nu HTML checker, linkchecker, chromium with axe-core, and Gramps reading our export of the
// same database.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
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
#include "db/marriage_record.h"
#include "db/notes.h"
#include "import/database_writer.h"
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
// critical accessibility violation, neither navigation nor search in print.
void expectUsablePages(const BrowserReport& report, size_t pages) {
    ASSERT_EQ(report.failure, "");
    EXPECT_EQ(report.pages.size(), pages);
    for (const PageMeasure& page : report.pages) {
        EXPECT_LE(page.scrollWidth, page.innerWidth) << page.path << " at " << page.width;
        EXPECT_EQ(page.shownInPrint, 0) << page.path << ": navigation or search in print";
    }
    EXPECT_EQ(report.brokenLinks, std::vector<std::string>{});
    for (const std::string& violation : report.violations) {
        EXPECT_EQ(violation.find("\tserious\t"), std::string::npos) << violation;
        EXPECT_EQ(violation.find("\tcritical\t"), std::string::npos) << violation;
    }
}

// The Nu HTML checker finds no error in any page of the site.
void expectValidHtml(const std::string& site) {
    ASSERT_EQ(missingSiteJudges(), "");
    const JudgeRun check = checkHtmlWithNu(site);
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_EQ(check.output, "");
}

// Each search typed into the browser listed what kinfolio-find lists for it, in its order.
void expectFoundAsByFind(const BrowserReport& report, const BrowserRequest& request,
                         const std::string& dir) {
    ASSERT_EQ(report.searches.size(), request.searches.size());
    for (size_t i = 0; i < request.searches.size(); ++i) {
        const BrowserSearch& search = request.searches[i];
        EXPECT_EQ(report.searches[i], foundByFind(dir, search))
            << search.surname << " " << search.given << " " << search.how;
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

// The site of a family, written once for the checks of a suite.
template <FamilyDatabase (*makeFamily)()>
class WrittenSiteSuite : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        family = new FamilyDatabase(makeFamily());
        written = new WrittenSite(*family);
    }
    static void TearDownTestSuite() {
        delete written;
        delete family;
        written = nullptr;
        family = nullptr;
    }

    static inline FamilyDatabase* family = nullptr;
    static inline WrittenSite* written = nullptr;
};

using SampleSite = WrittenSiteSuite<worksheet_fixtures::sampleFamily>;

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
    expectValidHtml(written->site());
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
    expectFoundAsByFind(report, request, written->database.directory.path);
    ASSERT_FALSE(report.searches.empty());
    EXPECT_EQ(report.searches[0], (std::vector<int32_t>{30, 24, 31})) << "Schäfer by sound";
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

// A generated database of 2,000 individuals with every stored form.
FamilyDatabase largeFamily() {
    return generatedFamilyDatabase(2000);
}

using LargeSite = WrittenSiteSuite<largeFamily>;

TEST_F(LargeSite, EveryPageIsWrittenAndTheNuCheckerFindsNoError) {
    ASSERT_EQ(written->run.status, 0) << written->run.output;
    EXPECT_EQ(pageRins(written->site()), presentRins(*family));
    expectValidHtml(written->site());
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
    expectFoundAsByFind(report, request, written->database.directory.path);
    ASSERT_FALSE(report.searches.empty());
    EXPECT_FALSE(report.searches[0].empty()) << "smi finds the Smiths";
}

void changeIndividual(DatabaseImage& image, int32_t rin,
                      const std::function<void(IndividualRecord&)>& change) {
    IndividualRecord record = imageIndividual(image, rin);
    change(record);
    storeIndividual(image, rin, record);
}

void changeMarriage(DatabaseImage& image, int32_t number,
                    const std::function<void(MarriageRecord&)>& change) {
    MarriageRecord record = imageMarriage(image, number);
    change(record);
    storeMarriage(image, number, record);
}

// A couple (RINs 1 and 2) with three children (3 to 5); RIN 6 married to RIN 7, with one child
// (8), who is married to RIN 9. RIN 1 has two lines of notes.
FamilyDatabase smallFamily() {
    FamilyDatabase family;
    family.people = {testPerson("Man", "Head", 'M'),  testPerson("Wife", "Head", 'F'),
                     testPerson("Ann", "Head", 'F'),  testPerson("Bob", "Head", 'M'),
                     testPerson("Cid", "Head", 'M'),  testPerson("Dan", "Other", 'M'),
                     testPerson("Eve", "Other", 'F'), testPerson("Fay", "Other", 'F'),
                     testPerson("Gus", "Groom", 'M')};
    family.people[0].notes = "Line one\x01Line two\x01";
    const auto couple = [](int32_t husband, int32_t wife, std::vector<int32_t> children) {
        FamilyEntry entry;
        entry.husband = husband;
        entry.wife = wife;
        entry.children = std::move(children);
        return entry;
    };
    family.families = {couple(1, 2, {3, 4, 5}), couple(6, 7, {8}), couple(9, 8, {})};
    return family;
}

// Each damage is marked where a page meets it and listed once for that page on standard error;
// the site is written all the same, with no link to a page that is not there.
TEST(DamagedSite, EachDamageIsMarkedOnItsPageAndListedOnce) {
    DatabaseImage image = buildDatabaseImage(smallFamily());
    // The children of the couple come back from the last to the first.
    changeIndividual(image, 5, [](IndividualRecord& r) { r.nextSibling = 3; });
    // Dan's and Eve's child leads out of the database; Fay's husband is deleted.
    changeMarriage(image, 2, [](MarriageRecord& r) { r.firstChild = 900; });
    changeIndividual(image, 9, [](IndividualRecord& r) { r.sex = 'D'; });
    // Bob's marriage cannot be read: no record number is negative.
    changeIndividual(image, 4, [](IndividualRecord& r) { r.ownMarriage = -3; });
    // The notes of the man lead on to a block no record number can name.
    const NoteRef notes = imageIndividual(image, 1).notesRef;
    storeWord(image.notes, static_cast<size_t>(notes) * noteBlockLength, -5);
    // The header counts one more individual than the file holds.
    const std::vector<uint8_t> header = headerRecord(10, individualRecordLength);
    std::copy(header.begin(), header.end(), image.individuals.begin());
    const TestDatabase database(image);
    const TemporaryDirectory out;
    const ShellRun run = runSite(database.directory.path, out.file("site"));
    EXPECT_EQ(run.status, 1) << run.output;
    const std::vector<std::string> expected = {
        "kinfolio-site: RIN 10: INDIV2.DAT ends inside the record; the rest reads as zero bytes",
        "kinfolio-site: RIN 1: the children come back to a record already listed",
        "kinfolio-site: RIN 1: the family cannot be read further (error 63, bad record number)",
        "kinfolio-site: RIN 1: the notes cannot be read further (error 63, bad record number)",
        "kinfolio-site: RIN 2: the children come back to a record already listed",
        "kinfolio-site: RIN 2: the family cannot be read further (error 63, bad record number)",
        "kinfolio-site: RIN 4: the family cannot be read further (error 63, bad record number)",
        "kinfolio-site: RIN 6: a child, RIN 900, is not in the database",
        "kinfolio-site: RIN 7: a child, RIN 900, is not in the database",
        "kinfolio-site: RIN 8: a spouse, RIN 9, is a deleted record"};
    std::vector<std::string> lines;
    std::stringstream output(run.output);
    for (std::string line; std::getline(output, line);) {
        lines.push_back(line);
    }
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, expected) << run.output;

    const std::string site = out.file("site");
    EXPECT_EQ(pageRins(site), (std::set<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 10}));
    const std::string empty = readFileBytes(site + "/people/10.html");
    EXPECT_NE(
        empty.find("<h1>(no name)</h1>\n<p class=\"facts\">Sex: not known \xc2\xb7 RIN 10</p>"),
        std::string::npos)
        << empty;
    const std::string man = readFileBytes(site + "/people/1.html");
    for (const char* marker :
         {"<p>Line one</p>\n<p>Line two</p>\n", "the rest of the notes cannot be read]",
          "the children come back here; the rest is left out]",
          "the rest of the family cannot be read]"}) {
        EXPECT_NE(man.find(marker), std::string::npos) << marker << "\n" << man;
    }
    const std::string dan = readFileBytes(site + "/people/6.html");
    EXPECT_NE(dan.find("[RIN 900 is not in the database]"), std::string::npos) << dan;
    const std::string fay = readFileBytes(site + "/people/8.html");
    EXPECT_NE(fay.find("[RIN 9 is a deleted record]"), std::string::npos) << fay;
    ASSERT_EQ(missingSiteJudges(), "");
    const JudgeRun links = checkLinks(site);
    EXPECT_EQ(links.status, 0) << links.output;
    expectValidHtml(site);
}

// Names, IDs and notes hold what HTML would take as markup and the control bytes of code page
// 437: the page shows them as text, the control bytes as their glyphs.
TEST(SiteTexts, EveryDatabaseTextIsShownAsText) {
    FamilyDatabase family = smallFamily();
    family.people[0].given1 = "<b>&amp;";
    family.people[0].surname = "Tom\x01\x03";
    family.people[0].idText = "\"x'<";
    family.people[0].notes = "<script>alert(1)</script> & \x0e\x01";
    const TestDatabase database(family);
    const TemporaryDirectory out;
    const ShellRun run = runSite(database.directory.path, out.file("site"));
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string page = readFileBytes(out.file("site") + "/people/1.html");
    for (const char* text :
         {"<h1>&lt;b&gt;&amp;amp; TOM\xe2\x98\xba\xe2\x99\xa5</h1>", "ID &quot;x&#39;&lt;</p>",
          "<p>&lt;script&gt;alert(1)&lt;/script&gt; &amp; \xe2\x99\xab</p>"}) {
        EXPECT_NE(page.find(text), std::string::npos) << text << "\n" << page;
    }
    EXPECT_EQ(page.find("<script"), std::string::npos);
    const std::string index = readFileBytes(out.file("site") + "/search-index.js");
    EXPECT_NE(index.find("\"\\u003cb>&amp; TOM\xe2\x98\xba\xe2\x99\xa5\""), std::string::npos)
        << index;
    expectValidHtml(out.file("site"));
}

// A page of a record deleted since the last site is gone from the folder after the next one.
TEST(SiteFolder, NextSiteLeavesNoPageOfADeletedRecord) {
    TestDatabase database(smallFamily());
    const TemporaryDirectory out;
    ASSERT_EQ(runSite(database.directory.path, out.path).status, 0);
    EXPECT_TRUE(fs::exists(out.file("people/5.html")));
    writeFileBytes(out.file("people/notes.txt"), "mine");
    changeIndividual(database.image, 5, [](IndividualRecord& r) { r.sex = 'D'; });
    database.rewrite();
    const ShellRun again = runSite(database.directory.path, out.path);
    EXPECT_EQ(again.status, 1) << again.output;
    EXPECT_FALSE(fs::exists(out.file("people/5.html")));
    EXPECT_TRUE(fs::exists(out.file("people/4.html")));
    EXPECT_EQ(readFileBytes(out.file("people/notes.txt")), "mine");
}

struct SiteRefusal {
    const char* what;
    const char* arguments;  // {db} and {out} filled in
    int status;
    const char* message;
};

void PrintTo(const SiteRefusal& refusal, std::ostream* os) {
    *os << refusal.what;
}

class SiteRefused : public ::testing::TestWithParam<SiteRefusal> {};

// Refused with its message and its status; nothing is written, in the database's folder least of
// all.
TEST_P(SiteRefused, SaysWhyAndWritesNothing) {
    const SiteRefusal& refusal = GetParam();
    const TestDatabase database(smallFamily());
    const TemporaryDirectory out;
    std::string arguments = refusal.arguments;
    for (const auto& [key, value] : std::map<std::string, std::string>{
             {"{db}", database.directory.path},
             {"{dbname}", fs::path(database.directory.path).filename().string()},
             {"{out}", out.path}}) {
        for (size_t at = arguments.find(key); at != std::string::npos; at = arguments.find(key)) {
            arguments.replace(at, key.size(), value);
        }
    }
    const ShellRun run =
        runShellCommand(shellQuoted(toolPath("site")) + " " + arguments + " </dev/null");
    EXPECT_EQ(run.status, refusal.status) << run.output;
    EXPECT_NE(run.output.find(refusal.message), std::string::npos) << run.output;
    EXPECT_EQ(
        std::distance(fs::directory_iterator(database.directory.path), fs::directory_iterator()),
        4);
    EXPECT_EQ(std::distance(fs::directory_iterator(out.path), fs::directory_iterator()), 0);
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, SiteRefused,
    ::testing::Values(
        SiteRefusal{"the database folder itself", "{db} {db}", 2, "lies inside it"},
        SiteRefusal{"a folder inside the database folder", "{db} {db}/site", 2, "lies inside it"},
        SiteRefusal{"the database folder spelled otherwise", "{db} {db}/../{dbname}/.", 2,
                    "lies inside it"},
        SiteRefusal{"one folder only", "{db}", 2, "usage: kinfolio-site DIR OUTDIR"},
        SiteRefusal{"an unknown option", "--all {db} {out}/site", 2, "unknown option --all"},
        SiteRefusal{"no database folder", "{out}/nothing {out}/site", 3, "no such directory"},
        SiteRefusal{"a folder whose parent is not there", "{db} {out}/none/site", 4,
                    "cannot be written"}));

}  // namespace
}  // namespace kinfolio
