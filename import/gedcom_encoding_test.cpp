// Family files in every character set and line end that programs write: what is stored, and what
// the import says when the header names another set than the bytes are in.

#include "import/gedcom_encoding.h"

#include <gtest/gtest.h>
#include <unicode/unistr.h>

#include <string>
#include <vector>

#include "base/code_page_437.h"
#include "import/gedcom_import.h"

namespace kinfolio {
namespace {

// The text as UTF-16 bytes with a byte order mark.
std::string utf16(const std::string& utf8, bool bigEndian) {
    // The literals of this file are UTF-8, so the text is turned into UTF-16 units first. The loop
    // below counts units, not characters: a character beyond U+FFFF would be written as its two
    // surrogates, in order.
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(utf8);
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (int32_t i = 0; i < text.length(); ++i) {
        const char16_t unit = text.charAt(i);
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        // Braces build the string from the two chars themselves, so a zero byte is kept where a C
        // string would end at it: "J" (U+004A) becomes 4A 00 little-endian and 00 4A big-endian.
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

// A file of one individual, its header naming the set (none when empty), with the line end.
std::string oneIndividual(const std::string& charset, const std::string& name,
                          const std::string& end = "\n") {
    // The name goes in byte for byte, so the caller passes it already encoded in the set under
    // test; the rest of the file is plain ASCII and reads the same in the single-byte sets and
    // UTF-8.
    std::string text = "0 HEAD" + end;
    if (!charset.empty()) {
        text += "1 CHAR " + charset + end;
    }
    // The three spaces before NAME are deliberate input: a reader that takes exactly one space
    // after the level would lose the name in every case.
    return text + "0 @I1@ INDI" + end + "1   NAME " + name + end + "0 TRLR" + end;
}

std::vector<std::string> warningTexts(const GedcomImport& imported) {
    std::vector<std::string> texts;
    for (const ImportWarning& warning : imported.warnings) {
        texts.push_back(warning.text);
    }
    return texts;
}

TEST(GedcomEncoding, EverySetAndLineEndGivesTheSameName) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string given;  // UTF-8 of what is stored
        std::string surname;
        // Compared as a whole and in order; an empty list means the import must stay silent.
        std::vector<std::string> warnings;
    };
    const std::string name = "Jörg /Müller/";
    // The last three cases contradict their header. In the code page 437 one, \x94 cannot start a
    // UTF-8 character, so the bytes are not UTF-8 as CHAR claims; as code page 437, \x94 and \x81
    // are ö and ü, which makes letters of both.
    const std::vector<Case> cases = {
        {"UTF-8", oneIndividual("UTF-8", name), "Jörg", "Müller", {}},
        {"UTF-8 with a byte order mark and no CHAR",
         "\xEF\xBB\xBF" + oneIndividual("", name),
         "Jörg",
         "Müller",
         {}},
        {"UTF-16 little-endian",
         utf16(oneIndividual("UNICODE", name, "\r\n"), false),
         "Jörg",
         "Müller",
         {}},
        {"UTF-16 big-endian", utf16(oneIndividual("UTF-16", name), true), "Jörg", "Müller", {}},
        {"ANSEL, its accents before the letter",
         oneIndividual("ANSEL", "J\xE8org /M\xE8uller/"),
         "Jörg",
         "Müller",
         {}},
        {"IBMPC", oneIndividual("IBMPC", "J\x94rg /M\x81ller/", "\r"), "Jörg", "Müller", {}},
        {"IBM PC", oneIndividual("IBM PC", "J\x94rg /M\x81ller/", "\r\n"), "Jörg", "Müller", {}},
        {"ANSI", oneIndividual("ANSI", "J\xF6rg /M\xFCller/"), "Jörg", "Müller", {}},
        {"ASCII", oneIndividual("ASCII", "Joerg /Mueller/", "\r"), "Joerg", "Mueller", {}},
        {"no CHAR, Windows-1252 bytes",
         oneIndividual("", "J\xF6rg /M\xFCller/"),
         "Jörg",
         "Müller",
         {}},
        {"CHAR UTF-8 over code page 437 bytes",
         oneIndividual("UTF-8", "J\x94rg /M\x81ller/"),
         "Jörg",
         "Müller",
         {"CHAR says UTF-8, but the bytes are IBMPC; the file is read as IBMPC"}},
        {"CHAR ANSEL over UTF-8 bytes",
         oneIndividual("ANSEL", name),
         "Jörg",
         "Müller",
         {"CHAR says ANSEL, but the bytes are UTF-8; the file is read as UTF-8"}},
        {"CHAR ANSEL over Windows-1252 bytes",
         oneIndividual("ANSEL", "J\xF6rg /M\xFCller/"),
         "Jörg",
         "Müller",
         {"CHAR says ANSEL, but the bytes are ANSI; the file is read as ANSI"}},
    };
    for (const Case& c : cases) {
        const GedcomImport imported = importGedcom(c.bytes);
        // The message is evaluated just when the check fails, so front() is not called on an empty
        // list. A failed ASSERT also ends the test, leaving the later cases unrun.
        ASSERT_TRUE(imported.errors.empty()) << c.what << ": " << imported.errors.front();
        // Must stop the test rather than go on, since people[0] is read next.
        ASSERT_EQ(imported.database.people.size(), 1U) << c.what;
        // The database holds names in code page 437, so the expected text is converted too: ö is
        // compared as the one byte \x94, whichever bytes the file had for it.
        EXPECT_EQ(imported.database.people[0].given1, utf8ToCp437(c.given)) << c.what;
        EXPECT_EQ(imported.database.people[0].surname, utf8ToCp437(c.surname)) << c.what;
        EXPECT_EQ(warningTexts(imported), c.warnings) << c.what;
    }
}

TEST(GedcomEncoding, TheWholeAnselTableAndItsCombiningMarks) {
    struct Row {
        std::string ansel;
        std::string unicode;
    };
    // Literals are split after an escape when the next letter is a hex digit: "\xE0a" would be
    // read as the single escape E0A. Before letters such as u or s no split is needed. In the row
    // with two marks, \xE8\xE2u is u with the diaeresis, giving ü, and then the acute, giving ǘ;
    // the other order would compose differently.
    const std::vector<Row> rows = {
        // every spacing character
        {"\xA1\xA2\xA3\xA4\xA5\xA6\xA7\xA8\xA9\xAA\xAB\xAC\xAD\xAE", "ŁØĐÞÆŒʹ·♭®±ƠƯʼ"},
        {"\xB0\xB1\xB2\xB3\xB4\xB5\xB6\xB7\xB8\xB9\xBA\xBC\xBD\xBE\xBF", "ʻłøđþæœʺı£ðơư□■"},
        {"\xC0\xC1\xC2\xC3\xC4\xC5\xC6\xC7\xC8\xCD\xCE\xCF", "°ℓ℗©♯¿¡ß€eoß"},
        // each mark composed with its letter where Unicode has the letter
        {"\xE0"
         "a\xE1"
         "a\xE2"
         "a\xE3"
         "a\xE4"
         "a\xE5"
         "a\xE6"
         "a\xE7"
         "a",
         "ảàáâãāăȧ"},
        {"\xE8"
         "a\xE9"
         "c\xEA"
         "a\xEE"
         "o\xEF"
         "a\xF0"
         "c\xF1"
         "a\xF2"
         "a",
         "äčåőa\u0310çąạ"},
        {"\xF3u\xF4"
         "a\xF5"
         "a\xF6"
         "a\xF7s\xF8"
         "a\xF9h\xFE"
         "a",
         "ṳḁa\u0333a\u0332șa\u031Cḫa\u0313"},
        {"\xEB"
         "t\xEC"
         "s",
         "t\uFE20s\uFE21"},
        {"\xFA"
         "n\xFB"
         "g",
         "n\uFE22g\uFE23"},
        // two marks on one letter, in the order they are written
        {"\xE8\xE2u", "ǘ"},
        {"Dvo\xE9r\xE2"
         "ak",
         "Dvořák"},
        // the sorting marks and joiners stand for no character
        {"\x88The\x89 Hague\x8D\x8E", "The Hague"},
    };
    for (const Row& row : rows) {
        const GedcomText decoded =
            decodeGedcomBytes("0 HEAD\n1 CHAR ANSEL\n1 NOTE " + row.ansel + "\n");
        // The set is checked apart from the text, because the decoder may turn from the set CHAR
        // names when the bytes fit another better.
        EXPECT_EQ(decoded.charset, GedcomCharset::ansel) << row.unicode;
        // The whole file is compared, so the header and line ends must come through unchanged as
        // well.
        EXPECT_EQ(decoded.utf8, "0 HEAD\n1 CHAR ANSEL\n1 NOTE " + row.unicode + "\n");
        // Also holds for the row of sorting marks and joiners: they vanish from the text but do
        // not count as undefined bytes.
        EXPECT_EQ(decoded.undefinedBytes, 0U) << row.unicode;
    }
    // A mark before no letter and a byte without a character, among enough good letters.
    std::string letters;
    // Forty times ü, so that the two bad bytes below are a small share of the text and ANSEL
    // remains the best fit.
    for (int i = 0; i < 40; ++i) {
        letters += "\xE8u";
    }
    // \xE2 stands after the a, but a mark belongs to what follows it, here a line end. It is
    // therefore dropped instead of making á, and the line end is kept.
    const GedcomText stray =
        decodeGedcomBytes("0 HEAD\n1 CHAR ANSEL\n1 NOTE " + letters + " a\xE2\n\xAF\n");
    EXPECT_EQ(stray.charset, GedcomCharset::ansel);
    EXPECT_TRUE(stray.utf8.ends_with("ü a\n\uFFFD\n"));
    // The two counts stay separate: \xE2 is a known mark without a letter and leaves nothing
    // behind, while \xAF has no character and leaves one U+FFFD.
    EXPECT_EQ(stray.strayMarks, 1U);
    EXPECT_EQ(stray.undefinedBytes, 1U);
}

}  // namespace
}  // namespace kinfolio
