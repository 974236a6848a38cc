/*
 * Tests the import of a GEDCOM family file, from text in memory up to the importer program run as
 * a command. Most tests hand a text to importGedcom and compare the errors and warnings it
 * returns, then the people and families it built. SampleDatabase imports the sample file once for
 * its tests, which read the records back from the written database and so check the stored form
 * too. The program tests compare exit status, printed words and files left behind. Expected
 * messages are exact, line numbers included, so a line added to a test text shifts them.
 */
#include "import/gedcom_import.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "base/code_page_437.h"
#include "db/name_store.h"
#include "db/notes.h"
#include "db/record_coding.h"
#include "import/database_writer.h"
#include "search/name_lookup.h"
#include "tests/support/test_database.h"

namespace kinfolio {
namespace {

std::string sampleText() {
    return readFileBytes(std::string(KINFOLIO_SOURCE_DIR) + "/sample/family.ged");
}

// Puts the kind in front of the text, so that one list comparison checks both, along with the
// order and the number of the warnings.
std::vector<std::string> texts(const std::vector<ImportWarning>& warnings) {
    std::vector<std::string> result;
    for (const ImportWarning& warning : warnings) {
        result.push_back(warning.kind + ": " + warning.text);
    }
    return result;
}

// Collects a stored note as lines. The text of one line may come in several pieces, so each piece
// is appended to the last entry, and a line end opens a new entry. Text counts as a line only once
// its line end has come: a note without any gives an empty list, which NoteLines expects for RIN
// 4.
std::vector<std::string> noteLines(const std::string& databaseDir, NoteRef ref) {
    std::vector<std::string> lines(1);
    walkNotes(databaseDir, ref,
              {[&](std::string_view c) { lines.back() += c; }, [&] { lines.emplace_back(); }});
    lines.pop_back();  // the line after the last line end
    return lines;
}

// Holds one import of the sample file for a whole group of tests. The import and the writing are
// done once, before the first test, and the tests after that only read, so their order does not
// matter. A test that changed the database would change it for the others as well.
struct SampleDatabase : ::testing::Test {
    static void SetUpTestSuite() {
        const GedcomImport imported = importGedcom(sampleText());
        // The message after << is evaluated only when the check fails, so front() is not called on
        // an empty list. A failure returns from this function alone and leaves both pointers null.
        ASSERT_TRUE(imported.errors.empty()) << imported.errors.front();
        // The sample has to import without a single warning or note; the program test further down
        // relies on the same when it expects "with 0 warnings" and status 0.
        EXPECT_EQ(texts(imported.warnings), std::vector<std::string>{});
        EXPECT_EQ(imported.notes, std::vector<std::string>{});
        database = new TestDatabase(imported.database);
        family = new FamilyDatabase(imported.database);
    }
    // Also runs after a failed import, when both pointers are still null; deleting a null pointer
    // does nothing.
    static void TearDownTestSuite() {
        delete database;
        delete family;
    }

    // A failed check in SetUpTestSuite does not by itself keep the tests from running. This stops
    // each one before its body would follow a null pointer.
    void SetUp() override { ASSERT_NE(database, nullptr); }

    // Reads the record from the database folder at every call, so what is compared is what was
    // written, not what the importer held in memory. RINs count from 1.
    IndividualRecord person(int32_t rin) const {
        IndividualRecord record = readIndividual(database->databaseDir, rin);
        return record;
    }
    std::string dir() const { return database->databaseDir; }

