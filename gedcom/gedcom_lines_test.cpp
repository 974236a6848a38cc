/*
 * Checks the line reader, the line splitter and the tag lookup against tables of texts and the
 * results they must give. The reader tests run whole texts through a GedcomLineReader, the
 * splitting tests hand single lines to splitGedcomLine, and the tag tests walk the kinds of
 * GedcomTag by number. Readers and split lines hold views, so the text behind them stays alive in
 * a row or a local string until its checks are done. The splitting tests reuse one GedcomLine, so
 * that a part left over from an earlier line shows up as a mismatch.
 */
#include "gedcom/gedcom_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kinfolio {
namespace {

// The lines a reader gives, as "number:text".
std::vector<std::string> readLines(std::string_view text) {
    std::vector<std::string> lines;
    GedcomLineReader reader(text);
    while (const std::optional<GedcomRawLine> line = reader.next()) {
        lines.push_back(std::to_string(line->number) + ":" + std::string(line->text));
    }
    return lines;
}

TEST(GedcomLines, LinesEndAtAnyLineEndAndBlankOnesAreSkipped) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> rows = {
        {"0 HEAD\n1 CHAR UTF-8\n", {"1:0 HEAD", "2:1 CHAR UTF-8"}},
        {"0 HEAD\r\n1 CHAR UTF-8\r\n", {"1:0 HEAD", "2:1 CHAR UTF-8"}},
        {"0 HEAD\r1 CHAR UTF-8\r", {"1:0 HEAD", "2:1 CHAR UTF-8"}},
        {"0 HEAD\n1 CHAR UTF-8", {"1:0 HEAD", "2:1 CHAR UTF-8"}},
        // Mixed line ends, each line numbered as it stands in the file.
        {"0 HEAD\r\n1 A\n1 B\r1 C\r\n\r\n1 D\n", {"1:0 HEAD", "2:1 A", "3:1 B", "4:1 C", "6:1 D"}},
        {"0 HEAD\n\n  \t\n 1 A\n\t\n", {"1:0 HEAD", "4: 1 A"}},
        {"\r\r\n0 HEAD", {"3:0 HEAD"}},
        {"0 HEAD\n\n\n", {"1:0 HEAD"}},
        {"", {}},
        {" \t \n", {}},
        // A CR far from the start of a file of LF line ends.
        {"0 HEAD\n1 A\n1 B\n1 C\n1 D\r1 E\n",
         {"1:0 HEAD", "2:1 A", "3:1 B", "4:1 C", "5:1 D", "6:1 E"}},
    };
    for (const auto& [text, lines] : rows) {
        EXPECT_EQ(readLines(text), lines) << text;
    }
}

// atLastLine() reads ahead on a copy, so asking must not move the reader itself: if it did, the
// loop would pass over lines and seen would come out too short. Blank lines do not count as
// following, so 1 A is last even with two of them after it.
TEST(GedcomLines, TheLastLineIsKnownBeforeItIsRead) {
    // For each text, whether a line follows each line read.
    const std::vector<std::pair<std::string, std::vector<bool>>> rows = {
        {"0 HEAD\n1 A\n", {false, true}},
        {"0 HEAD\n1 A\n\n \n", {false, true}},
        {"0 HEAD\n\n1 A", {false, true}},
        {"0 HEAD", {true}},
    };
    for (const auto& [text, last] : rows) {
        GedcomLineReader reader(text);
        std::vector<bool> seen;
        while (reader.next()) {
            seen.push_back(reader.atLastLine());
        }
        EXPECT_EQ(seen, last) << text;
    }
}

TEST(GedcomLines, LinesSplitIntoTheirParts) {
    struct Row {
        std::string text;
        int level;
        std::string xref, tag;
        GedcomTag kind;
        std::string value;
    };
    // A one-digit level with a single blank takes the short way through splitGedcomLine; 07 X, the
    // indented 12 and NAME after two blanks take the longer one. Only one blank after the tag is
    // dropped, so a NOTE followed by two blanks has a value that begins with one.
    const std::vector<Row> rows = {
        {"0 HEAD", 0, "", "HEAD", GedcomTag::head, ""},
        {"0 @I12@ INDI", 0, "@I12@", "INDI", GedcomTag::indi, ""},
        {"1 NAME John /Smith/", 1, "", "NAME", GedcomTag::name, "John /Smith/"},
        {"2 date 12 MAR 1850", 2, "", "DATE", GedcomTag::date, "12 MAR 1850"},
        {"1 Birt", 1, "", "BIRT", GedcomTag::birt, ""},
        {"1 NOTE  two blanks", 1, "", "NOTE", GedcomTag::note, " two blanks"},
        {"1 NOTE ", 1, "", "NOTE", GedcomTag::note, ""},
        {"  12   @N1@   NOTE text", 12, "@N1@", "NOTE", GedcomTag::note, "text"},
        {"1 _BIRTDATE 0102", 1, "", "_BIRTDATE", GedcomTag::other, "0102"},
        {"1 _uid abc", 1, "", "_UID", GedcomTag::other, "abc"},
        {"1 CHAN", 1, "", "CHAN", GedcomTag::other, ""},
        {"1 NAMES x", 1, "", "NAMES", GedcomTag::other, "x"},
        {"1 FA", 1, "", "FA", GedcomTag::other, ""},
        {"1 FAM", 1, "", "FAM", GedcomTag::fam, ""},
        {"1 FAMS @F1@", 1, "", "FAMS", GedcomTag::fams, "@F1@"},
        {"99 CONC \x01\xff", 99, "", "CONC", GedcomTag::conc, "\x01\xff"},
        {"1  NAME x", 1, "", "NAME", GedcomTag::name, "x"},
        {"3 @X@ X", 3, "@X@", "X", GedcomTag::other, ""},
        {"07 X", 7, "", "X", GedcomTag::other, ""},
        {" 7 X", 7, "", "X", GedcomTag::other, ""},
    };
    GedcomLine line;
    std::string error;
    for (const Row& row : rows) {
        // The test stops at a refused line, because its parts may be unset or still those of the
        // row before.
        ASSERT_TRUE(splitGedcomLine({7, row.text}, line, error)) << row.text << ": " << error;
        EXPECT_EQ(line.number, 7);
        EXPECT_EQ(line.level, row.level) << row.text;
        EXPECT_EQ(line.xref, row.xref) << row.text;
        EXPECT_EQ(line.tag, row.tag) << row.text;
        EXPECT_EQ(line.kind, row.kind) << row.text;
        EXPECT_EQ(line.value, row.value) << row.text;
    }
}

