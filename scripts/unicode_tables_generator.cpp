// Writes base/unicode_tables.cpp from ICU: the data base/unicode_tables.h describes. Run on
// Linux when ICU or the code page 437 mapping changes (see docs/developing.md):
//   cmake --build build --target kinfolio-unicode-tables && build/kinfolio-unicode-tables >
//   base/unicode_tables.cpp
// The test base/unicode_tables_test.cpp compares every entry with ICU again.

#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>

#include <cstdio>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/code_page_437.h"

namespace {

using kinfolio::unicodeToCp437;

std::unique_ptr<icu::Transliterator> makeLatin() {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> made(
        icu::Transliterator::createInstance("Any-Latin; Latin-ASCII", UTRANS_FORWARD, status));
    if (U_FAILURE(status)) {
        std::cerr << "ICU has no Any-Latin transliteration\n";
        std::exit(1);
    }
    return made;
}

// ICU's letters for the run, as UTF-8.
std::string latinOf(const icu::Transliterator& latin, const icu::UnicodeString& run) {
    icu::UnicodeString text = run;
    latin.transliterate(text);
    std::string letters;
    text.toUTF8String(letters);
    return letters;
}

std::string utf8Of(UChar32 c) {
    std::string letters;
    icu::UnicodeString(c).toUTF8String(letters);
    return letters;
}

std::string literal(const std::string& bytes) {
    std::string out = "\"";
    char octal[8];
    for (char signedByte : bytes) {
        const auto byte = static_cast<unsigned char>(signedByte);
        if (byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\' && byte != '?') {
            out += static_cast<char>(byte);
        } else {
            std::snprintf(octal, sizeof octal, "\\%03o", byte);
            out += octal;
        }
    }
    return out + "\"";
}

bool isCharacter(UChar32 c) {
    const auto type = static_cast<UCharCategory>(u_charType(c));
    return type != U_UNASSIGNED && type != U_PRIVATE_USE_CHAR && type != U_SURROGATE;
}

UScriptCode scriptOf(UChar32 c) {
    UErrorCode status = U_ZERO_ERROR;
    const UScriptCode script = uscript_getScript(c, &status);
    return U_SUCCESS(status) ? script : USCRIPT_INVALID_CODE;
}

bool isForeignLetter(UChar32 c) {
    if (c < 0x80 || !u_isalpha(c)) {
        return false;
    }
    const UScriptCode script = scriptOf(c);
    return script != USCRIPT_LATIN && script != USCRIPT_COMMON && script != USCRIPT_INHERITED &&
           script != USCRIPT_INVALID_CODE;
}

bool isLatinLetter(UChar32 c) {
    return u_isalpha(c) && scriptOf(c) == USCRIPT_LATIN;
}

void writeRanges(const char* name, const std::function<bool(UChar32)>& holds) {
    std::cout << "std::span<const CharacterRange> " << name << "() {\n"
              << "    static constexpr CharacterRange ranges[] = {\n";
    UChar32 first = -1;
    for (UChar32 c = 0; c <= 0x110000; ++c) {
        const bool in = c < 0x110000 && holds(c);
        if (in && first < 0) {
            first = c;
        } else if (!in && first >= 0) {
            std::printf("        {0x%X, 0x%X},\n", first, c - 1);
            std::fflush(stdout);
            first = -1;
        }
    }
    std::cout << "    };\n    return ranges;\n}\n\n";
}

void writeByteSet(const char* name, const char* converterName) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(converterName, &status);
    if (U_FAILURE(status)) {
        std::cerr << "ICU has no converter " << converterName << "\n";
        std::exit(1);
    }
    std::cout << "const std::array<char32_t, 128>& " << name << "() {\n"
              << "    static constexpr std::array<char32_t, 128> characters = {\n";
    for (int byte = 0x80; byte < 0x100; ++byte) {
        UChar32 character = 0xFFFD;
        status = U_ZERO_ERROR;
        ucnv_reset(converter);
        ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
        const char source = static_cast<char>(byte);
        UChar target[4];
        const int32_t length = ucnv_toUChars(converter, target, 4, &source, 1, &status);
        if (U_SUCCESS(status) && length >= 1) {
            int32_t offset = 0;
            U16_NEXT(target, offset, length, character);
        }
        std::printf("%s0x%04X,%s", byte % 8 == 0 ? "        " : " ", character,
                    byte % 8 == 7 ? "\n" : "");
        std::fflush(stdout);
    }
    ucnv_close(converter);
    std::cout << "    };\n    return characters;\n}\n\n";
}

}  // namespace