    // Static, because SetUpTestSuite and TearDownTestSuite are static and each test runs in a
    // fixture object of its own.
    static TestDatabase* database;
    // The imported data as it was before it was written; it serves to tell how many RINs there
    // are.
    static FamilyDatabase* family;
};

TestDatabase* SampleDatabase::database = nullptr;
FamilyDatabase* SampleDatabase::family = nullptr;

// Picks people whose dates or names take an unusual form: a double year, ABT and AFT, words such
// as INFANT or STILLBORN in place of a date, a missing given name, a suffix after the surname.
TEST_F(SampleDatabase, NamesDatesAndPlacesOfAFewPeople) {
    struct Row {
        int32_t rin;
        std::string name;  // UTF-8; the database holds code page 437
        Event event;
        std::string date;
        std::string place;
    };
    // Dates begin with a blank, and a missing part shows as underscores: " ABT  ___ ____ 1785" has
    // a year but no day or month. A place always shows four levels, so an event without a place
    // gives four runs of twelve underscores.
    const std::vector<Row> rows = {
        {1, "Johann Friedrich ALBRECHT", Event::birth, " 12 Feb 1780/ 1781",
         "Tübingen, Tübingen, Württemberg, Germany"},
        {2, "Marie Élise DURAND", Event::birth, " ABT  ___ ____ 1785",
         "Strasbourg, Bas-Rhin, Alsace, France"},
        {3, "Katharina WEIß", Event::death, " AFT  ___ ____ 1860",
         "____________, ____________, ____________, ____________"},
        {5, "Louise ALBRECHT", Event::death, " INFANT",
         "____________, ____________, ____________, ____________"},
        {7, "Karl ALBRECHT", Event::burial, " SEE NOTES",
         "____________, ____________, ____________, ____________"},
        {14, "Johann Georg ALBRECHT", Event::christening, " SUBMITTED",
         "____________, ____________, ____________, ____________"},
        {16, "________________ ALBRECHT", Event::birth, " STILLBORN",
         "Reutlingen, Reutlingen, Württemberg, Germany"},
        {19, "Peter HAAS Jr.", Event::birth, " 1 Aug 1834", "Ulm, Ulm, Württemberg, Germany"},
        {22, "Emily ALBRIGHT", Event::birth, " ___ Mar 1845",
         "Boston, Suffolk, Massachusetts, USA"},
        {27, "Karl Friedrich ALBRECHT Dr.", Event::death, " 9 May 1930",
         "Stuttgart, Stuttgart, Württemberg, Germany"},
        {40, "Otto ALBRECHT", Event::death, " 11 Nov 1952",
         "Stuttgart, Stuttgart, Baden-Württemberg, Germany"},
    };
    for (const Row& row : rows) {
        const IndividualRecord record = person(row.rin);
        // The expected text is converted rather than the stored one, so the comparison is made on
        // the bytes the database holds. The dates need no conversion, being plain ASCII.
        EXPECT_EQ(fullName(dir(), record), utf8ToCp437(row.name)) << "RIN " << row.rin;
        EXPECT_EQ(formatDate(eventDate(record, row.event)), row.date) << "RIN " << row.rin;
        EXPECT_EQ(eventPlaceText(dir(), record, row.event), utf8ToCp437(row.place))
            << "RIN " << row.rin;
    }
    const IndividualRecord doctor = person(27);
    // Compares the whole field, padding included: "1853-27" is 7 characters and three NULs fill it
    // up to 10. The length must be given, since a string made from the literal alone would end at
    // the first NUL.
    EXPECT_EQ(std::string(doctor.idText.begin(), doctor.idText.end()),
              std::string("1853-27\0\0\0", 10));
    // D in the sex field marks a deleted record, so RIN 48 has a place in the database but stands
    // for nobody.
    EXPECT_EQ(person(48).sex, 'D');
}

TEST_F(SampleDatabase, NoteLines) {
    const std::vector<std::string> johann = noteLines(dir(), person(1).notesRef);
    ASSERT_EQ(johann.size(), 5U);
    EXPECT_EQ(johann[0], utf8ToCp437("Johann Friedrich was a weaver in Tübingen and later a cloth "
                                     "merchant in Reutlingen, where he kept a shop near the market "
                                     "square from 1806 until his death."));
    // An empty line inside a note is kept as a line of its own and not dropped or joined to its
    // neighbours.
    EXPECT_EQ(johann[2], "");
    EXPECT_TRUE(johann[4].ends_with(
        utf8ToCp437("(Straße der Weber, house 14) for his trade and his death.")));
    // A note reference is a block number, so multiplying it by the block length gives the byte
    // offset in the notes image. The word at the start of a block is not 0 when another block
    // follows; without that check a shorter sample note could leave the chaining of blocks
    // untested.
    const size_t firstBlock = static_cast<size_t>(person(1).notesRef) * noteBlockLength;
    EXPECT_NE(decodeWord(database->image.notes, firstBlock), 0);  // the note has several blocks

    const std::vector<std::string> marie = noteLines(dir(), person(2).notesRef);  // a shared note
    ASSERT_EQ(marie.size(), 2U);
    EXPECT_EQ(marie[0], utf8ToCp437("Marie Élise came from a family of bakers in Strasbourg; her "
                                    "father's shop stood in the Rue des Frères."));
    EXPECT_EQ(noteLines(dir(), person(6).notesRef).size(), 3U);
    // A person without notes gives no lines at all, not one empty line.
    EXPECT_TRUE(noteLines(dir(), person(4).notesRef).empty());
}

TEST_F(SampleDatabase, MarriagesChildrenAndAMissingParent) {
    // Each person's marriages in their chain, and the marriage's date and place.
    std::vector<int16_t> margarethe;
    MarriageRecord marriage;
    // Walks the chain from the person's own marriage until the number 0 ends it. RIN 6 is the wife
    // in these marriages, so the next number is taken from the wife's side. The limit of 5 ends
    // the walk if a wrong link closes the chain into a circle, and the comparison below then fails
    // instead of the test hanging.
    for (int16_t number = person(6).ownMarriage; number != 0 && margarethe.size() < 5;) {
        margarethe.push_back(number);
        marriage = readMarriage(dir(), number);
        number = marriage.wifeNextMarriage;
    }
    EXPECT_EQ(margarethe, (std::vector<int16_t>{4, 5, 6}));
    marriage = readMarriage(dir(), person(1).ownMarriage);
    // The same kind of chain on the husband's side: each marriage record carries one link for the
    // husband and one for the wife.
    EXPECT_EQ(marriage.husbandNextMarriage, 2);
    EXPECT_EQ(formatDate(marriage.marriageDate), " 14 Jun 1804");

    // Marriage 9 has a place but no date and marriage 10 has no place, so each empty field is
    // checked in a record that exists.
    marriage = readMarriage(dir(), 9);
    EXPECT_EQ(formatDate(marriage.marriageDate), " ___ ____ _____");
    EXPECT_EQ(marriagePlaceText(dir(), marriage),
              utf8ToCp437("Esslingen, Esslingen, Württemberg, Germany"));
    marriage = readMarriage(dir(), 10);
    EXPECT_EQ(marriagePlaceText(dir(), marriage),
              "____________, ____________, ____________, ____________");

    // A child with one known parent still has a parents' marriage; the unknown side holds 0, which
    // is no RIN.
    marriage = readMarriage(dir(), person(36).parentsMarriage);
    EXPECT_EQ(marriage.husband, 0);
    EXPECT_EQ(marriage.wife, 37);
    // Children hang on the marriage as a chain: the marriage names the first child, and each
    // child's record names the next sibling.
    marriage = readMarriage(dir(), person(6).parentsMarriage);
    EXPECT_EQ(marriage.firstChild, 4);
    EXPECT_EQ(person(4).nextSibling, 5);
}

// Keeps the sample file within a useful size: 40 to 80 entries, and a longest line of 4 or 5
// generations.
TEST_F(SampleDatabase, FortyToEightyPeopleOverFourOrFiveGenerations) {
    const size_t people = family->people.size();
    EXPECT_GE(people, 40U);
    EXPECT_LE(people, 80U);
    int deepest = 0;
    for (int32_t rin = 1; rin <= static_cast<int32_t>(people); ++rin) {
        int generations = 1;
        MarriageRecord parents;
        // Climbs one line of ancestors, through the father where there is one and otherwise
        // through the mother, so a longer line on the mother's side of a couple is not followed
        // from here. The person counts as generation 1, and each parents' marriage adds one. The
        // limit of 10 ends the climb if the links form a circle, and the upper bound below then
        // fails.
        for (IndividualRecord record = person(rin); record.parentsMarriage != 0 && generations < 10;
             ++generations) {
            parents = readMarriage(dir(), record.parentsMarriage);
            record = person(parents.husband != 0 ? parents.husband : parents.wife);
        }
        deepest = std::max(deepest, generations);
    }
    EXPECT_GE(deepest, 4);
    EXPECT_LE(deepest, 5);
}

// The text with the tag of each line in small letters, as some programs write them.
std::string smallLetterTags(std::string_view text) {
    std::string result(text);
    for (size_t start = 0; start < result.size();) {
        // find gives npos when the last line has no line end; the smaller of the two is then the
        // end of the text.
        const size_t end = std::min(result.find('\n', start), result.size());
        // The blank found may belong to a later line, or there may be none. Then p is not below
        // end, the steps below do nothing, and the line stays as it is.
        size_t p = result.find(' ', start);  // after the level
        while (p < end && result[p] == ' ') {
            ++p;
        }
        if (p < end && result[p] == '@') {
            p = result.find("@ ", p + 1) + 2;
        }
        // Stops at the blank before the value, so values keep their case, and at the CR of a CR LF
        // line end when the tag has no value. The cast is needed because tolower is undefined for
        // negative values, which a plain char can hold.
        for (; p < end && result[p] != ' ' && result[p] != '\r'; ++p) {
            result[p] = static_cast<char>(std::tolower(static_cast<unsigned char>(result[p])));
        }
        start = end + 1;
    }
    return result;
}

TEST(GedcomImport, TagsInSmallLettersAreReadAsTheirCapitals) {
    // Stored events, names and notes with the lines below them; lines of extra notes below stored
    // and unstored lines; bookkeeping, underscore tags and a second event; a place form.
    const std::string lines =
        "0 HEAD\n1 CHAR UTF-8\n1 PLAC\n2 FORM City, County, State, Country\n"
        "0 @I1@ INDI\n1 NAME Ann Maria /Berg/ Jr.\n2 GIVN Ann Maria\n2 NICK Annie\n"
        "2 NSFX Jr.\n1 SEX F\n1 TITL Dr.\n1 BIRT\n2 DATE EST 1850\n2 PLAC Lund, , Skane, "
        "Sweden\n2 SOUR @S1@\n3 PAGE p. 12\n1 BIRT\n2 DATE 1851\n1 DEAT\n2 DATE 1 JAN 1900\n"
        "2 AGE 50y\n2 CAUS Fever\n2 MAP\n3 LATI N1\n1 BURI\n2 DATE bad date\n1 RESI\n"
        "2 DATE 1880\n2 PLAC Boston\n1 CHAN\n2 DATE 1 JAN 2000\n1 _CUSTOM x\n1 REFN ID-1\n"
        "1 RIN 7\n1 NOTE First line\n2 CONT second line\n2 CONC  goes on\n1 NOTE @N1@\n"
        "1 FAMS @F1@\n"
        "0 @I2@ INDI\n1 NAME Bo /Berg/\n1 SEX M\n1 FAMS @F1@\n"
        "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I1@\n1 MARR\n2 DATE 1875\n2 PLAC Lund\n2 NOTE wed\n"
        "1 DIV Y\n1 NOTE family note\n"
        "0 @N1@ NOTE shared\n1 CONT note\n0 @S1@ SOUR\n1 TITL Parish register\n"
        "0 @O1@ OBJE\n1 FILE a.jpg\n2 TITL Portrait\n0 @R1@ REPO\n1 NAME Archive\n0 TRLR\n";
    // Besides the lines above, whole files are run, so that tags in realistic surroundings are
    // covered as well.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"sample/family.ged", sampleText()},
        {"small.ged",
         readFileBytes(std::string(KINFOLIO_SOURCE_DIR) + "/tests/golden/export/small.ged")},
        {"small_other_programs.ged",
         readFileBytes(std::string(KINFOLIO_SOURCE_DIR) +
                       "/tests/golden/export/small_other_programs.ged")},
        {"lines", lines},
    };
    GedcomImportOptions options;
    options.fullReport = true;
    for (const auto& [name, text] : files) {
        const std::string small = smallLetterTags(text);
        // Makes sure the helper changed something; otherwise the test would compare an import with
        // itself and pass without proving anything.
        ASSERT_NE(small, text) << name;
        const GedcomImport capitals = importGedcom(text, options);
        const GedcomImport smalls = importGedcom(small, options);
        // Two imports that failed alike would also be equal, so the one in capitals has to succeed
        // first.
        ASSERT_EQ(capitals.errors, std::vector<std::string>{}) << name;
        EXPECT_EQ(smalls.errors, capitals.errors) << name;
        EXPECT_EQ(texts(smalls.warnings), texts(capitals.warnings)) << name;
        EXPECT_EQ(smalls.report, capitals.report) << name;
        EXPECT_EQ(smalls.extraKinds, capitals.extraKinds) << name;
        EXPECT_EQ(smalls.passedOver, capitals.passedOver) << name;
        // Compares the finished database images byte by byte, which also catches differences in
        // fields that no warning or report mentions.
        const DatabaseImage expected = buildDatabaseImage(capitals.database);
        const DatabaseImage image = buildDatabaseImage(smalls.database);
        EXPECT_EQ(image.individuals, expected.individuals) << name;
        EXPECT_EQ(image.marriages, expected.marriages) << name;
        EXPECT_EQ(image.names, expected.names) << name;
        EXPECT_EQ(image.notes, expected.notes) << name;
    }
}

TEST(GedcomImport, BadFilesGiveAnErrorWithItsLine) {
    const std::string head = "0 HEAD\n1 CHAR UTF-8\n";
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"", "line 1: the file is empty"},
        {"PK\x03\x04 binary", "line 1: a line must begin with a level number and a blank"},
        {"0 INDI\n0 TRLR\n", "line 1: a family file begins with 0 HEAD"},
        {head + "0 INDI\n0 TRLR\n", "line 3: a INDI record needs a cross-reference"},
        {head + "0 @I1@ INDI\n2 DATE 1850\n0 TRLR\n", "line 4: level 2 follows level 0"},
        {head + "0 @I1@ INDI\n1 NAME X\n0 @I1@ INDI\n0 TRLR\n", "line 5: @I1@ is given twice"},
        {head + "0 @I1@ INDI\n1 X@bad\n0 TRLR\n",
         "line 4: a tag of letters and digits must "
         "follow the level"},
    };
    for (const auto& [text, error] : rows) {
        const GedcomImport imported = importGedcom(text);
        // Stops here when there is no error, since front() on an empty list is undefined. Only the
        // first error is compared; a file may give more.
        ASSERT_FALSE(imported.errors.empty()) << text;
        EXPECT_EQ(imported.errors.front(), error) << text;
    }
}

