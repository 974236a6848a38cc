#include "base/code_page_437_transliteration.h"

#include <gtest/gtest.h>

#include "base/code_page_437.h"

namespace kinfolio {
namespace {

TEST(Cp437Transliteration, OnlyWhatTheCodePageLacksIsReplaced) {
    struct Row {
        std::string utf8;
        std::string stored;  // UTF-8 of the code page 437 bytes
        size_t replaced;     // characters replaced
    };
    const std::vector<Row> rows = {
        {"Tübingen, Straße, Élise, Ñandú", "Tübingen, Straße, Élise, Ñandú", 0},
        {"Rønne", "Ronne", 1},
        {"Łódź", "Lódz", 2},
        {"Œuvre", "OEuvre", 1},
        {"Ελένη Παπαδοπούλου", "Elene Papadopoulou", 17},
        {"Aαz, π, ΣσΦ, µ", "Aαz, π, ΣσΦ, µ", 0},  // words of only letters the code page has
        {"Σλ π", "Sl π", 2},
        {"Ольга", "Ol'ga", 5},
        {"e\u0301 and A\u030A", "é and Å", 0},  // composed first
        {"12 € ™", "12 ? ?", 2},
        {"tab\there", "tab\there", 0},
        {"caf\xE9", "café", 0},  // a stray byte read as Latin-1
    };
    for (const Row& row : rows) {
        const Cp437Text text = transliterateToCp437(row.utf8);
        EXPECT_EQ(text.bytes, utf8ToCp437(row.stored)) << row.utf8;
        size_t replaced = 0;
        for (const Cp437Replacement& replacement : text.replacements) {
            replaced += replacement.characters;
        }
        EXPECT_EQ(replaced, row.replaced) << row.utf8;
    }
    const Cp437Text danish = transliterateToCp437("Rønne, Løkken");
    ASSERT_EQ(danish.replacements.size(), 2U);
    EXPECT_EQ(danish.replacements[0].original, "ø");
    EXPECT_EQ(danish.replacements[0].replacement, "o");
}

}  // namespace
}  // namespace kinfolio
