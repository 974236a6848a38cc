#include "base/code_page_437.h"

#include <gtest/gtest.h>

#include <string>

namespace kinfolio {
namespace {

// Every byte that a user can type (32 to 255) is shown by a glyph that, typed or imported, gives
// the same byte back; whole texts of them come back whole through UTF-8.
TEST(CodePage437, EveryTypableByteRoundTripsThroughItsGlyph) {
    std::string all;
    for (int byte = 32; byte <= 255; ++byte) {
        const char32_t glyph = cp437ToUnicode(static_cast<uint8_t>(byte));
        EXPECT_EQ(unicodeToCp437(glyph), byte) << "byte " << byte;
        all.push_back(static_cast<char>(byte));
    }
    EXPECT_EQ(utf8ToCp437(cp437ToUtf8(all)), all);
    EXPECT_EQ(utf8ToCp437("Haus\u2302"), "Haus\x7f");
    EXPECT_EQ(unicodeToCp437(U'\x7f'), -1);  // Delete is a key, not a character
}

}  // namespace
}  // namespace kinfolio