TEST(GedcomImport, WhatCannotBeStoredIsReportedAndLeftOut) {
    const std::string text =
        "\xEF\xBB\xBF"
        "0 HEAD\r\n"
        "0 @I1@ INDI\r\n"
        "1 NAME Anna Maria Sofia Lovisa /Berg/\r\n"
        "1 SEX X\r\n"
        "1 REFN 12345678901\r\n"
        "1 BIRT\r\n"
        "2 DATE in the war\r\n"
        "2 PLAC Kristinehamns landsförsamling, a, b, c, d\r\n"
        "1 NOTE one@@two\r\n"
        "2 CONT\r\n"
        "1 NOTE @N9@\r\n"
        "0 @I4@ INDI\r\n"
        "0 @F1@ FAM\r\n"
        "1 HUSB @I1@\r\n"
        "1 HUSB @I4@\r\n"
        "1 WIFE @I1@\r\n"
        "1 CHIL @I9@\r\n"
        "1 CHIL @I4@\r\n"
        "0 @F2@ FAM\r\n"
        "1 CHIL @I4@\r\n"
        "0 TRLR\r\n";
    const GedcomImport imported = importGedcom(text);
    ASSERT_TRUE(imported.errors.empty()) << imported.errors.front();
    // The order is part of the check and does not follow the line numbers throughout: what is
    // found in the people comes first, then what is found in the families, and last the missing
    // links, gathered into one warning with the line of each.
    const std::vector<std::string> warnings = {
        "sex: line 4: SEX \"X\" is stored as U",
        "cut: line 5: the ID is cut to 10 characters",
        "date: line 7: the date \"in the war\" is not read; it is left empty",
        "place: line 8: only the first four levels of the place are kept",
        "cut: line 8: \"Kristinehamns landsförsamling\" is cut to 17 characters",
        "family: line 15: the family @F1@ has a second HUSB; only the first is kept",
        "family: line 13: the family @F1@ has the same husband and wife; only the husband is kept",
        "sex: line 13: in @F1@ RIN 1 is HUSB with SEX U; the marriage chain follows the "
        "husband's side only for SEX M",
        "family: line 20: @I4@ is already a child of @F1@; a database keeps one family of "
        "parents, so this one is left out",
        "link: 2 links lead to records that are not in the file and are left out: @N9@ (line 11), "
        "@I9@ (line 17)",
    };
    EXPECT_EQ(texts(imported.warnings), warnings);
    // A RIN follows the number in the cross-reference: @I1@ and @I4@ become RINs 1 and 4. The gap
    // at 2 and 3 is filled with deleted records, because a person's place in the list has to match
    // the RIN.
    EXPECT_EQ(imported.notes,
              std::vector<std::string>{
                  "2 RINs are in no INDI record and written as deleted records (2, 3)"});
    // RIN 1 is at index 0. In the notes below, "@@" has become "@" and the byte 01 parts two
    // lines: the first stands before the empty CONT line, the second before the added date. The
    // literal is split after it because B is a hexadecimal digit, and "\x01B" would be read as the
    // single byte 1B.
    const PersonEntry& anna = imported.database.people.at(0);
    // The third given-name field takes all the names that are left, so four given names lose
    // nothing.
    EXPECT_EQ(anna.given3, "Sofia Lovisa");
    EXPECT_EQ(anna.idText, "1234567890");
    EXPECT_EQ(anna.birth.date, PackedDate{});
    // "Kristinehamns" and the blank are 14 characters, which leaves room for "lan" within the 17.
    // Of the five levels the fourth, "c", is the last one kept.
    EXPECT_EQ(anna.birth.place[0], "Kristinehamns lan");
    EXPECT_EQ(anna.birth.place[3], "c");
    // The date that is not read keeps its text in the notes, after the file's own.
    EXPECT_EQ(anna.notes,
              "one@two\x01\x01"
              "Birth date: in the war");
    // Four entries for two INDI records: indexes 1 and 2 are the deleted records. @I4@ at index 3
    // has no SEX line and gets U.
    ASSERT_EQ(imported.database.people.size(), 4U);
    EXPECT_EQ(imported.database.people[1].sex, 'D');
    EXPECT_EQ(imported.database.people[3].sex, 'U');
    ASSERT_EQ(imported.database.families.size(), 2U);
    // RIN 1 is given both as husband and as wife, so the wife is cleared to 0. The second HUSB is
    // not moved into the freed place.
    EXPECT_EQ(imported.database.families[0].husband, 1);
    EXPECT_EQ(imported.database.families[0].wife, 0);
    // @I9@ is not in the file and is left out. @I4@ stays with the first family that names it,
    // which leaves the second family without children.
    EXPECT_EQ(imported.database.families[0].children, std::vector<int32_t>{4});
    EXPECT_TRUE(imported.database.families[1].children.empty());
}

