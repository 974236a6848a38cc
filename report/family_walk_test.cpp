// The family walk as the user sees it: the lines of the worksheet in its file form.

#include <gtest/gtest.h>

#include <functional>

#include "base/program_error.h"
#include "import/database_writer.h"
#include "report/worksheet.h"
#include "tests/support/worksheet_fixtures.h"

namespace kinfolio {
namespace {

using namespace worksheet_fixtures;

// Begins with a blank, so a label or name can be joined to it directly: "Death:" + noDate gives
// "Death: ___ ____ _____".
const std::string noDate = " ___ ____ _____";
const std::string noPlace = "____________, ____________, ____________, ____________";
// The 27 underscores the walk writes where a name is expected but nobody is on record, as for a
// missing father or a spouse reference of 0.
const std::string blank(27, '_');

// The sex is stored as a character and a blank is a legal value, so a child of unknown sex is
// expected as "( )", not as empty parentheses.
std::string sexText(char sex) {
    return std::string(1, sex);
}

std::string spouseLine(const std::string& name) {
    return "Spouse: " + name + " marriage date:" + noDate + " at " + noPlace;
}
// The child line has no "at" between date and place, unlike the spouse, event and grandchild
// lines. The single blank there is part of the expected format.
std::string childLine(char sex, const std::string& name) {
    return "  Child: (" + sexText(sex) + ") " + name + noDate + " " + noPlace;
}
// The role is that of the spouse and follows from the child's sex: "wife" for a child of sex M,
// "husband" for F and also for a blank sex. The case
// SonNamesTheWifeDaughterAndBlankSexNameTheHusband covers all three.
std::string childSpouseLine(const std::string& role, const std::string& name) {
    return "    " + role + ": " + name + " marriage date:" + noDate + " at " + noPlace;
}
// Adds a blank of its own before noDate, which already starts with one, so two blanks stand
// between the grandchild's name and the date. In childLine there is one.
std::string grandchildLine(char sex, const std::string& name) {
    return "        grandchild: (" + sexText(sex) + ") " + name + " " + noDate + " at " + noPlace;
}
std::string eventLine(const std::string& label) {
    return label + noDate + " at " + noPlace;
}
const std::string childNoMarriage = "    No marriage";

// Positions in the two lists become the record numbers the tests use: the first person is RIN 1
// and the first family is marriage 1. Inserting an entry in the middle therefore shifts the
// numbers in the families and in the damage functions.
FamilyDatabase peopleAndFamilies(std::vector<PersonEntry> people,
                                 std::vector<FamilyEntry> families) {
    return {std::move(people), std::move(families), {}};
}

// A database as built, or damaged after building.
using DatabaseMaker = std::function<DatabaseImage()>;

// The database is captured by copy and turned into an image when the maker is called, so the case
// table, which is set up before the tests run, holds descriptions and not finished images.
DatabaseMaker built(FamilyDatabase database) {
    return [database] { return buildDatabaseImage(database); };
}

// Each call builds a new image and damages that one, so damage from one case or one call cannot
// carry over into another. The damage is applied to finished records because it sets links, such
// as loops, that differ from those the families describe.
DatabaseMaker damaged(FamilyDatabase database, std::function<void(DatabaseImage&)> damage) {
    return [database, damage] {
        DatabaseImage image = buildDatabaseImage(database);
        damage(image);
        return image;
    };
}

// Works on a copy of the record: the change takes effect in the image through the store at the
// end. The image must already hold an individual with this RIN.
void setIndividual(DatabaseImage& image, int32_t rin,
                   const std::function<void(IndividualRecord&)>& change) {
    IndividualRecord record = imageIndividual(image, rin);
    change(record);
    storeIndividual(image, rin, record);
}

// The same read, change and store as setIndividual, for a marriage record. The number is the place
// of the family in the database's list, counted from 1.
void setMarriage(DatabaseImage& image, int32_t marriage,
                 const std::function<void(MarriageRecord&)>& change) {
    MarriageRecord record = imageMarriage(image, marriage);
    change(record);
    storeMarriage(image, marriage, record);
}

// A man (RIN 1) and his wife (RIN 2) with the children of RINs 3 on, and more families after.
FamilyDatabase coupleWithChildren(std::vector<PersonEntry> children,
                                  std::vector<FamilyEntry> moreFamilies = {},
                                  std::vector<PersonEntry> morePeople = {}) {
    // The couple must come first, since the family built below refers to them as RINs 1 and 2
    // whatever the caller passes.
    std::vector<PersonEntry> people{testPerson("Man", "Head", 'M'),
                                    testPerson("Wife", "Head", 'F')};
    std::vector<int32_t> childRins;
    for (PersonEntry& child : children) {
        people.push_back(std::move(child));
        // The size after the push is the RIN of the child just added, because RINs count from 1:
        // the first child makes the size 3 and is RIN 3.
        childRins.push_back(static_cast<int32_t>(people.size()));
    }
    // These people follow the last child, so their RINs depend on the number of children. With one
    // child the first of them is RIN 4, with three children it is RIN 6, and callers use those
    // numbers in moreFamilies.
    for (PersonEntry& other : morePeople) {
        people.push_back(std::move(other));
    }
    // The couple's own family is marriage 1, so the first of moreFamilies is marriage 2. Damage
    // functions count on this numbering.
    std::vector<FamilyEntry> families{family(1, 2, childRins)};
    for (FamilyEntry& other : moreFamilies) {
        families.push_back(std::move(other));
    }
    return peopleAndFamilies(std::move(people), std::move(families));
}

// One family and the part of its worksheet to compare. The test finds the start of that part by a
// prefix and then compares whole lines, so lines before the block play no role in the result.
struct WalkCase {
    const char* name;
    DatabaseMaker database;
    int32_t startRin;
    // The first match counts, so with "  Child:" the block begins at the first child written, and
    // an unexpected child ahead of it would shift the block and fail the case.
    std::string firstLine;           // the block starts at the first line beginning with this
    std::vector<std::string> block;  // the lines expected from there
    // When true, surplus lines after the block fail the case. When false, just as many lines as
    // the block holds are compared, and what follows is left open.
    bool toEnd;                      // the block is the end of the worksheet
};

// GoogleTest finds this by the type of the parameter and prints the case name in failure messages
// in place of the raw bytes of the struct.
void PrintTo(const WalkCase& c, std::ostream* os) {
    *os << c.name;
}

class FamilyWalkLines : public ::testing::TestWithParam<WalkCase> {};

TEST_P(FamilyWalkLines, WritesTheExpectedLines) {
    const WalkCase& c = GetParam();
    // The maker runs here, inside the test, so every case works on its own database.
    const TestDatabase database(c.database());
    const std::vector<std::string> lines =
        linesOf(worksheetFile(database.databaseDir, c.startRin, false));
    size_t first = 0;
    // rfind with position 0 can match at the start of the line and nowhere else, which makes it a
    // prefix test.
    while (first < lines.size() && lines[first].rfind(c.firstLine, 0) != 0) {
        ++first;
    }
    // Stops the test when the prefix was not found. Otherwise an empty tail would be compared, and
    // the message would not say which line was missing.
    ASSERT_LT(first, lines.size()) << "no line begins with \"" << c.firstLine << "\"";
    // The minimum keeps the range inside the worksheet when it ends too early. The shorter result
    // then differs from the block and the test fails normally.
    const size_t end = c.toEnd ? lines.size() : std::min(lines.size(), first + c.block.size());
    const std::vector<std::string> got(lines.begin() + static_cast<std::ptrdiff_t>(first),
                                       lines.begin() + static_cast<std::ptrdiff_t>(end));
    EXPECT_EQ(got, c.block);
}

// Expected names carry the surname in capitals, although the people are entered as "Mom",
// "Parent". In family(husband, wife, children) the numbers are RINs, and 0 stands for a spouse who
// is not on record. The strings used here must be defined above this table in the same file, since
// namespace-level objects are initialized in order of definition.
const std::vector<WalkCase> walkCases = {
    {"NoParentsAndNoMarriage",
     built(peopleAndFamilies({testPerson("Ada", "Lone", 'F')}, {})),
     1,
     "Father:",
     {"Father: " + blank, "", "Mother: " + blank, "", eventLine("Christening:"),
      eventLine("Death:"), eventLine("Burial:"), "  No marriage"},
     true},
    {"FatherBeyondIndividualCountMotherShown",
     damaged(peopleAndFamilies({testPerson("Dad", "Parent", 'M'), testPerson("Mom", "Parent", 'F'),
                                testPerson("Kid", "Parent", 'M')},
                               {family(1, 2, {3})}),
             [](DatabaseImage& image) {
                 // Three people exist, so RIN 4 is one past the last. The father becomes the blank
                 // name, and the mother from the same marriage record must still be shown.
                 setMarriage(image, 1, [](MarriageRecord& m) { m.husband = 4; });
             }),
     3,
     "Father:",
     {"Father: " + blank, "", "Mother: Mom PARENT"},
     false},
    {"OwnMarriageBeyondMarriageCount",
     damaged(coupleWithChildren({testPerson("Kid", "Head", 'M')}),
             [](DatabaseImage& image) {
                 // The couple's marriage is number 1 and the only one, so 2 is one past the end.
                 // The walk treats this as no marriage at all, which is why neither the wife nor
                 // the child appears after the burial line.
                 setIndividual(image, 1, [](IndividualRecord& r) { r.ownMarriage = 2; });
             }),
     1,
     "Burial:",
     {eventLine("Burial:"), "  No marriage"},
     true},
    // No one of the family vanishes: the unknown wife is the blank name, and her marriage keeps
    // its children and their own families.
    {"MarriageWithSpouseZeroShownWithItsChildren",
     built(peopleAndFamilies({testPerson("Man", "Head", 'M'), testPerson("Kid", "Seen", 'F'),
                              testPerson("Wife", "Third", 'F'), testPerson("Gus", "Groom", 'M'),
                              testPerson("Gia", "Grand", 'F')},
                             {family(1, 0, {2}), family(1, 3, {}), family(4, 2, {5})})),
     1,
     "Burial:",
     {eventLine("Burial:"), "", spouseLine(blank), childLine('F', "Kid SEEN"),
      childSpouseLine("husband", "Gus GROOM"), grandchildLine('F', "Gia GRAND"), "",
      spouseLine("Wife THIRD")},
     true},
    // Her chain runs 3, 1, 2; the husbands' chains point elsewhere and must not be followed.
    {"WomanWithThreeMarriagesInTheOrderOfHerChain",
     damaged(peopleAndFamilies({testPerson("Wanda", "Wed", 'F'), testPerson("Hugo", "First", 'M'),
                                testPerson("Ivan", "Second", 'M'), testPerson("Jack", "Third", 'M'),
                                testPerson("Kim", "First", 'F'), testPerson("Lee", "Third", 'M')},
                               {family(2, 1, {5}), family(3, 1, {}), family(4, 1, {6})}),
             [](DatabaseImage& image) {
                 // Sets the head of her chain to marriage 3, so Jack, the husband of the third
                 // family, has to be written first.
                 setIndividual(image, 1, [](IndividualRecord& r) { r.ownMarriage = 3; });
                 // The two links of this record disagree on purpose. Her link leads to marriage 1
                 // and Hugo; the husband's link would go straight to marriage 2 and put Ivan
                 // second.
                 setMarriage(image, 3, [](MarriageRecord& m) {
                     m.wifeNextMarriage = 1;
                     m.husbandNextMarriage = 2;
                 });
                 setMarriage(image, 1, [](MarriageRecord& m) { m.wifeNextMarriage = 2; });
                 // Zero ends the chain. Read from RIN 1 it is now 3, 1, 2, 0, which gives Jack,
                 // Hugo, Ivan.
                 setMarriage(image, 2, [](MarriageRecord& m) { m.wifeNextMarriage = 0; });
             }),
     1,
     "Spouse:",
     {spouseLine("Jack THIRD"), childLine('M', "Lee THIRD"), childNoMarriage, "",
      spouseLine("Hugo FIRST"), childLine('F', "Kim FIRST"), childNoMarriage, "",
      spouseLine("Ivan SECOND")},
     true},
    {"ChildrenLastOfChainFirst",
     built(coupleWithChildren({testPerson("Anne", "Head", 'F'), testPerson("Bert", "Head", 'M'),
                               testPerson("Carl", "Head", 'M')})),
     1,
     "  Child:",
     {childLine('M', "Carl HEAD"), childNoMarriage, childLine('M', "Bert HEAD"), childNoMarriage,
      childLine('F', "Anne HEAD"), childNoMarriage},
     true},
    {"ChildMarriagesInChainOrderEachWithItsGrandchildren",
     built(coupleWithChildren({testPerson("Kid", "Head", 'M')},
                              {family(3, 4, {5, 6}), family(3, 7, {8})},
                              {testPerson("Wendy", "West", 'F'), testPerson("Gail", "Head", 'F'),
                               testPerson("Gus", "Head", 'M'), testPerson("Xena", "Xu", 'F'),
                               testPerson("Hal", "Head", 'M')})),
     1,
     "  Child:",
     {childLine('M', "Kid HEAD"), childSpouseLine("wife", "Wendy WEST"),
      grandchildLine('M', "Gus HEAD"), grandchildLine('F', "Gail HEAD"),
      childSpouseLine("wife", "Xena XU"), grandchildLine('M', "Hal HEAD")},
     true},
    {"SonNamesTheWifeDaughterAndBlankSexNameTheHusband",
     built(coupleWithChildren({testPerson("Dora", "Head", 'F'), testPerson("Sam", "Head", 'M'),
                               testPerson("Pat", "Head", ' ')},
                              {family(6, 3, {}), family(4, 7, {}), family(8, 5, {})},
                              {testPerson("Hal", "Hill", 'M'), testPerson("Wren", "Wood", 'F'),
                               testPerson("Ira", "Irons", 'M')})),
     1,
     "  Child:",
     {childLine(' ', "Pat HEAD"), childSpouseLine("husband", "Ira IRONS"),
      childLine('M', "Sam HEAD"), childSpouseLine("wife", "Wren WOOD"), childLine('F', "Dora HEAD"),
      childSpouseLine("husband", "Hal HILL")},
     true},
    {"ChildOwnMarriageBeyondMarriageCount",
     damaged(coupleWithChildren({testPerson("Kid", "Head", 'M')}, {family(3, 4, {})},
                                {testPerson("Kate", "Kay", 'F')}),
             [](DatabaseImage& image) {
                 // Two marriages exist, the couple's and the child's, so 3 is just past the end.
                 // The child is still written, but followed by "No marriage", and Kate is not
                 // named.
                 setIndividual(image, 3, [](IndividualRecord& r) { r.ownMarriage = 3; });
             }),
     1,
     "  Child:",
     {childLine('M', "Kid HEAD"), childNoMarriage},
     true},
    {"ChildSpouseZeroWrittenAsBlankName",
     built(coupleWithChildren({testPerson("Kid", "Head", 'M')}, {family(3, 0, {4})},
                              {testPerson("Gina", "Head", 'F')})),
     1,
     "  Child:",
     {childLine('M', "Kid HEAD"), childSpouseLine("wife", blank), grandchildLine('F', "Gina HEAD")},
     true},
    {"SiblingLoopEndsAtTheChildAlreadyGathered",
     damaged(coupleWithChildren({testPerson("Anne", "Head", 'F'), testPerson("Bert", "Head", 'M'),
                                 testPerson("Carl", "Head", 'M')}),
             [](DatabaseImage& image) {
                 // The chain 3, 4, 5 now returns to 4. The walk gathers Anne, Bert and Carl, stops
                 // at the second visit to Bert, and writes the three in reverse, exactly as
                 // without the loop.
                 setIndividual(image, 5, [](IndividualRecord& r) { r.nextSibling = 4; });
             }),
     1,
     "  Child:",
     {childLine('M', "Carl HEAD"), childNoMarriage, childLine('M', "Bert HEAD"), childNoMarriage,
      childLine('F', "Anne HEAD"), childNoMarriage},
     true},
    {"MarriageLoopEndsAtTheMarriageAlreadyGathered",
     damaged(peopleAndFamilies({testPerson("Man", "Head", 'M'), testPerson("Amy", "One", 'F'),
                                testPerson("Bea", "Two", 'F'), testPerson("Cat", "Three", 'F')},
                               {family(1, 2, {}), family(1, 3, {}), family(1, 4, {})}),
             [](DatabaseImage& image) {
                 // Marriage 3 leads back to the first one: 1, 2, 3, 1. Each wife must appear once
                 // and in chain order.
                 setMarriage(image, 3, [](MarriageRecord& m) { m.husbandNextMarriage = 1; });
             }),
     1,
     "Spouse:",
     {spouseLine("Amy ONE"), "", spouseLine("Bea TWO"), "", spouseLine("Cat THREE")},
     true},
    {"ChildMarriageLoopAndGrandchildLoopEnd",
     damaged(coupleWithChildren({testPerson("Kid", "Head", 'M')},
                                {family(3, 4, {6, 7}), family(3, 5, {})},
                                {testPerson("Wendy", "West", 'F'), testPerson("Xena", "Xu", 'F'),
                                 testPerson("Gail", "Head", 'F'), testPerson("Gus", "Head", 'M')}),
             [](DatabaseImage& image) {
                 // Marriage 1 is the couple's, so the child's chain consists of 2 and 3, and this
                 // link closes it into a loop.
                 setMarriage(image, 3, [](MarriageRecord& m) { m.husbandNextMarriage = 2; });
                 // Gus, RIN 7, becomes his own next sibling, the shortest possible loop. Together
                 // with the marriage loop this shows that both end within the same worksheet, and
                 // that Xena's marriage is still reached after the grandchildren.
                 setIndividual(image, 7, [](IndividualRecord& r) { r.nextSibling = 7; });
             }),
     1,
     "  Child:",
     {childLine('M', "Kid HEAD"), childSpouseLine("wife", "Wendy WEST"),
      grandchildLine('M', "Gus HEAD"), grandchildLine('F', "Gail HEAD"),
      childSpouseLine("wife", "Xena XU")},
     true},
};

// The case name becomes part of the test name. GoogleTest accepts letters, digits and underscores
// there and requires the names within a suite to be unique, so a new case needs a name of that
// form.
INSTANTIATE_TEST_SUITE_P(Walk, FamilyWalkLines, ::testing::ValuesIn(walkCases),
                         [](const ::testing::TestParamInfo<WalkCase>& param) {
                             return std::string(param.param.name);
                         });

// The title and the RIN line of the starting individual.
struct HeadCase {
    const char* name;
    PersonEntry person;
    std::vector<std::string> lines;  // the worksheet's first two lines
};

// The sex is fixed to F because the expected second line, rinOneSex, contains "Sex: F". The second
// given name and the title are set afterwards, as testPerson is given just one given name, the
// surname and the sex.
PersonEntry named(std::string given1, std::string given2, std::string surname,
                  std::string title = {}) {
    PersonEntry entry = testPerson(std::move(given1), std::move(surname), 'F');
    entry.given2 = std::move(given2);
    entry.title = std::move(title);
    return entry;
}

// The ID goes in as a std::string, so it may hold zero bytes. Callers must state the length, as in
// std::string("A\0B  ", 5); without it the literal would end after the A.
PersonEntry withId(std::string id) {
    PersonEntry entry = testPerson("Ida", "Dent", 'F');
    entry.idText = std::move(id);
    return entry;
}

// Everything before the ID label for a woman with RIN 1: 8 + 11 + 6 + 39 = 64 characters, so "ID:
// " starts at the 65th.
const std::string rinOneSex = "RIN:  1 " + std::string(11, ' ') + "Sex: F" + std::string(39, ' ');

// The title is centred in 80 columns, rounding down. "Worksheet for " has 14 characters, so a name
// of 30 leaves (80 - 44) / 2 = 18 blanks, and a name of 31 leaves 35 / 2 = 17. "Ida DENT" with 8
// gives 58 / 2 = 29. In the ID cases, ten zero bytes add nothing after the label, while a zero
// byte between characters and trailing blanks are kept.
const std::vector<HeadCase> headCases = {
    {"NameOf30CharactersHas18Blanks",
     named("Christopher", "Alexande", "Whitfield"),
     {std::string(18, ' ') + "Worksheet for Christopher Alexande WHITFIELD", rinOneSex + "ID: "}},
    {"NameOf31CharactersHas17Blanks",
     named("Christopher", "Alexander", "Whitfield"),
     {std::string(17, ' ') + "Worksheet for Christopher Alexander WHITFIELD", rinOneSex + "ID: "}},
    {"TitleLongerThan80HasNoBlanks",
     [] {
         // With the third given name added below, the title line comes to 98 characters. No room
         // is left for centring, so it must start in the first column and be written uncut.
         PersonEntry entry =
             named("Bartholomewsworth", "Maximilianusfeld", "Fitzwilliamsonby", "Esquirearchduke");
         entry.given3 = "Constantinopolis";
         return entry;
     }(),
     {"Worksheet for Bartholomewsworth Maximilianusfeld Constantinopolis FITZWILLIAMSONBY "
      "Esquirearchduke",
      rinOneSex + "ID: "}},
    {"IdOfTenZeroBytesEndsTheLineAfterItsLabel",
     withId(std::string(10, '\0')),
     {std::string(29, ' ') + "Worksheet for Ida DENT", rinOneSex + "ID: "}},
    {"IdKeepsTrailingBlanksAndInnerZeroBytes",
     withId(std::string("A\0B  ", 5)),
     {std::string(29, ' ') + "Worksheet for Ida DENT", rinOneSex + std::string("ID: A\0B  ", 9)}},
};

void PrintTo(const HeadCase& c, std::ostream* os) {
    *os << c.name;
}

class WorksheetHead : public ::testing::TestWithParam<HeadCase> {};

TEST_P(WorksheetHead, TitleAndRinLine) {
    const HeadCase& c = GetParam();
    // The person is alone in the database and so has RIN 1, the number that rinOneSex expects.
    const TestDatabase database(peopleAndFamilies({c.person}, {}));
    const std::vector<std::string> lines = linesOf(worksheetFile(database.databaseDir, 1, false));
    // Taking the first two lines below would run past the end of a shorter worksheet, so the test
    // stops here in that case.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 2), c.lines);
}

INSTANTIATE_TEST_SUITE_P(Head, WorksheetHead, ::testing::ValuesIn(headCases),
                         [](const ::testing::TestParamInfo<HeadCase>& param) {
                             return std::string(param.param.name);
                         });

// Keeps the order of the lines, so comparing the result checks sequence as well as content, while
// lines of other kinds in between are ignored.
std::vector<std::string> linesStartingWith(const std::vector<std::string>& lines,
                                           const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& line : lines) {
        if (line.rfind(prefix, 0) == 0) {
            found.push_back(line);
        }
    }
    return found;
}

// Pads to two digits, as in "Kid07" and "Kid45", so that no numbered name is the beginning of
// another, as "Kid4" would be of "Kid45".
std::string numbered(const char* stem, int n) {
    return stem + std::string(n < 10 ? "0" : "") + std::to_string(n);
}

// Longer chains than the tables of old held: nobody is lost, and the order stays.
TEST(FamilyWalkChains, FortyFiveChildrenAllWrittenLastOfChainFirst) {
    std::vector<PersonEntry> children;
    for (int n = 1; n <= 45; ++n) {
        // Alternating sexes tie each line to its person: the sex in the line must match the number
        // in the name.
        children.push_back(testPerson(numbered("Kid", n), "Many", n % 2 == 0 ? 'F' : 'M'));
    }
    const TestDatabase database(coupleWithChildren(std::move(children)));
    const std::vector<std::string> lines = linesOf(worksheetFile(database.databaseDir, 1, false));
    std::vector<std::string> expected;
    // The children were added from 1 to 45, and the walk writes the end of the sibling chain
    // first, hence the count down.
    for (int n = 45; n >= 1; --n) {
        expected.push_back(childLine(n % 2 == 0 ? 'F' : 'M', numbered("Kid", n) + " MANY"));
    }
    EXPECT_EQ(linesStartingWith(lines, "  Child:"), expected);
    EXPECT_EQ(linesStartingWith(lines, "    No marriage").size(), 45u);
    // Kid01, the first of the chain, is written last, so the worksheet must end with that child's
    // "No marriage".
    EXPECT_EQ(lines.back(), childNoMarriage);
}

// A long sibling chain that comes back ends at the child it comes back to, wherever that child
// stands in the chain: near its start or far down it.
TEST(FamilyWalkChains, LongSiblingLoopEndsAtTheChildAlreadyGathered) {
    std::vector<PersonEntry> children;
    std::vector<std::string> expected;
    for (int n = 1; n <= 45; ++n) {
        children.push_back(testPerson(numbered("Kid", n), "Many", 'M'));
    }
    for (int n = 45; n >= 1; --n) {
        expected.push_back(childLine('M', numbered("Kid", n) + " MANY"));
    }
    // The children have RINs 3 to 47. The loop returns to the first child (3), to Kid10, Kid16 and
    // Kid38 (12, 18, 40), and to the last child itself (47). The expected lines are the same in
    // all five cases.
    for (const int16_t back : std::initializer_list<int16_t>{3, 12, 18, 40, 47}) {
        const TestDatabase database(
            damaged(coupleWithChildren(children), [back](DatabaseImage& image) {
                setIndividual(image, 47, [back](IndividualRecord& r) { r.nextSibling = back; });
            })());
        const std::vector<std::string> lines =
            linesOf(worksheetFile(database.databaseDir, 1, false));
        EXPECT_EQ(linesStartingWith(lines, "  Child:"), expected) << "back to RIN " << back;
    }
}

TEST(FamilyWalkChains, TwentyFiveMarriagesAllWrittenInChainOrder) {
    std::vector<PersonEntry> people{testPerson("Man", "Head", 'M')};
    std::vector<FamilyEntry> families;
    std::vector<std::string> expected;
    for (int n = 1; n <= 25; ++n) {
        people.push_back(testPerson(numbered("Wife", n), "Many", 'F'));
        // Wife n is RIN n + 1, since the man is RIN 1. The family is marriage n, so the husband's
        // chain runs from 1 to 25.
        families.push_back(family(1, n + 1, {}));
        // Marriages come out in chain order, unlike children and grandchildren, whose order is
        // reversed. The expected list is therefore filled while counting up.
        expected.push_back(spouseLine(numbered("Wife", n) + " MANY"));
    }
    const TestDatabase database(peopleAndFamilies(std::move(people), std::move(families)));
    const std::vector<std::string> lines = linesOf(worksheetFile(database.databaseDir, 1, false));
    EXPECT_EQ(linesStartingWith(lines, "Spouse:"), expected);
}

TEST(FamilyWalkChains, FortyGrandchildrenAllWrittenLastOfChainFirst) {
    // The child's wife must be the first entry: the couple and their one child take RINs 1 to 3,
    // so she becomes RIN 4, the number used in family(3, 4, rins).
    std::vector<PersonEntry> grandchildren{testPerson("Gwen", "Wed", 'F')};
    std::vector<int32_t> rins;
    std::vector<std::string> expected;
    for (int n = 1; n <= 40; ++n) {
        grandchildren.push_back(testPerson(numbered("Grand", n), "Head", 'M'));
        rins.push_back(n + 4);  // after the couple, the child and the child's wife
    }
    for (int n = 40; n >= 1; --n) {
        expected.push_back(grandchildLine('M', numbered("Grand", n) + " HEAD"));
    }
    const TestDatabase database(
        coupleWithChildren({testPerson("Kid", "Head", 'M')}, {family(3, 4, rins)}, grandchildren));
    const std::vector<std::string> lines = linesOf(worksheetFile(database.databaseDir, 1, false));
    EXPECT_EQ(linesStartingWith(lines, "        grandchild:"), expected);
}

// A stored reference that no record number can carry goes to the error handler as error 63.
TEST(FamilyWalkChains, NegativeChildReferenceRaisesBadRecordNumber) {
    const TestDatabase database(
        damaged(coupleWithChildren({testPerson("Kid", "Head", 'M')}), [](DatabaseImage& image) {
            // A negative number is handled differently from one past the end of the records. The
            // cases above show a father or a marriage beyond the count written as absent, whereas
            // this reference must stop the worksheet with an exception.
            setIndividual(image, 3, [](IndividualRecord& r) { r.nextSibling = -2; });
        })());
    try {
        worksheetFile(database.databaseDir, 1, false);
        // Reached when no exception was thrown. FAIL records the failure and returns from the
        // test; an exception of another type would leave the try block and be reported by
        // GoogleTest as a failure too.
        FAIL() << "the worksheet ended";
    } catch (const ProgramError& error) {
        EXPECT_EQ(error.code, ErrorCode::badRecordNumber);
    }
}

// Whom each entry names, as the family website links them: the RIN of every person, 0 for the
// blank name of nobody on record.
TEST(FamilyWalkLinks, EntriesCarryTheRinOfWhomTheyName) {
    const TestDatabase database(
        coupleWithChildren({testPerson("Kid", "Head", 'M'), testPerson("Lone", "Head", 'F')},
                           {family(3, 5, {6}), family(3, 0, {})},
                           {testPerson("Wendy", "West", 'F'), testPerson("Gail", "Head", 'F')}));
    std::vector<std::pair<EntryKind, int32_t>> named;
    // The walk starts at RIN 3, the couple's son, so the couple are now father and mother, and
    // Gail (RIN 6) is a child and not a grandchild. His sister Lone, RIN 4, has no entry.
    for (const WorksheetEntry& entry : walkedEntries(database.databaseDir, 3)) {
        named.emplace_back(entry.kind, entry.rin);
    }
    // Event entries name nobody and carry 0. The last entry is the second marriage, whose wife is
    // not on record: it is present as a spouse entry, but with RIN 0.
    const std::vector<std::pair<EntryKind, int32_t>> expected = {
        {EntryKind::title, 3},  {EntryKind::rinLine, 3},         {EntryKind::birth, 0},
        {EntryKind::father, 1}, {EntryKind::mother, 2},          {EntryKind::christening, 0},
        {EntryKind::death, 0},  {EntryKind::burial, 0},          {EntryKind::spouse, 5},
        {EntryKind::child, 6},  {EntryKind::childNoMarriage, 0}, {EntryKind::spouse, 0}};
    EXPECT_EQ(named, expected);
}

// The target learns where a chain came back on itself, of each of the four chains the walk
// follows; the worksheet's lines are those of the chain up to there.
class ChainRecorder : public WorksheetTarget {
  public:
    void beginWorksheet() override {}
    void writeEntry(const WorksheetEntry& entry) override { events.push_back(entry.kind); }
    void writeText(std::string_view /*text*/) override {}
    void writeLine(std::string_view /*text*/) override {}
    void endWorksheet() override {}
    // Appends instead of setting a flag, so a chain reported twice shows up as two elements.
    void chainComesBack(EntryKind kind) override { comesBack.push_back(kind); }

