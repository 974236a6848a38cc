#include "import/xref_numbers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kinfolio {
namespace {

// The records are found by their cross-references whatever their form: those numbered after the
// letters of the first record by the number, every other form by its text, and a form close to
// a numbered one is never taken for it.
TEST(XrefIndex, FindsEachRecordByItsCrossReferenceWhateverItsForm) {
    const std::vector<std::string> xrefs = {
        "@I1@",   "@I12@", "@I007@",  "@I7@",  "@P7@",
        "@7@",    "@I@",   "@I 7@",   "@I7X@", "@IX7@",
        "@I0@",   "@i7@",  "@I2000@", "I3",    "@I99999999999999999999@",
        "@I1@2@", "@I-1@", "@@",      "@I8@"};
    XrefIndex index(4);  // room for few numbers: @I2000@ is found by its text
    for (const std::string& xref : xrefs) {
        EXPECT_TRUE(index.add(xref)) << xref;
    }
    for (size_t place = 0; place < xrefs.size(); ++place) {
        EXPECT_EQ(index.find(xrefs[place]), place) << xrefs[place];
    }
    for (const std::string_view missing : {"@I2@", "@I01@", "@I13@", "@P8@", "@8@", "@I07@", "@I12",
                                           "I12@", "", "@", "@I1999@", "@I 12@", "@I012@"}) {
        EXPECT_EQ(index.find(missing), std::nullopt) << missing;
        EXPECT_FALSE(index.contains(missing)) << missing;
    }
}

// A cross-reference given twice is refused the second time, in either form, and the first
// record keeps it; the places of the records after it are not shifted.
TEST(XrefIndex, RefusesACrossReferenceGivenTwiceAndKeepsTheFirst) {
    struct Case {
        const char* what;
        std::vector<std::string> xrefs;
        std::vector<bool> added;
        size_t kept;  // the place found for the one given twice
    };
    const std::vector<Case> cases = {
        {"numbered", {"@F1@", "@F2@", "@F1@", "@F3@"}, {true, true, false, true}, 0},
        {"other forms", {"@A@", "@B@", "@A@", "@C@"}, {true, true, false, true}, 0},
        {"first not numbered", {"@A@", "@F1@", "@F1@", "@F2@"}, {true, true, false, true}, 1},
        {"no prefix", {"@1@", "@2@", "@2@", "@3@"}, {true, true, false, true}, 1},
    };
    for (const Case& c : cases) {
        XrefIndex index(c.xrefs.size());
        for (size_t place = 0; place < c.xrefs.size(); ++place) {
            EXPECT_EQ(index.add(c.xrefs[place]), c.added[place]) << c.what << " " << place;
        }
        EXPECT_EQ(index.find(c.xrefs[2]), c.kept) << c.what;
        EXPECT_EQ(index.find(c.xrefs[3]), 3U) << c.what;
    }
}

TEST(XrefNumbers, GivesTheNumberOfARecordByPlaceOrCrossReference) {
    const std::vector<std::string> xrefs = {"@I1@", "@X@", "@I3@"};
    XrefNumbers numbers{XrefIndex(xrefs.size()), {5, 0, 2}, 5};
    for (const std::string& xref : xrefs) {
        numbers.index.add(xref);
    }
    EXPECT_EQ(numbers.at(0), 5);
    EXPECT_EQ(numbers.of("@I1@"), 5);
    EXPECT_EQ(numbers.of("@X@"), 0);  // a record without a number
    EXPECT_EQ(numbers.of("@I3@"), 2);
    EXPECT_EQ(numbers.of("@I2@"), 0);  // no record
}

}  // namespace
}  // namespace kinfolio
