// A large export is handed on in pieces as it is made: its text and its problems come out in
// record order, the same on every run, and the text handed on in pieces is the text of the whole.
#include <gtest/gtest.h>

#include "export/gedcom_export.h"
#include "tests/support/generated_database.h"
#include "tests/support/test_database.h"

namespace kinfolio {
namespace {

TEST(ExportPieces, ProblemsAndTextComeInRecordOrderEveryTime) {
    DatabaseImage image = buildDatabaseImage(generatedFamilyDatabase(12000));
    // Every 700th individual that is not deleted gets a surname and notes that address nothing.
    std::vector<std::string> expected;
    for (int32_t rin = 7; rin <= 12000; rin += 700) {
        IndividualRecord record = imageIndividual(image, rin);
        if (record.sex == 'D') {
            continue;
        }
        record.surname = 30000;
        record.notesRef = 32000;
        storeIndividual(image, rin, record);
        const std::string subject = "RIN " + std::to_string(rin);
        expected.push_back(subject + ": the surname is left out, name 30000 is not in NAME2.DAT");
        expected.push_back(subject +
                           ": the notes end early, note block 32000 is not in NOTES2.DAT");
    }
    ASSERT_GT(expected.size(), 20U);

    const Database database = heldDatabase(image);
    const GedcomExport whole = exportGedcom(database);
    EXPECT_EQ(whole.problems, expected);
    std::string handedOn;
    int pieces = 0;
    const GedcomExport inPieces = exportGedcom(database, [&](std::string_view piece) {
        handedOn.append(piece);
        ++pieces;
    });
    EXPECT_GT(pieces, 2);
    EXPECT_TRUE(inPieces.text.empty());
    EXPECT_EQ(handedOn, whole.text);
    EXPECT_EQ(inPieces.problems, expected);
    EXPECT_EQ(inPieces.individuals, whole.individuals);
    EXPECT_EQ(inPieces.families, whole.families);
    EXPECT_TRUE(whole.text.starts_with("0 HEAD\n"));
    EXPECT_TRUE(whole.text.ends_with("\n0 TRLR\n"));
    EXPECT_EQ(whole.text.find("0 TRLR\n"), whole.text.size() - 7);
    EXPECT_EQ(exportGedcom(database).text, whole.text);
}

}  // namespace
}  // namespace kinfolio