// Each fault of a file told in words of its own: what the file is when it is no family file that
// can be read, a level past 99, a link to a record of the wrong kind, a set CHAR names that is not
// read, a SEX that is none of M, F and U, NUL bytes in a text, a person who is their own ancestor.
TEST(GedcomImport, EachFaultIsToldInItsOwnWords) {
    using namespace std::string_literals;
    const std::string head = "0 HEAD\n1 CHAR UTF-8\n";
    const std::string ann = "0 @I1@ INDI\n1 NAME Ann /Berg/\n1 SEX F\n";
    // Texts with NUL bytes need the s suffix, since a string made from a plain literal ends at the
    // first NUL. Two of them are split before a "0" because "\0" followed by an octal digit would
    // be read as one escape. The two longest cases hit different limits: 5,000,000 and 4,000,000
    // bytes each fit in a line but together pass 8,322,818, so the error names the CONC line; the
    // single line is too long by itself, at 9,000,000 bytes plus 7 for "1 NOTE ".
    const struct {
        const char* what;
        std::string text;
        std::vector<std::string> errors;
        std::vector<std::string> warnings;  // kind: text
    } cases[] = {
        {"a level of three digits on the first line",
         "100 HEAD\n0 TRLR\n",
         {"line 1: the level 100 has more than two digits; levels go from 0 to 99"},
         {}},
        {"a level of many digits",
         head + "0 @I1@ INDI\n1 NAME A\n2 NOTE x\n12345678901234567890 X\n0 TRLR\n",
         {"line 6: the level 123456789012... has more than two digits; levels go from 0 to 99"},
         {}},
        {"a UTF-32 little-endian mark",
         "\xFF\xFE\0\0"s
         "0\0\0\0"s,
         {"line 1: the file is UTF-32 little-endian, which is not read; save it as UTF-8 or "
          "UTF-16"},
         {}},
        {"UTF-32 big-endian without a mark",
         "\0\0\0"s
         "0\0\0\0 "s,
         {"line 1: the file is UTF-32 big-endian, which is not read; save it as UTF-8 or UTF-16"},
         {}},
        {"a UTF-16 mark over 8-bit text",
         "\xFE\xFF" + head + "0 TRLR\n",
         {"line 1: the file begins with the UTF-16 byte order mark FE FF, but its text is 8-bit "
          "bytes, not UTF-16; remove the mark or save the file as UTF-16 again"},
         {}},
        {"EBCDIC",
         "\xF0\x40\xC8\xC5\xC1\xC4\x25",
         {"line 1: the file is EBCDIC, which is not read; save it as UTF-8, ANSEL or ASCII"},
         {}},
        {"CHAR EBCDIC over ASCII bytes",
         "0 HEAD\n1 CHAR EBCDIC\n" + ann + "0 TRLR\n",
         {},
         {"charset: CHAR names EBCDIC, a set that is not read (UTF-8, UTF-16, ANSEL, IBMPC, ANSI "
          "and ASCII are); the file is read as ASCII"}},
        {"CHAR MACINTOSH over 8-bit bytes",
         "0 HEAD\n1 CHAR MACINTOSH\n0 @I1@ INDI\n1 NAME J\xF6rg /M\xFCller/\n0 TRLR\n",
         {},
         {"charset: CHAR names MACINTOSH, a set that is not read (UTF-8, UTF-16, ANSEL, IBMPC, "
          "ANSI and ASCII are); the file is read as ANSI"}},
        {"links to records of the wrong kind",
         head + ann +
             "1 FAMS @I1@\n1 NOTE @F1@\n0 @F1@ FAM\n1 HUSB @F1@\n1 WIFE @N1@\n"
             "1 CHIL @F1@\n0 @N1@ NOTE shared\n0 TRLR\n",
         {},
         {"wrong link: line 7: NOTE @F1@ leads to a family, not to a note; it is left out",
          "wrong link: line 9: HUSB @F1@ leads to a family, not to an individual; it is left out",
          "wrong link: line 10: WIFE @N1@ leads to a note, not to an individual; it is left out",
          "wrong link: line 11: CHIL @F1@ leads to a family, not to an individual; it is left out",
          "wrong link: line 6: FAMS @I1@ leads to an individual, not to a family; it is left out"}},
        {"a FAMS to a family the file does not hold",
         head + ann + "1 FAMS @F7@\n0 TRLR\n",
         {},
         {"link: 1 link leads to records that are not in the file and is left out: @F7@ (line "
          "6)"}},
        {"SEX D, which a database takes for a deleted record",
         head + ann +
             "0 @I2@ INDI\n1 SEX d\n0 @I3@ INDI\n1 SEX u\n0 @I4@ INDI\n1 SEX Male\n"
             "0 TRLR\n",
         {},
         {"sex: line 7: SEX \"d\" is stored as U: in a database D marks a deleted record",
          "sex: line 11: SEX \"Male\" is stored as U"}},
        {"NUL bytes in a name and a note",
         head + "0 @I1@ INDI\n1 NAME Ann\0a /Sm\0ith/\n1 NOTE \0\0\0\n0 TRLR\n"s,
         {},
         {"NUL: line 4: 2 NUL bytes are left out of the text (a database ends a text at one)",
          "NUL: line 5: 3 NUL bytes are left out of the text (a database ends a text at one)"}},
        {"a man who is his own father",
         head + "0 @I1@ INDI\n1 SEX M\n0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I1@\n0 TRLR\n",
         {},
         {"ancestry: line 5: @I1@ is their own ancestor through the links of the file: @I1@ is "
          "a child of @F1@, whose HUSB is @I1@; the links are stored as the file gives them"}},
        {"a woman who is her own grandmother",
         head + "0 @I1@ INDI\n1 SEX F\n0 @I2@ INDI\n1 SEX M\n"
                "0 @F1@ FAM\n1 WIFE @I1@\n1 CHIL @I2@\n0 @F2@ FAM\n1 HUSB @I2@\n0 @F3@ FAM\n"
                "1 WIFE @I1@\n0 @F4@ FAM\n1 HUSB @I2@\n1 CHIL @I1@\n0 TRLR\n",
         {},
         {"ancestry: line 14: @I1@ is their own ancestor through the links of the file: @I1@ is "
          "a child of @F4@, whose HUSB is @I2@; @I2@ is a child of @F1@, whose WIFE is @I1@; the "
          "links are stored as the file gives them"}},
        {"a note that CONC lines make longer than the note store",
         head + "0 @N1@ NOTE " + std::string(5'000'000, 'a') + "\n1 CONC " +
             std::string(4'000'000, 'b') + "\n1 CONC c\n0 TRLR\n",
         {"line 4: the note comes to more than 8,322,818 bytes, more note text than a database "
          "can address"},
         {}},
        {"a line longer than the note store",
         head + "0 @I1@ INDI\n1 NOTE " + std::string(9'000'000, 'a') + "\n0 TRLR\n",
         {"line 4: the line is 9,000,007 bytes long, longer than all the text the notes of a "
          "database can hold (8,322,818 bytes)"},
         {}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        const GedcomImport imported = importGedcom(test.text);
        // Whole lists are compared, so a fault that also sets off a second message fails the case.
        // Where errors are expected the warnings have to be empty, and the other way round.
        EXPECT_EQ(imported.errors, test.errors);
        EXPECT_EQ(texts(imported.warnings), test.warnings);
    }
}

// What is stored of the faults above: U for a SEX that is not M or F, the text around the NUL
// bytes, the links of a circle as the file gives them.
TEST(GedcomImport, WhatIsStoredOfAFaultyFile) {
    using namespace std::string_literals;
    // The s suffix keeps the NUL bytes in the literal. They are taken out and the text on both
    // sides joined, so "Ann\0a" becomes "Anna" instead of ending at "Ann".
    const GedcomImport imported = importGedcom(
        "0 HEAD\n0 @I1@ INDI\n1 NAME Ann\0a /Sm\0ith/\n1 SEX D\n1 NOTE a\0b\n0 @I2@ INDI\n"
        "1 SEX M\n0 @F1@ FAM\n1 HUSB @I2@\n1 CHIL @I2@\n0 TRLR\n"s);
    ASSERT_EQ(imported.errors, std::vector<std::string>{});
    ASSERT_EQ(imported.database.people.size(), 2U);
    const PersonEntry& ann = imported.database.people[0];
    // Stored as it stands, D would turn a living entry into a deleted record.
    EXPECT_EQ(ann.sex, 'U');
    EXPECT_EQ(ann.given1, "Anna");
    EXPECT_EQ(ann.surname, "Smith");
    EXPECT_EQ(ann.notes, "ab");
    ASSERT_EQ(imported.database.families.size(), 1U);
    // The person is husband and child of the same family. The import warns of such a circle but
    // does not break it, so code that climbs from child to parent needs a limit of its own.
    EXPECT_EQ(imported.database.families[0].husband, 2);
    EXPECT_EQ(imported.database.families[0].children, std::vector<int32_t>{2});
}

// The title is TITL, as the files of the old program's own family carry it; NSFX and the text
// after the surname stand in for it only when there is none.
TEST(GedcomImport, TheTitleIsTitlBeforeASuffix) {
    const struct {
        const char* lines;
        const char* title;
        std::vector<std::string> warnings;
    } cases[] = {
        {"1 NAME Edward /York/\n1 TITL King of England\n", "King of England", {}},
        {"1 TITL Viscount\n1 NAME Edward /York/\n", "Viscount", {}},
        {"1 NAME Edward /York/\n2 NSFX Jr.\n", "Jr.", {}},
        {"1 NAME Edward /York/ III\n", "III", {}},
        {"1 NAME Edward /York/\n2 NSFX  Duke \n1 TITL Duke\n", "Duke", {}},
        {"1 NAME Edward /York/\n2 NSFX Jr.\n1 TITL Duke\n",
         "Duke",
         {"title: line 3: @I1@ has the title Duke and the name suffix Jr.; the title is kept, the "
          "suffix dropped"}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.lines);
        const GedcomImport imported = importGedcom(
            std::string("0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n") + each.lines + "0 TRLR\n");
        ASSERT_EQ(imported.errors, std::vector<std::string>{});
        ASSERT_EQ(imported.database.people.size(), 1U);
        EXPECT_EQ(imported.database.people[0].title, each.title);
        EXPECT_EQ(texts(imported.warnings), each.warnings);
    }
}

// A cut that ends in a blank: the stored text loses that blank, so that the place can be typed
// on the search form and found.
TEST(GedcomImport, TextCutBeforeABlankIsFoundByItsTypedName) {
    // "Saint Petersburg" is 16 characters and the blank after it the 17th, so the cut at 17 would
    // leave "Saint Petersburg " with the blank at its end.
    const std::string text =
        "0 HEAD\n"
        "0 @I1@ INDI\n"
        "1 NAME Anna /Berg/\n"
        "1 BIRT\n"
        "2 PLAC Saint Petersburg Oblast, Russia\n"
        "0 TRLR\n";
    const GedcomImport imported = importGedcom(text);
    ASSERT_TRUE(imported.errors.empty()) << imported.errors.front();
    const PersonEntry& anna = imported.database.people.at(0);
    EXPECT_EQ(anna.birth.place[0], "Saint Petersburg");
    EXPECT_EQ(texts(imported.warnings),
              std::vector<std::string>{
                  "cut: line 5: \"Saint Petersburg Oblast\" is cut to 17 characters"});

    // Searches the written database with a name typed in capitals. The lookup has to give the very
    // reference that RIN 1 holds as the first level of the birth place, not just some name that
    // looks the same.
    const TestDatabase database(imported.database);
    EXPECT_EQ(storedNameRef(database.databaseDir, "SAINT PETERSBURG"),
              imageIndividual(database.image, 1).birthPlace[0]);
}

}  // namespace
}  // namespace kinfolio