TEST(GedcomLines, LinesWithoutTheFormAreToldWhy) {
    // The first check that fails chooses the message. A 1 and a blank have a level, so what is
    // missing is the tag; 1 @ opens a cross-reference and does not close it. Sixteen digits are
    // cut to twelve and three dots. A tab ends neither a level nor a tag.
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"HEAD", "a line must begin with a level number and a blank"},
        {"1", "a line must begin with a level number and a blank"},
        {"1\tNAME x", "a line must begin with a level number and a blank"},
        {"123 NAME", "the level 123 has more than two digits; levels go from 0 to 99"},
        {"1234567890123456 NAME",
         "the level 123456789012... has more than two digits; levels go from 0 to 99"},
        {"0 @I1 INDI", "a cross-reference must be @NAME@ followed by a blank"},
        {"0 @I1@", "a cross-reference must be @NAME@ followed by a blank"},
        {"0 @I1@INDI", "a cross-reference must be @NAME@ followed by a blank"},
        {"1 ", "a tag of letters and digits must follow the level"},
        {"1 NA-ME x", "a tag of letters and digits must follow the level"},
        {"1 NAME\tx", "a tag of letters and digits must follow the level"},
        {"1 -x", "a tag of letters and digits must follow the level"},
        {"1 @", "a cross-reference must be @NAME@ followed by a blank"},
        {"1x NAME", "a line must begin with a level number and a blank"},
    };
    GedcomLine line;
    for (const auto& [text, message] : rows) {
        std::string error;
        EXPECT_FALSE(splitGedcomLine({1, text}, line, error)) << text;
        EXPECT_EQ(error, message) << text;
    }
}

TEST(GedcomLines, EachKnownTagIsFoundByItsName) {
    // Starts at 1 because 0 is other, which has no name; file must stay the last kind for the loop
    // to reach them all.
    for (int kind = 1; kind <= static_cast<int>(GedcomTag::file); ++kind) {
        const std::string_view name = gedcomTagName(static_cast<GedcomTag>(kind));
        ASSERT_FALSE(name.empty()) << kind;
        EXPECT_EQ(gedcomTagOf(name), static_cast<GedcomTag>(kind)) << name;
    }
    EXPECT_EQ(gedcomTagName(GedcomTag::other), "");
    EXPECT_EQ(gedcomTagName(GedcomTag::head), "HEAD");
    EXPECT_EQ(gedcomTagName(GedcomTag::file), "FILE");
    // gedcomTagOf does not raise small letters, so name is other here, although splitGedcomLine
    // knows a tag written that way.
    for (const std::string_view tag : {"", "N", "NA", "NAM", "NAMEX", "name", "_NAM", "CHAN"}) {
        EXPECT_EQ(gedcomTagOf(tag), GedcomTag::other) << tag;
    }
}

TEST(GedcomLines, ASplitLineKnowsItsTagInAnyCaseAndNoTagThatOnlyEndsInOne) {
    GedcomLine line;
    std::string error;
    for (int kind = 1; kind <= static_cast<int>(GedcomTag::file); ++kind) {
        const std::string name(gedcomTagName(static_cast<GedcomTag>(kind)));
        std::string small = name;
        for (char& c : small) {
            c = static_cast<char>(c - 'A' + 'a');
        }
        const std::string mixed = name.substr(0, 1) + small.substr(1);
        for (const std::string& tag : {name, small, mixed}) {
            const std::string text = "1 " + tag + " x";  // the line's parts are views into it
            ASSERT_TRUE(splitGedcomLine({1, text}, line, error)) << tag;
            EXPECT_EQ(line.kind, static_cast<GedcomTag>(kind)) << tag;
            EXPECT_EQ(line.tag, name) << tag;
        }
        // The packed number keeps only the last four characters: for _NAME it equals that of NAME,
        // and the length check in kindOfPacked alone tells them apart. A three-letter tag made
        // longer by one, as in _SEX, passes that check, and there the packed numbers differ.
        for (const std::string& longer : {"_" + name, "X" + small, "ABCD" + name, name + "X"}) {
            const std::string text = "1 " + longer;
            ASSERT_TRUE(splitGedcomLine({1, text}, line, error)) << longer;
            EXPECT_EQ(line.kind, GedcomTag::other) << longer;
        }
    }
}

}  // namespace
}  // namespace kinfolio
