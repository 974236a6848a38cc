#include "gedcom/raw_tags.h"

#include <gtest/gtest.h>

#include <set>

namespace kinfolio {
namespace {

TEST(RawTags, HexTextsGiveTheirBytesOnlyAtTheirExactLength) {
    struct Case {
        std::string_view text;
        size_t count;
        std::optional<std::vector<uint8_t>> bytes;
    };
    const Case cases[] = {
        {"00FF7a", 3, std::vector<uint8_t>{0x00, 0xFF, 0x7A}},
        {"aBcD", 2, std::vector<uint8_t>{0xAB, 0xCD}},
        {"", 0, std::vector<uint8_t>{}},
        {"00FF7A", 2, std::nullopt},  // one byte too many
        {"00FF7", 3, std::nullopt},   // half a byte short
        {"00FG7A", 3, std::nullopt},  // not a hex digit
        {"00 F7A", 3, std::nullopt},
        {"-1", 1, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hexBytes(c.text, c.count), c.bytes) << c.text;
        std::vector<uint8_t> room(c.count);
        EXPECT_EQ(readHexBytes(c.text, room), c.bytes.has_value()) << c.text;
        if (c.bytes) {
            EXPECT_EQ(room, *c.bytes) << c.text;
        }
    }
}

TEST(RawTags, EachTagHasAPlaceOfItsOwnAndOtherTagsNone) {
    std::set<size_t> places;
    for (size_t i = 0; i < allRawTags.size(); ++i) {
        EXPECT_EQ(rawTagIndex(allRawTags[i]), i) << allRawTags[i];
        places.insert(rawTagIndex(allRawTags[i]));
    }
    EXPECT_EQ(places.size(), allRawTags.size());
    for (const std::string_view other :
         {"_AUX4", "AUX1", "_aux1", "_", "", "_MARR", "NAME", "_NAMETEXTSX", "_UID"}) {
        EXPECT_EQ(rawTagIndex(other), allRawTags.size()) << other;
    }
}

TEST(RawTags, TextTokensAreHexDashOrEquals) {
    EXPECT_EQ(exactTextTokens("41 - = 4243", 4), (std::vector<std::string>{"A", "", " ", "BC"}));
    // A token as long as the longest text a name node holds, and one byte longer than that.
    const std::string longest(2 * 18, 'A');
    EXPECT_EQ(exactTextTokens(longest, 1), std::vector<std::string>{std::string(18, '\xAA')});
    EXPECT_EQ(exactTextTokens(longest + "AA", 1), std::nullopt);
    // Half a byte, a NUL, not hex, two tokens, none.
    for (const std::string_view bad : {"4", "00", "4G", "41 42", ""}) {
        EXPECT_EQ(exactTextTokens(bad, 1), std::nullopt) << bad;
    }
}

}  // namespace
}  // namespace kinfolio