namespace kinfolio {
namespace {

// The importer program as a user runs it, the arguments as typed on the command line.
ShellRun runImporter(const std::string& arguments) {
    return runShellCommand(std::string(KINFOLIO_BINARY_DIR) + "/kinfolio-import " + arguments);
}

TEST(ImporterProgram, WritesTheSampleDatabaseAndOverAnOldOneOnlyWhenAsked) {
    const std::string program = std::string(KINFOLIO_BINARY_DIR) + "/kinfolio-import";
    // The program may be left out of a build; the test is then skipped, not failed.
    if (!std::filesystem::exists(program)) {
        GTEST_SKIP() << program << " is not built";
    }
    const TemporaryDirectory directory;
    const std::string sample = std::string(KINFOLIO_SOURCE_DIR) + "/sample/family.ged";

    const ShellRun good = runImporter(sample + " " + directory.path + "/db");
    // The status is 0 for a database written without warnings, 1 for one written with warnings,
    // and 2 when nothing was written.
    EXPECT_EQ(good.status, 0);
    EXPECT_EQ(good.output, "Wrote 48 individuals and 17 marriages to " + directory.path +
                               "/db, with 0 warnings\n");
    // The same text is imported within the test, so the program has to write exactly the bytes
    // that the library builds.
    const DatabaseImage expected = buildDatabaseImage(importGedcom(sampleText()).database);
    EXPECT_EQ(fileBytes(directory.path + "/db/INDIV2.DAT"), expected.individuals);
    EXPECT_EQ(fileBytes(directory.path + "/db/MARR2.DAT"), expected.marriages);
    EXPECT_EQ(fileBytes(directory.path + "/db/NAME2.DAT"), expected.names);
    EXPECT_EQ(fileBytes(directory.path + "/db/NOTES2.DAT"), expected.notes);

    // A folder that holds a database is written over only when that is asked for.
    writeBytes(directory.path + "/db/notes2.dat", {1, 2, 3});
    // Refused because INDIV2.DAT is there. The three bytes just written must still be in place
    // afterwards, which shows that a refusal touches no file.
    const ShellRun again = runImporter(sample + " " + directory.path + "/db");
    EXPECT_EQ(again.status, 2);
    EXPECT_EQ(again.output, "kinfolio-import: no database written: " + directory.path +
                                "/db already holds a database (INDIV2.DAT); give --replace to "
                                "write over it\n");
    EXPECT_EQ(fileBytes(directory.path + "/db/notes2.dat"), (std::vector<uint8_t>{1, 2, 3}));
    // Replacing also removes files whose names differ only in case, since a reader could otherwise
    // pick up the old notes beside the new records. The check needs a file system that keeps such
    // names apart, where notes2.dat and NOTES2.DAT are two files.
    const ShellRun replaced = runImporter("--replace " + sample + " " + directory.path + "/db");
    EXPECT_EQ(replaced.status, 0);
    EXPECT_EQ(fileBytes(directory.path + "/db/NOTES2.DAT"), expected.notes);
    EXPECT_FALSE(std::filesystem::exists(directory.path + "/db/notes2.dat"));  // no stale twin

    EXPECT_EQ(runImporter(sample).status, 2);  // no output folder
}

// What the importer says of a file it refuses or warns about, in words (DIR in a case stands for
// the case's own folder); a refusal writes nothing. Text of the file that it repeats in a message
// reaches the terminal with its control characters shown as numbers, never as the bytes
// themselves.
TEST(ImporterProgram, AnswersEachFileInWords) {
    const std::string program = std::string(KINFOLIO_BINARY_DIR) + "/kinfolio-import";
    if (!std::filesystem::exists(program)) {
        GTEST_SKIP() << program << " is not built";
    }
    // In the last case byte 1B shows as [27] and 07 as [7], while the "[2J" between them is
    // ordinary text of the file. C2 9B is one character in UTF-8, number 155, so it shows as [155]
    // and not as two numbers. Its literal is split before "0m" because 0 would be taken as a
    // further hexadecimal digit.
    const struct {
        const char* what;
        const char* text;  // written as DIR/in.ged; nullptr: no file is written
        const char* arguments;
        int status;
        const char* output;
    } cases[] = {
        {"a line without its level", "0 HEAD\n1X\n0 TRLR\n", "DIR/in.ged DIR/db", 2,
         "DIR/in.ged: line 2: a line must begin with a level number and a blank\n"
         "kinfolio-import: no database written: 1 error in DIR/in.ged\n"},
        {"a folder to read", nullptr, "DIR DIR/db", 2,
         "kinfolio-import: no database written: cannot read DIR: Is a directory\n"},
        {"a missing file", nullptr, "DIR/none.ged DIR/db", 2,
         "kinfolio-import: no database written: cannot read DIR/none.ged: No such file or "
         "directory\n"},
        {"control characters in a warning",
         "0 HEAD\n0 @I1@ INDI\n1 NAME Ann /Berg/\n1 SEX \x1b[2J\xc2\x9b"
         "0m\x07X\n0 TRLR\n",
         "DIR/in.ged DIR/db", 1,
         "DIR/in.ged: warning: line 4: SEX \"[27][2J[155]0m[7]X\" is stored as U\n"
         "Wrote 1 individual and 0 marriages to DIR/db, with 1 warning\n"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        const TemporaryDirectory directory;
        // An empty text would still make a file; only nullptr leaves the folder without one, for
        // the cases that read a folder or a missing file.
        if (test.text != nullptr) {
            writeFileBytes(directory.file("in.ged"), test.text);
        }
        // Arguments and expected output go through the same replacement, so the path of the
        // temporary folder, which differs from run to run, matches in both.
        const ShellRun run = runImporter(inFolder(test.arguments, directory.path));
        EXPECT_EQ(run.status, test.status);
        EXPECT_EQ(run.output, inFolder(test.output, directory.path));
        // Status 1 still writes the database, while status 2 must not even leave the output folder
        // behind.
        EXPECT_EQ(std::filesystem::exists(directory.file("db")), test.status < 2);
    }
}

}  // namespace
}  // namespace kinfolio
