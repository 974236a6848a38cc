// The charts of small families that show each rule: the numbers, a person met twice (cousins who
// married), a loop in the links, and the text of both charts in both forms.

#include "report/chart_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/chart_text.h"
#include "tests/support/test_people.h"

namespace kinfolio {
namespace {

// The image's parts go in by position, 0 to 3: individuals, marriages, names, notes.
Database heldDatabase(const DatabaseImage& image) {
    DatabaseBytes files;
    files[0] = image.individuals;
    files[1] = image.marriages;
    files[2] = image.names;
    files[3] = image.notes;
    return Database::inMemory(std::move(files));
}

// Two brothers' children, cousins, married: Carl (5) and Dora (6), and their son Emil (7).
//   1 Adam + 2 Berta: 3 Anton, 4 Bruno
//   3 Anton + 8 Clara: 5 Carl;  4 Bruno + 9 Edith: 6 Dora;  5 Carl + 6 Dora: 7 Emil
FamilyDatabase cousinsWhoMarried() {
    // A person's RIN is their place in people counted from 1, and a marriage's number its place in
    // families, so Clara and Edith, listed last, are 8 and 9 and the marriage of Carl and Dora is
    // 4. The tests use these numbers, so a new entry put anywhere but at the end would shift them.
    FamilyDatabase family;
    family.people = {testPerson("Adam", "Ost"),       testPerson("Berta", "Ost", 'F'),
                     testPerson("Anton", "Ost"),      testPerson("Bruno", "Ost"),
                     testPerson("Carl", "Ost"),       testPerson("Dora", "Ost", 'F'),
                     testPerson("Emil", "Ost"),       testPerson("Clara", "Kern", 'F'),
                     testPerson("Edith", "Lang", 'F')};
    // Only Adam gets a birth date and place here; the text charts show the other people's as
    // blanks to fill.
    family.people[0].birth.date = testDate(2, 3, 1800);
    family.people[0].birth.place = {"Ulm", "", "", ""};
    family.families = {testFamily(1, 2, {3, 4}), testFamily(3, 8, {5}), testFamily(4, 9, {6}),
                       testFamily(5, 6, {7})};
    family.families[3].date = testDate(1, 5, 1860);
    return family;
}

struct Charts {
    ChartSource source;
    explicit Charts(const DatabaseImage& image) : source(chartSource(heldDatabase(image))) {}
};

TEST(ChartTree, APedigreeNumbersTheAncestorsAndRefersToAPersonMetTwice) {
    const Charts charts(buildDatabaseImage(cousinsWhoMarried()));
    const Pedigree pedigree = buildPedigree(charts.source, 7, 4);
    // Emil 1, Carl 2, Dora 3, Anton 4, Clara 5, Bruno 6, Edith 7, Adam 8 and Berta 9 through
    // Anton; through Bruno they are met again: 12 and 13 refer to 8 and 9.
    const std::vector<std::pair<uint32_t, int32_t>> expected = {
        {1, 7}, {2, 5}, {3, 6}, {4, 3}, {5, 8}, {6, 4}, {7, 9}, {8, 1}, {9, 2}, {12, 1}, {13, 2}};
    std::vector<std::pair<uint32_t, int32_t>> found;
    // Four generations end at 15. The numbers 10, 11, 14 and 15 are missing from the expected list
    // because Clara and Edith have no parents on record, so a wrongly filled slot would fail too.
    for (uint32_t number = 1; number < 16; ++number) {
        if (const PedigreeEntry* entry = pedigreeEntry(pedigree, number)) {
            found.emplace_back(number, entry->rin);
        }
    }
    EXPECT_EQ(found, expected);
    EXPECT_EQ(pedigreeEntry(pedigree, 12)->see, 8u);
    EXPECT_EQ(pedigreeEntry(pedigree, 13)->see, 9u);
    EXPECT_EQ(pedigreeEntry(pedigree, 8)->see, 0u);
    // A person met twice is a reference, not a fault in the links, so nothing is reported.
    EXPECT_TRUE(pedigree.problems.empty());
    ASSERT_EQ(pedigree.pages.size(), 1u);
}

TEST(ChartTree, ADescendantChartRefersToTheChildOfCousinsTheSecondTime) {
    const Charts charts(buildDatabaseImage(cousinsWhoMarried()));
    const Descendants chart = buildDescendants(charts.source, 1, 5);
    std::vector<std::string> people;
    for (const DescendantEntry& entry : chart.entries) {
        std::string line = entry.kind == DescendantKind::person ? entry.number : "sp.";
        line += " " + std::to_string(entry.rin);
        if (!entry.see.empty()) {
            line += " see " + entry.see;
        }
        people.push_back(line);
    }
    const std::vector<std::string> expected = {
        "1 1",       "sp. 2", "1.1 3", "sp. 8",   "1.1.1 5",         "sp. 6",
        "1.1.1.1 7", "1.2 4", "sp. 9", "1.2.1 6", "sp. 5 see 1.1.1", "1.2.1.1 7 see 1.1.1.1"};
    EXPECT_EQ(people, expected);
    EXPECT_TRUE(chart.problems.empty());
}

TEST(ChartTree, ALoopInTheLinksEndsWithAMarkerAndAProblem) {
    // Damaged: Adam's parents' marriage is the one of his grandson Carl, so Adam is among his
    // own ancestors and his own descendants.
    DatabaseImage image = buildDatabaseImage(cousinsWhoMarried());
    // The links are changed on both sides: Adam names marriage 4 as his parents', and that
    // marriage's chain of children becomes Adam, then Emil, who ends it.
    IndividualRecord adam = imageIndividual(image, 1);
    adam.parentsMarriage = 4;
    storeIndividual(image, 1, adam);
    MarriageRecord carlAndDora = imageMarriage(image, 4);
    carlAndDora.firstChild = 1;
    storeMarriage(image, 4, carlAndDora);
    IndividualRecord emil = imageIndividual(image, 7);
    emil.nextSibling = 0;
    storeIndividual(image, 7, emil);
    // The same copy is stored again, so the parents' marriage set above is kept along with the new
    // sibling.
    adam.nextSibling = 7;
    storeIndividual(image, 1, adam);
    const Charts charts(image);

    // Going up from Adam, Carl is 2, Anton 4 and Adam again 8, in the fourth generation, so six
    // leave room for the loop.
    const Pedigree pedigree = buildPedigree(charts.source, 1, 6);
    bool loopFound = false;
    for (const PedigreeEntry& entry : pedigree.entries) {
        loopFound = loopFound || (entry.rin == 1 && entry.loop);
    }
    EXPECT_TRUE(loopFound);
    ASSERT_FALSE(pedigree.problems.empty());
    EXPECT_NE(pedigree.problems[0].find("RIN 1: is among their own ancestors"), std::string::npos)
        << pedigree.problems[0];
    EXPECT_NE(pedigreeText(pedigree, ChartTextForm::utf8).find("<loop:"), std::string::npos);

    const Descendants descendants = buildDescendants(charts.source, 1, 10);
    ASSERT_FALSE(descendants.problems.empty());
    EXPECT_NE(descendants.problems[0].find("RIN 1: is among their own descendants"),
              std::string::npos)
        << descendants.problems[0];
    EXPECT_NE(descendantsText(descendants, ChartTextForm::utf8).find("<loop:"), std::string::npos);
}

TEST(ChartTree, TheTextChartsJoinThePeopleWithLinesInBothForms) {
    const Charts charts(buildDatabaseImage(cousinsWhoMarried()));
    // Dates and places as the worksheet writes them: a level not on record is blanks to fill.
    const std::string blanks = "____________";
    // A place has four levels, each written as blanks when not on record, so even an unknown place
    // is not empty and the " at " appears.
    const std::string nowhere = " at " + blanks + ", " + blanks + ", " + blanks + ", " + blanks;
    const std::string unknown = "___ ____ _____" + nowhere;
    const Pedigree pedigree = buildPedigree(charts.source, 5, 3);
    // The whole text is compared, which fixes the rows as well as the lines: the bar in column 0
    // runs from Anton down past Berta to Carl and on to Clara, while Anton's own parents are
    // joined in column 4.
    EXPECT_EQ(pedigreeText(pedigree, ChartTextForm::utf8),
              "Pedigree chart 1 of 1: Carl OST (RIN 5)\n"
              "\n"
              "    ┌── 4 Adam OST (RIN 1)\n"
              "    │       b. 2 Mar 1800 at Ulm, " +
                  blanks + ", " + blanks + ", " + blanks +
                  "\n"
                  "    │       d. " +
                  unknown +
                  "\n"
                  "┌── 2 Anton OST (RIN 3)\n"
                  "│   │   b. " +
                  unknown + "\n│   │   d. " + unknown +
                  "\n"
                  "│   └── 5 Berta OST (RIN 2)\n"
                  "│           b. " +
                  unknown + "\n│           d. " + unknown +
                  "\n"
                  "1 Carl OST (RIN 5)\n"
                  "│   b. " +
                  unknown + "\n│   d. " + unknown +
                  "\n"
                  "└── 3 Clara KERN (RIN 8)\n"
                  "        b. " +
                  unknown + "\n        d. " + unknown + "\n");
    const std::string text = pedigreeText(pedigree, ChartTextForm::codePage437);
    // The line break at the front of the piece fixes the column of the corner, and with it the CR
    // LF ends.
    EXPECT_NE(text.find("\r\n    +-- 4 Adam OST (RIN 1)\r\n    |       b. 2 Mar 1800 at Ulm, "),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\r\n|   +-- 5 Berta OST (RIN 2)\r\n"), std::string::npos) << text;

    // Two generations from Carl show both kinds of entry: Dora with the marriage line above her
    // birth and death, and Emil, numbered 1.1, indented by four after a blank line.
    const Descendants descendants = buildDescendants(charts.source, 5, 2);
    EXPECT_EQ(descendantsText(descendants, ChartTextForm::utf8),
              "Descendants of Carl OST (RIN 5), 2 generations\n"
              "\n"
              "1 Carl OST (RIN 5)\n"
              "    b. " +
                  unknown + "\n    d. " + unknown +
                  "\n"
                  "  sp. Dora OST (RIN 6)\n"
                  "      m. 1 May 1860" +
                  nowhere + "\n      b. " + unknown + "\n      d. " + unknown +
                  "\n"
                  "\n"
                  "    1.1 Emil OST (RIN 7)\n"
                  "        b. " +
                  unknown + "\n        d. " + unknown + "\n");
}

TEST(ChartTree, FourGenerationsAPageAndTheRestContinuedOnCharts) {
    // A line of eight fathers and sons: 8 generations, continued from the fourth.
    FamilyDatabase line;
    for (int i = 0; i < 8; ++i) {
        line.people.push_back(
            testPerson("Son" + std::string(1, static_cast<char>('A' + i)), "Ahn"));
    }
    // Marriage i joins person i to the father i + 1, with 0 for the mother, so the line climbs by
    // fathers alone and each step doubles the number: RIN 4 stands at 8, RIN 7 at 64 and RIN 8 at
    // 128.
    for (int32_t i = 1; i < 8; ++i) {
        line.families.push_back(testFamily(i + 1, 0, {i}));
    }
    const Charts charts(buildDatabaseImage(line));
    const Pedigree pedigree = buildPedigree(charts.source, 1, 8);
    // The pages cover generations 1 to 4, 4 to 7 and 7 to 8, so the roots of the second and third
    // are the persons at 8 and 64, and the third has only two generations.
    ASSERT_EQ(pedigree.pages.size(), 3u);
    EXPECT_EQ(pedigree.pages[1].root, 8u);
    EXPECT_EQ(pedigree.pages[1].continuedFrom, 1);
    EXPECT_EQ(pedigree.pages[2].root, 64u);
    EXPECT_EQ(pedigree.pages[2].generations, 2);
    EXPECT_EQ(pedigreeEntry(pedigree, 8)->continuedOn, 2);
    EXPECT_EQ(pedigreeEntry(pedigree, 64)->continuedOn, 3);
    EXPECT_EQ(pedigreeEntry(pedigree, 128)->rin, 8);
    const std::string text = pedigreeText(pedigree, ChartTextForm::utf8);
    EXPECT_NE(text.find("8 SonD AHN (RIN 4), continued on chart 2\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Pedigree chart 3 of 3: SonG AHN (RIN 7), number 64, continued from "
                        "chart 2\n"),
              std::string::npos)
        << text;
}

}  // namespace
}  // namespace kinfolio
