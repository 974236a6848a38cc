// The Unicode tables (base/unicode_tables.cpp) held against ICU, from which they were made: the
// importer's code page 437 text, its composition and its letter classes must be ICU's.

#include "base/unicode_tables.h"

#include <gtest/gtest.h>
#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "base/code_page_437.h"
#include "base/code_page_437_transliteration.h"
#include "base/unicode_characters.h"

namespace kinfolio {
namespace {

// One transliterator serves every text, kept in a static so that its rules are built on the first
// call only; the first test alone passes more than 63,000 texts.
const icu::Transliterator& icuLatin() {
    static const std::unique_ptr<icu::Transliterator> latin = [] {
        UErrorCode status = U_ZERO_ERROR;
        return std::unique_ptr<icu::Transliterator>(
            icu::Transliterator::createInstance("Any-Latin; Latin-ASCII", UTRANS_FORWARD, status));
    }();
    return *latin;
}

UScriptCode scriptOf(UChar32 c) {
    UErrorCode status = U_ZERO_ERROR;
    return uscript_getScript(c, &status);
}

// Letters of the scripts Common and Inherited count as neither Latin nor foreign, so the two
// classes together do not cover every alphabetic character.
bool icuForeignLetter(UChar32 c) {
    const UScriptCode script = scriptOf(c);
    return c >= 0x80 && u_isalpha(c) && script != USCRIPT_LATIN && script != USCRIPT_COMMON &&
           script != USCRIPT_INHERITED;
}

// Codes below 32 stand for themselves and do not go through unicodeToCp437. Callers take a
// negative result as no byte, which puts the character into a run or makes it a question mark.
int cp437ByteOf(UChar32 c) {
    return c >= 0 && c < 32 ? c : unicodeToCp437(static_cast<char32_t>(c));
}

icu::UnicodeString icuComposed(const icu::UnicodeString& text) {
    UErrorCode status = U_ZERO_ERROR;
    return icu::Normalizer2::getNFCInstance(status)->normalize(text, status);
}

struct IcuWritten {
    std::string bytes;
    std::u32string unwritten;  // the characters written as "?"
};

// What the importer wrote with ICU itself: the text composed, each run of characters the code
// page lacks transliterated as a whole, every other character kept as its byte; a character of
// the transliteration that the code page lacks is "?", as is a run that ICU leaves nothing of.
IcuWritten icuCp437(const std::string& utf8) {
    const icu::UnicodeString text = icuComposed(icu::UnicodeString::fromUTF8(utf8));
    IcuWritten written;
    icu::UnicodeString run;
    int32_t runStart = 0;  // where the run begins in the text
    // Writes out the collected run and empties it; an empty run is left alone, so this can be
    // called before every kept character.
    const auto endRun = [&] {
        if (run.isEmpty()) {
            return;
        }
        // The run is written with the character after it as its context, which ICU reads but
        // does not change (a capital before a small letter begins a word).
        const int32_t start = runStart;
        // Indices count UTF-16 units, and a character outside the Basic Multilingual Plane takes
        // two, so the end is found by counting characters. At the end of the text there is no
        // context to add.
        const int32_t after = text.moveIndex32(runStart, run.countChar32());
        const int32_t end = after < text.length() ? text.moveIndex32(after, 1) : after;
        icu::UnicodeString context = text.tempSubString(start, end - start);
        // The context spans the whole string, but only the part from start to limit, the run
        // itself, may be rewritten.
        UTransPosition position{0, context.length(), runStart - start,
                                runStart - start + run.length()};
        icuLatin().finishTransliteration(context, position);
        // finishTransliteration moves position.limit to the end of the rewritten run, so the cut
        // leaves out the context character whatever the new length is.
        const icu::UnicodeString latin =
            context.tempSubString(runStart - start, position.limit - (runStart - start));
        // Nothing left gives one question mark for the whole run, and only its first character is
        // named; the loop below then has nothing to do.
        if (latin.isEmpty()) {
            written.bytes += '?';
            written.unwritten.push_back(static_cast<char32_t>(run.char32At(0)));
        }
        for (int32_t i = 0; i < latin.length(); i = latin.moveIndex32(i, 1)) {
            const int byte = cp437ByteOf(latin.char32At(i));
            written.bytes += byte < 0 ? '?' : static_cast<char>(byte);
            if (byte < 0) {
                written.unwritten.push_back(static_cast<char32_t>(latin.char32At(i)));
            }
        }
        run.remove();
    };
    for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
        const UChar32 c = text.char32At(i);
        // A character with a byte of its own ends the run before it is written, which keeps the
        // bytes in text order.
        if (const int byte = cp437ByteOf(c); byte >= 0) {
            endRun();
            written.bytes += static_cast<char>(byte);
        } else {
            if (run.isEmpty()) {
                runStart = i;
            }
            run.append(c);
        }
    }
    // A run that reaches the end of the text has no kept character to end it.
    endRun();
    return written;
}

std::string codePoints(std::u32string_view characters) {
    std::ostringstream text;
    for (const char32_t c : characters) {
        text << " U+" << std::hex << std::uppercase << static_cast<uint32_t>(c);
    }
    return text.str();
}

// Runs every text through both and reports the first few that differ, in their bytes or in the
// characters they name as written "?".
void expectSameAsIcu(const std::vector<std::string>& texts, const char* what) {
    int shown = 0;
    size_t differing = 0;
    for (const std::string& text : texts) {
        const IcuWritten expected = icuCp437(text);
        const Cp437Text written = transliterateToCp437(text);
        std::u32string unwritten;
        for (const Cp437Replacement& replacement : written.replacements) {
            unwritten += replacement.unwritten;
        }
        // Comparing the unwritten characters too catches texts whose bytes agree only because
        // different characters both became a question mark.
        if (written.bytes != expected.bytes || unwritten != expected.unwritten) {
            ++differing;
            // After ten reports only the counting goes on, so a broken table does not flood the
            // output and the total below still tells its extent.
            if (shown++ < 10) {
                ADD_FAILURE() << what << ": " << text << " is written as \""
                              << cp437ToUtf8(written.bytes) << "\"" << codePoints(unwritten)
                              << ", ICU gives \"" << cp437ToUtf8(expected.bytes) << "\""
                              << codePoints(expected.unwritten);
            }
        }
    }
    EXPECT_EQ(differing, 0U) << what << ", of " << texts.size();
}

// Takes its texts from the tables themselves, so a new entry is tried without a change here.
TEST(UnicodeTables, EveryCharacterAlonePairAndMarkIsWrittenAsIcuWritesIt) {
    std::vector<std::string> singles;
    for (const NearestLatin& entry : nearestLatinTable()) {
        singles.push_back(utf8Of(std::u32string(1, entry.character)));
    }
    // Every character of the Basic Multilingual Plane outside the table too: each is "?".
    for (char32_t c = 0x80; c < 0x10000; ++c) {
        // Surrogates are not characters and have no UTF-8 form.
        if (c < 0xD800 || c > 0xDFFF) {
            singles.push_back(utf8Of(std::u32string(1, c)));
        }
    }
    expectSameAsIcu(singles, "one character");

    std::vector<std::string> pairs;
    for (const NearestLatinPair& pair : nearestLatinPairTable()) {
        pairs.push_back(utf8Of(std::u32string{pair.first, pair.second}));
    }
    expectSameAsIcu(pairs, "a pair");

    std::vector<std::string> triples;
    for (const NearestLatinTriple& triple : nearestLatinTripleTable()) {
        triples.push_back(utf8Of(std::u32string{triple.first, triple.second, triple.third}));
    }
    expectSameAsIcu(triples, "three characters");

    std::vector<std::string> marks;
    for (const NearestLatin& entry : nearestLatinAfterLetterTable()) {
        // Letters of the Latin, Greek, Cyrillic and Arabic scripts, none with a code page 437
        // byte, so each opens a run that the mark can join.
        for (const char32_t letter : {U'\u1EA3', U'\u03BB', U'\u0436', U'\u0628'}) {
            marks.push_back(utf8Of(std::u32string{letter, entry.character}));
        }
    }
    expectSameAsIcu(marks, "a mark after a letter");
}

// Whole words try what single entries cannot: how a run depends on its neighbours, capitals, marks
// given in other than canonical order, and characters past U+FFFF.
TEST(UnicodeTables, TextsOfEveryScriptAreWrittenAsIcuWritesThem) {
    std::vector<std::string> texts = {"家谱 王小明; 張三；李四、王五。東京都",
                                      "Ψυχή ΨΥΧΗ Αγγελική ΓΚΡΕΚΟ Ἀθῆναι· εὐαγγέλιον",
                                      "Χαράλαμπος Ψαλμός ΧΑ Χα",
                                      "Щукина ЩУКИНА Юрий ЮРИЙ Жанна Ёлкин Ґанна Їжак",
                                      "القاهرة، مصر عَبْدُ ٱللَّٰهِ",
                                      "김철수 서울특별시",
                                      "やまだ ヤマダ キッチン がっこう ラーメン",
                                      "שָׁלוֹם",
                                      "Ნინო Მარიამი",
                                      "Nguyễn Trần Thị Ánh ả\u0303 e\u0301\u0323 A\u030A\u0301",
                                      "Œuvre Ærø Łódź Þórr 12 € ™ ∑ ☺",
                                      "Հայաստան",
                                      "देवनागरी",
                                      "ไทย",
                                      "\U00020000\U0002A6D6"};
    // The texts of the test family files, one line at a time.
    for (const char* name : {"world_scripts.ged"}) {
        std::ifstream file(std::string(KINFOLIO_SOURCE_DIR) + "/tests/gedcom/" + name);
        std::string line;
        while (std::getline(file, line)) {
            texts.push_back(line);
        }
    }
    expectSameAsIcu(texts, "a text");
}

TEST(UnicodeTables, CompositionIsIcusNfc) {
    std::vector<std::u32string> texts;
    for (const Composition& composition : compositionTable()) {
        texts.push_back({composition.first, composition.second});
        // U+0323 has class 220 and may merge with the first character or stay between the two: A,
        // U+0323, U+0301 becomes U+1EA0 and U+0301.
        texts.push_back({composition.first, 0x0323, composition.second});  // a mark in between
    }
    for (const Decomposition& decomposition : decompositionTable()) {
        texts.push_back({decomposition.character});
        // Sorting must reach into the decomposed character: U+00E9 opens into e and U+0301, and
        // U+0323 moves in front of that, giving U+1EB9 and two U+0301.
        texts.push_back({decomposition.character, 0x0323, 0x0301});
    }
    // The second U+0301 after a stays apart, e and o each take both their marks (U+1EC7, U+1EDB),
    // the three Hangul letters become U+AC01 and U+212B becomes U+00C5.
    texts.push_back(U"a\u0301\u0301e\u0323\u0302o\u031B\u0301\u1100\u1161\u11A8\u212B");
    size_t differing = 0;
    for (const std::u32string& text : texts) {
        const std::string utf8 = utf8Of(text);
        std::string expected;
        icuComposed(icu::UnicodeString::fromUTF8(utf8)).toUTF8String(expected);
        const std::string composed = utf8Of(composedCanonically(text));
        if (composed != expected && ++differing <= 10) {
            ADD_FAILURE() << utf8 << " is composed as " << composed << ", ICU gives " << expected;
        }
    }
    EXPECT_EQ(differing, 0U);
}

TEST(UnicodeTables, LetterClassesAndByteSetsAreIcus) {
    size_t differing = 0;
    // Covers planes 0 to 2, up to U+2FFFF; a character that both functions class wrongly still
    // counts once.
    for (UChar32 c = 0; c < 0x30000; ++c) {
        const bool latin = u_isalpha(c) && scriptOf(c) == USCRIPT_LATIN;
        const bool foreign = icuForeignLetter(c);
        if ((isLatinLetter(static_cast<char32_t>(c)) != latin ||
             isForeignLetter(static_cast<char32_t>(c)) != foreign) &&
            ++differing <= 10) {
            ADD_FAILURE() << "U+" << std::hex << c << " is classed otherwise than by ICU";
        }
    }
    EXPECT_EQ(differing, 0U);
    for (const auto& [converterName, table] : {std::pair{"ibm-437", &ibmPcHighCharacters()},
                                               std::pair{"windows-1252", &ansiHighCharacters()}}) {
        UErrorCode status = U_ZERO_ERROR;
        UConverter* converter = ucnv_open(converterName, &status);
        ASSERT_TRUE(U_SUCCESS(status)) << converterName;
        for (int byte = 0x80; byte < 0x100; ++byte) {
            // ICU calls do nothing when status already holds an error, so one byte without a
            // character would spoil the next ones.
            status = U_ZERO_ERROR;
            ucnv_reset(converter);
            // With the stop callback a byte without a character ends in an error instead of a
            // substitute, and the expected value below is then U+FFFD.
            ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                                &status);
            const char source = static_cast<char>(byte);
            UChar target[4];
            const int32_t length = ucnv_toUChars(converter, target, 4, &source, 1, &status);
            const char32_t expected = U_SUCCESS(status) && length == 1 ? target[0] : 0xFFFD;
            EXPECT_EQ((*table)[static_cast<size_t>(byte - 0x80)], expected)
                << converterName << " byte " << byte;
        }
        // Reached after failed bytes too, as EXPECT_EQ does not leave the test; ASSERT_TRUE above
        // does, but only when no converter was opened.
        ucnv_close(converter);
    }
}

}  // namespace
}  // namespace kinfolio
