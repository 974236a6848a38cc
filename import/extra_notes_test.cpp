// What a database has no field for, as the lines of the notes that a worksheet with notes shows,
// and the kinds the summary counts.

#include "import/extra_notes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/packed_date.h"
#include "import/database_writer.h"
#include "import/gedcom_import.h"

namespace kinfolio {
namespace {

const std::string head = "0 HEAD\n1 CHAR UTF-8\n";

// The note lines of each person of the database, in RIN order.
std::vector<std::vector<std::string>> noteLines(const GedcomImport& imported) {
    std::vector<std::vector<std::string>> people;
    for (const PersonEntry& person : imported.database.people) {
        std::vector<std::string> lines;
        if (!person.notes.empty()) {
            lines.emplace_back();
            for (const char c : person.notes) {
                if (c == '\x01') {
                    lines.emplace_back();
                } else {
                    lines.back() += c;
                }
            }
        }
        people.push_back(lines);
    }
    return people;
}

struct ExtraCase {
    const char* name;
    std::string records;                          // after the header, before the trailer
    std::vector<std::vector<std::string>> notes;  // each person's lines
    std::string kinds;                            // the summary of the kinds
};

void PrintTo(const ExtraCase& extra, std::ostream* out) {
    *out << extra.name;
}

class ExtraNotes : public ::testing::TestWithParam<ExtraCase> {};

TEST_P(ExtraNotes, AreLinesOfThePersonsNotesInFileOrder) {
    const ExtraCase& extra = GetParam();
    const GedcomImport imported = importGedcom(head + extra.records + "0 TRLR\n");
    ASSERT_TRUE(imported.errors.empty()) << imported.errors.front();
    EXPECT_EQ(noteLines(imported), extra.notes);
    EXPECT_EQ(kindCountsText(imported.extraKinds), extra.kinds);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ExtraNotes,
    ::testing::Values(
        ExtraCase{"SourceCitedWithItsPage",
                  "0 @I1@ INDI\n1 NAME Ann /Lee/\n1 SOUR @S1@\n2 PAGE p. 12\n"
                  "0 @S1@ SOUR\n1 TITL Parish register of St. Mary\n1 AUTH J. Vicar\n",
                  {{"Source: Parish register of St. Mary, J. Vicar, p. 12"}},
                  "1 citation, 1 source"},
        ExtraCase{"SourceOfAnEventAndTheTextOfACitation",
                  "0 @I1@ INDI\n1 BIRT\n2 DATE 1850\n2 SOUR Family bible\n3 DATA\n"
                  "4 TEXT born at\n5 CONC  dawn\n",
                  {{"Source: Family bible, born at dawn"}},
                  "1 citation"},
        ExtraCase{"OtherEventsWithDatePlaceAndNote",
                  "0 @I1@ INDI\n1 RESI\n2 DATE 1900\n2 PLAC Boston\n2 NOTE rented\n"
                  "1 OCCU Carpenter\n2 DATE ABT 1910\n",
                  {{"Residence: 1900, Boston", "Note on residence: rented",
                    "Occupation: Carpenter, ABT 1910"}},
                  "1 residence, 1 note, 1 occupation"},
        ExtraCase{"TwoOfAKindAreCountedTogether",
                  "0 @I1@ INDI\n1 RESI\n2 DATE 1900\n1 OCCU Smith\n1 RESI\n2 DATE 1910\n",
                  {{"Residence: 1900", "Occupation: Smith", "Residence: 1910"}},
                  "2 residences, 1 occupation"},
        ExtraCase{"EventOfATypeTheFileNames",
                  "0 @I1@ INDI\n1 EVEN Living\n2 TYPE LVG\n1 EVEN\n2 DATE 1920\n",
                  {{"LVG: Living", "Event: 1920"}},
                  "1 LVG event, 1 other event"},
        ExtraCase{"DivorceOfAFamilyGoesToBothSpouses",
                  "0 @I1@ INDI\n1 NOTE own note\n0 @I2@ INDI\n0 @F1@ FAM\n1 HUSB @I1@\n"
                  "1 WIFE @I2@\n1 DIV\n2 DATE 1890\n2 PLAC Reno, NV\n1 NOTE they parted\n",
                  {{"own note", "Divorce: 1890, Reno, NV", "Family note: they parted"},
                   {"Divorce: 1890, Reno, NV", "Family note: they parted"}},
                  "1 divorce, 1 note"},
        ExtraCase{"DivorceYesAndNo",
                  "0 @I1@ INDI\n0 @F1@ FAM\n1 WIFE @I1@\n1 DIV N\n0 @F2@ FAM\n1 WIFE @I1@\n"
                  "1 DIV Y\n0 @F3@ FAM\n1 WIFE @I1@\n1 DIV\n",
                  {{"Divorce"}},
                  "1 divorce"},
        ExtraCase{"NamePartsAndASecondName",
                  "0 @I1@ INDI\n1 NAME Louis /Garner/\n2 NPFX Dr.\n2 NICK Big Louie\n"
                  "2 NOTE of the name\n1 NAME Louie /Garner/\n2 GIVN Louie\n2 SURN Garner\n",
                  {{"Name prefix: Dr.", "Nickname: Big Louie", "Note on name: of the name",
                    "Also known as: Louie Garner"}},
                  "1 name prefix, 1 nickname, 1 note, 1 second name"},
        ExtraCase{"SecondBirthAndDeathCause",
                  "0 @I1@ INDI\n1 BIRT\n2 DATE 1800\n1 BIRT\n2 DATE 1801\n1 DEAT\n"
                  "2 DATE 1850\n2 CAUS fever\n",
                  {{"Birth: 1801", "Cause of death: fever"}},
                  "1 second birth, 1 cause"},
        ExtraCase{"AssociationWebLinkAndOrdinance",
                  "0 @I1@ INDI\n1 NAME Ann /Lee/\n0 @I2@ INDI\n1 ASSO @I1@\n2 RELA Godmother\n"
                  "1 WWW http://example.org/\n1 BAPL\n2 DATE 1900\n2 TEMP LOGAN\n",
                  {{},
                   {"Association: Ann Lee, Godmother", "Web link: http://example.org/",
                    "LDS baptism: 1900, LOGAN"}},
                  "1 association, 1 web link, 1 LDS ordinance"},
        ExtraCase{"MediaAndTheDetailsNoReaderLooksFor",
                  "0 @I1@ INDI\n1 OBJE @O1@\n1 CHAN\n2 DATE 1 JAN 2000\n3 TIME 10:00\n"
                  "1 EVEN\n2 TYPE Census\n2 PLAC Leeds\n3 MAP\n4 LATI N53\n"
                  "0 @O1@ OBJE\n1 FILE photo.jpg\n2 TITL Wedding\n",
                  {{"Media: photo.jpg, Wedding", "Census: Leeds"}},
                  "1 media link, 1 Census event, 1 media"},
        ExtraCase{"EventWithNoDateOrPlaceHappened",
                  "0 @I1@ INDI\n1 DEAT Y\n1 BURI\n2 PLAC Leeds\n1 CHR\n2 DATE in the war\n",
                  {{"Died, date unknown", "Christening date: in the war"}},
                  "1 event without date or place, 1 date not read"},
        ExtraCase{"OwnExportStaysAsItIs",
                  "0 @I1@ INDI\n1 NAME Ann /Lee/\n1 _BIRTDATE 73A0960000\n1 BIRT\n"
                  "2 DATE 5 JAN 1850\n0 @F1@ FAM\n1 WIFE @I1@\n1 _AUX 0000000000\n",
                  {{}},
                  ""}),
    [](const ::testing::TestParamInfo<ExtraCase>& param) { return std::string(param.param.name); });

// A death with no date and no place keeps "SEE NOTES" as its date, which the worksheet shows on
// the death line; the notes say what it stands for.
TEST(ExtraNotesDates, DeathWithNoDateOrPlaceShowsSeeNotes) {
    const GedcomImport imported =
        importGedcom(head + "0 @I1@ INDI\n1 DEAT\n0 @I2@ INDI\n1 DEAT\n2 PLAC York\n0 TRLR\n");
    ASSERT_EQ(imported.database.people.size(), 2U);
    EXPECT_EQ(formatDate(imported.database.people[0].death.date), " SEE NOTES");
    EXPECT_EQ(imported.database.people[1].death.date, PackedDate{});
    const GedcomImport without = importGedcom(head + "0 @I1@ INDI\n1 DEAT\n0 TRLR\n",
                                              GedcomImportOptions{.extraNotes = false});
    EXPECT_EQ(without.database.people[0].death.date, PackedDate{});
    EXPECT_EQ(without.database.people[0].notes, "");
    EXPECT_EQ(kindCountsText(without.extraKinds), "1 event without date or place");
}

// With extraNotes false the notes are the file's own; what is left out is still counted.
TEST(ExtraNotesDropped, LeavesTheNotesAsTheFileGivesThem) {
    const std::string text = head +
                             "0 @I1@ INDI\n1 NOTE own\n1 RESI\n2 DATE 1900\n1 SOUR @S1@\n"
                             "0 @S1@ SOUR\n1 TITL Census\n0 @R1@ REPO\n1 NAME Archive\n0 TRLR\n";
    const GedcomImport imported = importGedcom(text, GedcomImportOptions{.extraNotes = false});
    ASSERT_TRUE(imported.errors.empty());
    EXPECT_EQ(imported.database.people.at(0).notes, "own");
    EXPECT_EQ(kindCountsText(imported.extraKinds), "1 residence, 1 citation, 1 source");
    EXPECT_EQ(kindCountsText(imported.passedOver), "1 repository");
}

// EST and CAL are stored as ABT, the closest status a date holds, with a warning of each kind.
TEST(ExtraNotesDates, EstimatedAndCalculatedDatesAreWarned) {
    const GedcomImport imported = importGedcom(head +
                                               "0 @I1@ INDI\n1 BIRT\n2 DATE EST 1850\n1 DEAT\n"
                                               "2 DATE CAL 12 MAR 1900\n0 TRLR\n");
    ASSERT_EQ(imported.warnings.size(), 2U);
    EXPECT_EQ(imported.warnings[0].kind, "estimated date");
    EXPECT_EQ(imported.warnings[0].text,
              "line 5: the estimated date \"EST 1850\" is stored as \"ABT 1850\", the closest a "
              "database holds");
    EXPECT_EQ(imported.warnings[1].kind, "calculated date");
    EXPECT_EQ(formatDate(imported.database.people[0].birth.date), " ABT  ___ ____ 1850");
}

}  // namespace
}  // namespace kinfolio