int main() {
    const std::unique_ptr<icu::Transliterator> latin = makeLatin();
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) {
        std::cerr << "ICU has no NFC normalizer\n";
        return 1;
    }

    std::cout << "// Made by scripts/unicode_tables_generator.cpp from ICU " << U_ICU_VERSION
              << "; do not edit.\n"
              << "// clang-format off\n"
              << "#include \"base/unicode_tables.h\"\n\n"
              << "namespace kinfolio {\n\n";

    // Every character the run of a text can hold (one code page 437 lacks) that ICU changes.
    const auto inRun = [](UChar32 c) {
        return c >= 0x80 && isCharacter(c) && unicodeToCp437(static_cast<char32_t>(c)) < 0;
    };
    std::map<UChar32, std::string> nearest;
    for (UChar32 c = 0x80; c < 0x110000; ++c) {
        if (!inRun(c)) {
            continue;
        }
        const std::string letters = latinOf(*latin, icu::UnicodeString(c));
        if (letters != utf8Of(c)) {
            nearest.emplace(c, letters);
        }
    }
    const auto single = [&](UChar32 c) {
        const auto found = nearest.find(c);
        return found == nearest.end() ? utf8Of(c) : found->second;
    };
    std::cout << "std::span<const NearestLatin> nearestLatinTable() {\n"
              << "    static constexpr NearestLatin table[] = {\n";
    for (const auto& [character, letters] : nearest) {
        std::printf("        {0x%X, %s},\n", character, literal(letters).c_str());
    }
    std::fflush(stdout);
    std::cout << "    };\n    return table;\n}\n\n";

    // Marks and signs after a letter of the run: ICU takes them with the letter's script.
    std::map<UChar32, std::string> afterLetter;
    const icu::UnicodeString letter(static_cast<UChar32>(0x1EA3));  // a with hook above
    const std::string letterBytes = latinOf(*latin, letter);
    for (UChar32 c = 0x80; c < 0x110000; ++c) {
        const UScriptCode script = scriptOf(c);
        if (!inRun(c) || (script != USCRIPT_INHERITED && script != USCRIPT_COMMON)) {
            continue;
        }
        icu::UnicodeString two = letter;
        two.append(c);
        const std::string whole = latinOf(*latin, two);
        if (whole != letterBytes + single(c) && whole.starts_with(letterBytes)) {
            afterLetter.emplace(c, whole.substr(letterBytes.size()));
        }
    }
    std::cout << "std::span<const NearestLatin> nearestLatinAfterLetterTable() {\n"
              << "    static constexpr NearestLatin table[] = {\n";
    for (const auto& [character, letters] : afterLetter) {
        std::printf("        {0x%X, %s},\n", character, literal(letters).c_str());
    }
    std::fflush(stdout);
    std::cout << "    };\n    return table;\n}\n\n";
    // What the pairs are held against: each character alone, or after its letter.
    const auto secondOf = [&](UChar32 first, UChar32 second) {
        const auto found = afterLetter.find(second);
        const bool afterALetter = isLatinLetter(first) || isForeignLetter(first);
        return afterALetter && found != afterLetter.end() ? found->second : single(second);
    };

    // Characters that composition leaves as three (presentation forms of Hebrew): as ICU writes
    // the one character.
    std::cout << "std::span<const NearestLatinTriple> nearestLatinTripleTable() {\n"
              << "    static constexpr NearestLatinTriple table[] = {\n";
    std::map<std::u32string, std::string> triples;
    for (UChar32 c = 0x80; c < 0x110000; ++c) {
        if (!isCharacter(c)) {
            continue;
        }
        UErrorCode normalizing = U_ZERO_ERROR;
        const icu::UnicodeString composed = nfc->normalize(icu::UnicodeString(c), normalizing);
        if (composed.countChar32() != 3) {
            continue;
        }
        std::u32string sequence;
        for (int32_t i = 0; i < composed.length(); i = composed.moveIndex32(i, 1)) {
            sequence.push_back(static_cast<char32_t>(composed.char32At(i)));
        }
        if (inRun(static_cast<UChar32>(sequence[0]))) {
            triples.emplace(sequence, latinOf(*latin, composed));
        }
    }
    for (const auto& [sequence, letters] : triples) {
        std::printf("        {0x%X, 0x%X, 0x%X, %s},\n", sequence[0], sequence[1], sequence[2],
                    literal(letters).c_str());
    }
    std::fflush(stdout);
    std::cout << "    };\n    return table;\n}\n\n";

    // Pairs, within the alphabets whose letters depend on their neighbours (a capital before a
    // small letter, Greek gamma before a velar, kana's small tsu).
    using Alphabet = std::vector<std::pair<UChar32, UChar32>>;
    const std::vector<Alphabet> alphabets = {
        {{0x300, 0x36F}, {0x370, 0x3FF}, {0x1F00, 0x1FFF}},                      // Greek
        {{0x400, 0x52F}, {0x1C80, 0x1C8F}, {0x2DE0, 0x2DFF}, {0xA640, 0xA69F}},  // Cyrillic
        {{0x530, 0x58F}},                                                        // Armenian
        {{0x590, 0x5FF}},                                                        // Hebrew
        {{0x600, 0x6FF}, {0x750, 0x77F}},                                        // Arabic
        {{0x10A0, 0x10FF}, {0x1C90, 0x1CBF}},                                    // Georgian
        {{0x3040, 0x30FF}},                                                      // kana
        {{0x900, 0x97F}},
        {{0x980, 0x9FF}},
        {{0xA00, 0xA7F}},
        {{0xA80, 0xAFF}},  // Indic
        {{0xB00, 0xB7F}},
        {{0xB80, 0xBFF}},
        {{0xC00, 0xC7F}},
        {{0xC80, 0xCFF}},
        {{0xD00, 0xD7F}},
        {{0xE00, 0xE7F}},
        {{0xE80, 0xEFF}},
        {{0xF00, 0xFFF}},     // Thai, Lao, Tibetan
        {{0xFB1D, 0xFB4F}}};  // Hebrew forms
    // Only characters that composition leaves as they are meet in a run.
    const auto composedAlone = [&](UChar32 c) {
        UErrorCode normalizing = U_ZERO_ERROR;
        return nfc->isNormalized(icu::UnicodeString(c), normalizing);
    };
    std::cout << "std::span<const NearestLatinPair> nearestLatinPairTable() {\n"
              << "    static constexpr NearestLatinPair table[] = {\n";
    std::vector<std::string> pairs;
    std::map<UChar32, std::vector<std::pair<UChar32, std::string>>> ordered;
    for (const Alphabet& alphabet : alphabets) {
        std::vector<UChar32> members;
        for (const auto& [low, high] : alphabet) {
            for (UChar32 c = low; c <= high; ++c) {
                if (inRun(c) && composedAlone(c)) {
                    members.push_back(c);
                }
            }
        }
        for (UChar32 a : members) {
            if (afterLetter.contains(a)) {
                continue;  // a mark is taken with the letter before it
            }
            for (UChar32 b : members) {
                icu::UnicodeString two(a);
                two.append(b);
                UErrorCode normalizing = U_ZERO_ERROR;
                if (!nfc->isNormalized(two, normalizing)) {
                    continue;  // composition reorders or joins them: never side by side in a run
                }
                const std::string whole = latinOf(*latin, two);
                const std::string first = single(a);
                const std::string second = secondOf(a, b);
                if (whole == first + second) {
                    continue;
                }
                std::string entry;
                char head[40];
                std::snprintf(head, sizeof head, "0x%X, 0x%X, ", a, b);
                if (whole.size() >= second.size() && whole.ends_with(second)) {
                    entry = std::string(head) +
                            literal(whole.substr(0, whole.size() - second.size())) + ", false";
                } else {
                    entry = std::string(head) + literal(whole) + ", true";
                }
                ordered[a].emplace_back(b, entry);
            }
        }
    }
    for (const auto& [a, entries] : ordered) {
        for (const auto& [b, entry] : entries) {
            std::cout << "        {" << entry << "},\n";
        }
    }
    std::cout << "    };\n    return table;\n}\n\n";

    std::map<std::pair<UChar32, UChar32>, UChar32> compositions;
    std::cout << "std::span<const Decomposition> decompositionTable() {\n"
              << "    static constexpr Decomposition table[] = {\n";
    for (UChar32 c = 0; c < 0x110000; ++c) {
        icu::UnicodeString decomposition;
        if (!isCharacter(c) || (c >= 0xAC00 && c <= 0xD7A3) ||
            !nfc->getRawDecomposition(c, decomposition)) {
            continue;
        }
        const UChar32 first = decomposition.char32At(0);
        const UChar32 second = decomposition.countChar32() == 2
                                   ? decomposition.char32At(decomposition.moveIndex32(0, 1))
                                   : 0;
        std::printf("        {0x%X, 0x%X, 0x%X},\n", c, first, second);
        if (second != 0 && nfc->composePair(first, second) == c) {
            compositions.emplace(std::make_pair(first, second), c);
        }
    }
    std::fflush(stdout);
    std::cout << "    };\n    return table;\n}\n\n";

    std::cout << "std::span<const Composition> compositionTable() {\n"
              << "    static constexpr Composition table[] = {\n";
    for (const auto& [pair, composed] : compositions) {
        std::printf("        {0x%X, 0x%X, 0x%X},\n", pair.first, pair.second, composed);
    }
    std::fflush(stdout);
    std::cout << "    };\n    return table;\n}\n\n";

    std::cout << "std::span<const CombiningClass> combiningClassTable() {\n"
              << "    static constexpr CombiningClass table[] = {\n";
    for (UChar32 c = 0; c < 0x110000; ++c) {
        if (const uint8_t value = u_getCombiningClass(c); value != 0) {
            std::printf("        {0x%X, %u},\n", c, value);
        }
    }
    std::fflush(stdout);
    std::cout << "    };\n    return table;\n}\n\n";

    writeRanges("latinLetterRanges", isLatinLetter);
    writeRanges("foreignLetterRanges", isForeignLetter);
    // Where ICU puts a space between an ideograph's syllable and its neighbour in the run.
    const icu::UnicodeString ideograph(static_cast<UChar32>(0x4E94));
    const std::string ideographBytes = latinOf(*latin, ideograph);
    writeRanges("spacedIdeographRanges", [](UChar32 c) {
        return isCharacter(c) && scriptOf(c) == USCRIPT_HAN && u_isalpha(c);
    });
    writeRanges("spacedBeforeIdeographRanges", [&](UChar32 c) {
        if (!inRun(c) || (isCharacter(c) && scriptOf(c) == USCRIPT_HAN && u_isalpha(c))) {
            return false;
        }
        icu::UnicodeString two(c);
        two.append(ideograph);
        return latinOf(*latin, two) == single(c) + " " + ideographBytes;
    });
    writeRanges("spacedAfterIdeographRanges", [&](UChar32 c) {
        if (!inRun(c) || (isCharacter(c) && scriptOf(c) == USCRIPT_HAN && u_isalpha(c))) {
            return false;
        }
        icu::UnicodeString two = ideograph;
        two.append(c);
        return latinOf(*latin, two) == ideographBytes + " " + single(c);
    });
    writeByteSet("ibmPcHighCharacters", "ibm-437");
    writeByteSet("ansiHighCharacters", "windows-1252");
    std::cout << "}  // namespace kinfolio\n";
    return 0;
}
