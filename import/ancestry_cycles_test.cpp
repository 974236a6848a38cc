#include "import/ancestry_cycles.h"

#include <gtest/gtest.h>

#include "tests/support/test_people.h"

namespace kinfolio {
namespace {

// A database of the number of people, and of families each given as husband, wife, children.
FamilyDatabase familiesOf(size_t people, const std::vector<FamilyEntry>& families) {
    FamilyDatabase database;
    database.people.assign(people, PersonEntry{});
    database.families = families;
    return database;
}

TEST(AncestryCycles, EachCircleIsFoundOnceWithItsLinks) {
    const struct {
        const char* what;
        FamilyDatabase database;
        std::vector<AncestryCycle> cycles;
    } cases[] = {
        {"three generations, no circle",
         familiesOf(5, {testFamily(1, 2, {3}), testFamily(3, 4, {5})}),
         {}},
        {"a man his own father", familiesOf(1, {testFamily(1, 0, {1})}), {{{{1, 1, 1}}, 1}}},
        {"a woman her own grandmother",
         familiesOf(3, {testFamily(0, 1, {2}), testFamily(2, 3, {1})}),
         {{{{1, 2, 2}, {2, 1, 1}}, 2}}},
        {"two circles through one person",
         familiesOf(3, {testFamily(2, 3, {1}), testFamily(1, 0, {2, 3})}),
         {{{{1, 1, 2}, {2, 2, 1}}, 2}, {{{1, 1, 3}, {3, 2, 1}}, 2}}},
        {"a circle the walk enters from outside",
         familiesOf(4, {testFamily(2, 0, {1}), testFamily(3, 0, {2}), testFamily(2, 0, {3}),
                        testFamily(0, 0, {4})}),
         {{{{2, 2, 3}, {3, 3, 2}}, 2}}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        EXPECT_EQ(ancestryCycles(test.database, 6), test.cycles);
    }
}

// The longest line of ancestors a database can hold, closed into one circle: found by a walk that
// keeps its path itself (no recursion as deep as the line), with the first links listed.
TEST(AncestryCycles, TheLongestCircleIsFoundWithItsFirstLinks) {
    constexpr int32_t people = 32767;
    std::vector<FamilyEntry> families;
    for (int32_t child = 1; child <= people; ++child) {
        families.push_back(testFamily(child == people ? 1 : child + 1, 0, {child}));
    }
    const std::vector<AncestryCycle> cycles =
        ancestryCycles(familiesOf(static_cast<size_t>(people), families), 3);
    ASSERT_EQ(cycles.size(), 1U);
    EXPECT_EQ(cycles[0].length, static_cast<size_t>(people));
    EXPECT_EQ(cycles[0].links, (std::vector<AncestryLink>{{1, 1, 2}, {2, 2, 3}, {3, 3, 4}}));
}

}  // namespace
}  // namespace kinfolio