namespace kinfolio {
namespace {

std::string residentNamed(const std::string& xref, const std::string& name) {
    return "0 " + xref + " INDI\n1 NAME " + name + "\n1 RESI\n2 DATE 1900\n";
}

// @I1@ with a note of the blocks given and the extra lines given, then people @I2@ on with a
// note of one block each, as many as given: the note store filled with little text.
std::string filledNoteStore(size_t firstBlocks, const std::string& firstExtras, int fillers) {
    std::string text = head + "0 @I1@ INDI\n1 NOTE " +
                       std::string(firstBlocks * noteBlockText, 'n') + "\n" + firstExtras;
    for (int i = 2; i < fillers + 2; ++i) {
        text += "0 @I" + std::to_string(i) + "@ INDI\n1 NOTE n\n";
    }
    return text;
}

// The notes the file gives come first; once the note store is full the extra lines of the rest
// are left out, told in one warning and each in the report, and the database can still be
// written.
TEST(ExtraNotesRoom, LinesPastAFullNoteStoreAreLeftOutWithOneWarning) {
    // 100 + 32,664 blocks of the file's own notes; @I1@'s residence takes one more.
    std::string text = filledNoteStore(100, "1 RESI\n2 DATE 1900\n", 32664);
    for (const auto& [xref, name] : {std::pair{"@I32666@", "Bo /Lee/"},
                                     {"@I32667@", "Cy /Lee/"},
                                     {"@I32668@", "Di /Lee/"},
                                     {"@I32669@", "Ed /Lee/"}}) {
        text += residentNamed(xref, name);
    }
    const GedcomImport imported =
        importGedcom(text + "0 TRLR\n", GedcomImportOptions{.fullReport = true});
    ASSERT_TRUE(imported.errors.empty()) << imported.errors.front();
    const std::vector<PersonEntry>& people = imported.database.people;
    ASSERT_EQ(people.size(), 32669U);
    EXPECT_TRUE(people[0].notes.ends_with("nnn\x01Residence: 1900"));
    EXPECT_EQ(people[1].notes, "n");
    EXPECT_EQ(people[32665].notes, "Residence: 1900");
    EXPECT_EQ(people[32666].notes, "Residence: 1900");
    EXPECT_EQ(people[32667].notes, "");
    EXPECT_EQ(people[32668].notes, "");
    ASSERT_EQ(imported.warnings.size(), 1U);
    EXPECT_EQ(imported.warnings[0].text,
              "the note store is full: 2 lines of what the database has no field for are left "
              "out of the notes of 2 people (@I32668@ Di Lee, @I32669@ Ed Lee); the notes the "
              "file gives come first");
    std::vector<std::string> leftOut;
    for (const ReportEntry& entry : imported.report) {
        if (entry.text.starts_with("left out")) {
            leftOut.push_back(entry.xref + ": " + entry.text);
        }
    }
    EXPECT_EQ(leftOut, (std::vector<std::string>{
                           "@I32668@: left out of the notes, which are full: Residence: 1900",
                           "@I32669@: left out of the notes, which are full: Residence: 1900"}));
    EXPECT_NO_THROW(buildDatabaseImage(imported.database));
}

// Notes of the file itself that take more blocks than the note store has are refused, with the
// first person whose notes do not fit, though they come to fewer bytes than it holds.
TEST(ExtraNotesRoom, OwnNotesPastTheNoteStoreAreRefused) {
    const GedcomImport imported = importGedcom(filledNoteStore(105, "", 32663) + "0 TRLR\n");
    EXPECT_EQ(imported.errors,
              std::vector<std::string>{
                  "line 65329: with the notes of @I32664@ the notes take more than 32,767 "
                  "blocks of 254 bytes, more note text than a database can address"});
}

}  // namespace
}  // namespace kinfolio