    std::vector<EntryKind> events;
    std::vector<EntryKind> comesBack;
};

TEST(FamilyWalkLinks, EachChainThatComesBackIsToldOnce) {
    // RIN 1 and 2 with children 3 and 4; child 3 married to 5 with grandchildren 6 and 7.
    const FamilyDatabase family3 = coupleWithChildren(
        {testPerson("Kid", "Head", 'M'), testPerson("Sis", "Head", 'F')}, {family(3, 5, {6, 7})},
        {testPerson("Wendy", "West", 'F'), testPerson("Gail", "Head", 'F'),
         testPerson("Gus", "Head", 'M')});
    // The damage closes exactly one of the four chains, and the kind is the entry kind under which
    // that chain must be reported.
    struct LoopCase {
        const char* what;
        std::function<void(DatabaseImage&)> damage;
        EntryKind kind;
    };
    const std::vector<LoopCase> cases = {
        {"children",
         [](DatabaseImage& image) {
             // The couple's children are 3 and 4, so the last one now points back to the first.
             setIndividual(image, 4, [](IndividualRecord& r) { r.nextSibling = 3; });
         },
         EntryKind::child},
        {"grandchildren",
         [](DatabaseImage& image) {
             setIndividual(image, 7, [](IndividualRecord& r) { r.nextSibling = 6; });
         },
         EntryKind::grandchild},
        {"marriages",
         [](DatabaseImage& image) {
             MarriageRecord m = imageMarriage(image, 1);
             // Marriage 1 becomes its own successor. The link changed is the husband's, because
             // the walk starts at RIN 1, the man, and follows his side of the record.
             m.husbandNextMarriage = 1;
             storeMarriage(image, 1, m);
         },
         EntryKind::spouse},
        {"child's marriages",
         [](DatabaseImage& image) {
             MarriageRecord m = imageMarriage(image, 2);
             // Marriage 2 is the one of child 3, who is its husband, so again the husband's link
             // has to be closed.
             m.husbandNextMarriage = 2;
             storeMarriage(image, 2, m);
         },
         EntryKind::childSpouse},
    };
    for (const LoopCase& test : cases) {
        // Every round damages a new image of the same family, so the other three chains are intact
        // and must give no notice.
        const TestDatabase database(damaged(family3, test.damage)());
        ChainRecorder recorder;
        writeWorksheet(worksheetRequest(database.databaseDir, 1, false), recorder);
        // Comparing with a list of one element checks three things at once: the loop was noticed,
        // it was reported once, and no other chain was reported.
        EXPECT_EQ(recorder.comesBack, std::vector<EntryKind>{test.kind}) << test.what;
    }
    // The same family without damage must produce no notice, which shows that the notices above
    // come from the loops and not from the ordinary end of a chain.
    const TestDatabase sound(family3);
    ChainRecorder recorder;
    writeWorksheet(worksheetRequest(sound.databaseDir, 1, false), recorder);
    EXPECT_TRUE(recorder.comesBack.empty());
}

}  // namespace
}  // namespace kinfolio
