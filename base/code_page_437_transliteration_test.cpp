#include "base/code_page_437_transliteration.h"

#include <gtest/gtest.h>

#include "base/code_page_437.h"

namespace kinfolio {
namespace {

std::u32string unwrittenOf(const Cp437Text& text) {
    std::u32string unwritten;
    for (const Cp437Replacement& replacement : text.replacements) {
        unwritten += replacement.unwritten;
    }
    return unwritten;
}

TEST(Cp437Transliteration, OnlyWhatTheCodePageLacksIsReplaced) {
    struct Row {
        std::string utf8;
        std::string stored;  // UTF-8 of the code page 437 bytes
        size_t replaced;     // characters replaced
        std::u32string unwritten = {};
    };
    const std::vector<Row> rows = {
        {"Tübingen, Straße, Élise, Ñandú", "Tübingen, Straße, Élise, Ñandú", 0},
        {"Rønne", "Ronne", 1},
        {"Łódź", "Lódz", 2},
        {"Œuvre", "OEuvre", 1},
        // Greek: the letters the code page has keep their bytes, in any word.
        {"Θεσσα", "Θεσσα", 0},
        {"Θεσσαλονίκη", "Θεσσαlonike", 6},
        {"Ελένη Παπαδοπούλου", "Elene Pαπαδoπoulou", 12},
        {"Aαz, π, ΣσΦ, µ, β", "Aαz, π, ΣσΦ, µ, ß", 0},
        {"Σλ π", "Σl π", 1},
        {"Ψυχή", "Psyche", 4},  // a run of letters the code page lacks goes as a whole
        // A capital of two letters begins the word when a small letter follows.
        {"Χαράλαμπος Ψαλμός ΧΑ", "Chαralαµπos Psαlµos CHA", 12},
        {"Ольга", "Ol'ga", 5},
        {"e\u0301 and A\u030A", "é and Å", 0},  // composed first
        // What has no form even as its nearest letters is "?", and named; a "?" of the text is not.
        {"12 € ™?", "12 ? ??", 2, U"\u20AC\u2122"},
        {"عيشة", "?ysht", 4, U"\u02BF"},
        {"？", "?", 1},  // the fullwidth question mark's nearest letter is "?" itself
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
        EXPECT_EQ(unwrittenOf(text), row.unwritten) << row.utf8;
    }
    const Cp437Text danish = transliterateToCp437("Rønne, Løkken");
    ASSERT_EQ(danish.replacements.size(), 2U);
    EXPECT_EQ(danish.replacements[0].original, "ø");
    EXPECT_EQ(danish.replacements[0].replacement, "o");
}

// The glyph of every byte (the program's own table) is that byte again, alone and between letters
// of Latin, Greek and box-drawing words, whether those letters are of the code page or replaced:
// what is written for a neighbour never takes the glyph with it. Bytes 0 to 31 are the exception:
// their glyphs are signs (☺, ♥, ←) that a text holds as signs, never as the control bytes they
// stand for on the screen, so the blank of byte 0 is a blank and each other one is written as a
// character the code page holds from 32 up (or "?").
TEST(Cp437Transliteration, EveryGlyphOfTheCodePageIsItsByteInAnyWord) {
    const struct {
        const char* name;
        std::string before, after;  // UTF-8
        std::string storedBefore, storedAfter;
    } words[] = {
        {"alone", "", "", "", ""},
        {"Latin of the code page", "Mé", "ller", "Mé", "ller"},
        {"Latin replaced", "Ø", "ł", "O", "l"},
        {"Greek of the code page", "Θε", "σα", "Θε", "σα"},
        {"Greek replaced", "Ελ", "νη", "El", "ne"},
        {"Greek of both kinds", "Παπ", "δοπ", "Pαπ", "δoπ"},
        {"box drawing of the code page", "╔═", "═╗", "╔═", "═╗"},
        {"box drawing without a byte", "┏━", "━┓", "??", "??"},
    };
    for (const auto& word : words) {
        SCOPED_TRACE(word.name);
        for (int byte = 0; byte < 256; ++byte) {
            std::string glyph;
            appendUtf8(glyph, cp437ToUnicode(static_cast<uint8_t>(byte)));
            const Cp437Text text = transliterateToCp437(word.before + glyph + word.after);
            const std::string before = utf8ToCp437(word.storedBefore);
            const std::string after = utf8ToCp437(word.storedAfter);
            ASSERT_GE(text.bytes.size(), before.size() + after.size()) << byte;
            EXPECT_EQ(text.bytes.substr(0, before.size()), before) << byte;
            EXPECT_EQ(text.bytes.substr(text.bytes.size() - after.size()), after) << byte;
            const std::string stored =
                text.bytes.substr(before.size(), text.bytes.size() - before.size() - after.size());
            if (byte >= 32) {
                EXPECT_EQ(stored, std::string(1, static_cast<char>(byte))) << "byte " << byte;
            } else if (byte == 0) {
                EXPECT_EQ(stored, " ");
            } else {
                ASSERT_FALSE(stored.empty()) << "byte " << byte;
                for (const char c : stored) {
                    EXPECT_GE(static_cast<uint8_t>(c), 32) << "byte " << byte;
                }
            }
        }
    }
}

// A plain text (every character below U+0300 and in the code page) takes a shorter way than the
// others; each character, between ASCII letters or after malformed bytes, is the byte the full
// conversion gives it, which the same text followed by a Greek letter (past U+0300) takes.
TEST(Cp437Transliteration, PlainTextGivesTheBytesOfTheFullConversion) {
    std::vector<std::string> texts = {"",
                                      "\x7F",
                                      "\xC2",
                                      "a\xC2",
                                      "\xC2"
                                      "A",
                                      "\xC0\x80",
                                      "\xC1\xBF",
                                      "caf\xE9",
                                      "\xCC\x81",
                                      "\xCB",
                                      "x\xCB\xBFy"};
    for (char32_t character = 1; character < 0x300; ++character) {
        std::string text = "a";
        appendUtf8(text, character);
        texts.push_back(text + "b");
        texts.push_back(text + "\xC3\xA9\xC3\xA9");  // after "ée", before "éé"
    }
    for (const std::string& text : texts) {
        const Cp437Text plain = transliterateToCp437(text);
        const Cp437Text full = transliterateToCp437(text + "\xCE\xA3");  // Σ, byte E4
        ASSERT_EQ(full.bytes.back(), '\xE4') << text;
        EXPECT_EQ(plain.bytes, full.bytes.substr(0, full.bytes.size() - 1)) << text;
        EXPECT_EQ(plain.replacements.size(), full.replacements.size()) << text;
    }
}

TEST(Cp437Transliteration, PlainTextIsAppendedAndAnyOtherLeavesTheBytes) {
    struct Row {
        std::string utf8;
        bool plain;
        std::string bytes;  // after "Ann, "
    };
    const std::vector<Row> rows = {
        {"Müller", true, "Ann, M\x81ller"},
        {"", true, "Ann, "},
        {"Straße ƒ", true,
         "Ann, Stra\xE1"
         "e \x9F"},
        {"Rønne", false, "Ann, "},
        {"Σ", false, "Ann, "},
        {"e\u0301", false, "Ann, "},  // a combining mark composes with its letter
        {"\xC3", false, "Ann, "},
    };
    for (const Row& row : rows) {
        std::string bytes = "Ann, ";
        EXPECT_EQ(appendPlainCp437(bytes, row.utf8), row.plain) << row.utf8;
        EXPECT_EQ(bytes, row.bytes) << row.utf8;
    }
}

}  // namespace
}  // namespace kinfolio
