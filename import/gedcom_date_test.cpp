/*
 * Checks the date reader from both sides: accepted texts by their display form or their exact
 * packed bytes, refused ones by an empty result. The display rows also depend on formatDate.
 */
#include "import/gedcom_date.h"

#include <gtest/gtest.h>

#include <vector>

namespace kinfolio {
namespace {

TEST(GedcomDate, DateTextsBecomePackedDates) {
    // Each text with the display text of the packed date it gives.
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"12 MAR 1850", " 12 Mar 1850"},
        {"12 mar 1850", " 12 Mar 1850"},
        {"MAR 1850", " ___ Mar 1850"},
        {"1850", " ___ ____ 1850"},
        {"12 MAR", " 12 Mar _____"},
        {"ABT 1850", " ABT  ___ ____ 1850"},
        {"EST 1850", " ABT  ___ ____ 1850"},
        {"CAL 1850", " ABT  ___ ____ 1850"},
        {"BEF 3 JAN 1700/01", " BEF  3 Jan 1700/ 1701"},
        {"AFT  1 DEC  1799", " AFT  1 Dec 1799"},
        {"1700/1701", " ___ ____ 1700/ 1701"},
        {"1699/00", " ___ ____ 1699/ 1700"},
        {"STILLBORN", " STILLBORN"},
        {"see notes", " SEE NOTES"},
        {"DNS/CAN", " DNS/CAN"},
        {"@#DGREGORIAN@ 5 MAY 1900", " 5 May 1900"},
    };
    for (const auto& [text, shown] : rows) {
        const std::optional<PackedDate> date = parseGedcomDate(text);
        // Stops the test at a text that was not read, since the next line dereferences the result.
        ASSERT_TRUE(date.has_value()) << text;
        EXPECT_EQ(formatDate(*date), shown) << text;
    }
}

TEST(GedcomDate, QualifierAndNoSecondYearStoreAsTheEncoderDoes) {
    // The two dates differ only in the qualifier, and only the third byte changes with it.
    EXPECT_EQ(parseGedcomDate("12 JAN 1900"), (PackedDate{0x76, 0xC0, 0xB2, 0x00}));
    EXPECT_EQ(parseGedcomDate("ABT 12 JAN 1900"), (PackedDate{0x76, 0xC0, 0xB1, 0x00}));
}

TEST(GedcomDate, TextsOutsideTheFormsAreNotRead) {
    // "12 13 1850" fails because 13 is no month: 12 is then read as the year and two words are
    // left over.
    for (const char* text :
         {"", "ABT", "JAN", "BET 1800 AND 1810", "FROM 1800 TO 1810", "32 JAN 1900", "0 JAN 1900",
          "5000", "12/03/1900", "1700/1600", "12 MAR 1850 extra", "SEE", "12 13 1850"}) {
        EXPECT_FALSE(parseGedcomDate(text).has_value()) << text;
    }
}

}  // namespace
}  // namespace kinfolio
