/*
 * Checks how the 92 bytes of an individual map to IndividualRecord and back, first on byte arrays
 * built in memory and then on database files written by TestDatabase. The in-memory tests call
 * decodeIndividual and encodeIndividual directly, while the others go through readIndividual,
 * which adds the step from RIN to record number. Together they pin the layout, the sign of stored
 * links, and what a caller gets for the header record, a short file, a bad number and a missing
 * file.
 */
#include "db/individual_record.h"

#include <gtest/gtest.h>

#include <numeric>

#include "db/name_store.h"
#include "tests/support/test_database.h"

namespace kinfolio {
namespace {

using IndividualBytes = std::array<uint8_t, individualRecordLength>;

// The layout itself: each word field, by offset, reads the bytes 52, 18 as 4660.
TEST(IndividualRecord, WordFieldsAtTheirOffsets) {
    // Pairs an offset with a pointer to member, so that one loop can check all the listed words.
    // NameRef is int16_t, so the name fields fit the same pointer type.
    struct Field {
        size_t offset;
        int16_t IndividualRecord::*word;
    };
    // The offsets are written as numbers rather than taken from individual_field, so a constant
    // changed by mistake fails here instead of moving the test with it.
    const std::vector<Field> fields = {
        {0, &IndividualRecord::surname},
        {2, &IndividualRecord::given1},
        {4, &IndividualRecord::given2},
        {6, &IndividualRecord::given3},
        {8, &IndividualRecord::title},
        {62, &IndividualRecord::auxWord1},
        {67, &IndividualRecord::auxWord2},
        {72, &IndividualRecord::auxWord3},
        {74, &IndividualRecord::nextSibling},
        {76, &IndividualRecord::ownMarriage},
        {78, &IndividualRecord::parentsMarriage},
        {90, &IndividualRecord::notesRef},
    };
    for (const Field& field : fields) {
        IndividualBytes bytes{};
        // Low byte first: 52 + 18 * 256 = 4660. Swapped, the pair would give 13330, so it fixes
        // the byte order too.
        bytes[field.offset] = 52;
        bytes[field.offset + 1] = 18;
        EXPECT_EQ(decodeIndividual(bytes).*field.word, 4660) << "offset " << field.offset;
        // Two bytes of 255 would be 65535 unsigned; -1 shows that the word is signed.
        bytes[field.offset] = 255;
        bytes[field.offset + 1] = 255;
        EXPECT_EQ(decodeIndividual(bytes).*field.word, -1) << "offset " << field.offset;
    }
}

TEST(IndividualRecord, ByteFieldsAndPlacesAtTheirOffsets) {
    // The last byte becomes 100 + 91 = 191, so nothing wraps, the bytes all differ and a field
    // read from a wrong offset shows up.
    IndividualBytes bytes{};
    std::iota(bytes.begin(), bytes.end(), uint8_t{100});  // byte k holds 100 + k
    const IndividualRecord record = decodeIndividual(bytes);
    EXPECT_EQ(record.sex, static_cast<char>(110));
    // Birth, christening, death and burial each have their date at 11 + 12 k (k = 0 to 3) and
    // their four place levels right after it.
    const std::array<std::pair<Event, size_t>, 4> events = {
        {{Event::birth, 11}, {Event::christening, 23}, {Event::death, 35}, {Event::burial, 47}}};
    for (const auto& [event, offset] : events) {
        const PackedDate& date = eventDate(record, event);
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(date[i], 100 + offset + i) << "event at " << offset;
        }
        const PlaceRefs& place = eventPlace(record, event);
        for (size_t level = 0; level < 4; ++level) {
            const size_t at = offset + 4 + 2 * level;
            // Birth level 1 lies at 15, so its bytes 115 and 116 give 115 + 116 * 256 = 29811.
            // Burial level 4 lies at 57, where 157 and 158 give 40605, which the cast turns into
            // -24931 as in the record.
            EXPECT_EQ(place[level], static_cast<int16_t>((100 + at) | (101 + at) << 8))
                << "event at " << offset << " level " << level + 1;
        }
    }
    EXPECT_EQ(record.auxBytes1, (std::array<uint8_t, 3>{159, 160, 161}));
    EXPECT_EQ(record.idText[0], 180);
    EXPECT_EQ(record.idText[9], 189);
    // Nothing is lost: the decoded record maps one to one onto the 92 bytes.
    EXPECT_EQ(encodeIndividual(record), bytes);
}

TEST(IndividualRecord, ZeroRecordDecodesToNothing) {
    const IndividualRecord record = decodeIndividual(IndividualBytes{});
    // The default member values and the decoding of zero bytes must agree, because the reads past
    // the end of the file below are compared with a default record.
    EXPECT_EQ(record, IndividualRecord{});
    EXPECT_EQ(record.sex, '\0');
    for (Event event : allEvents) {
        EXPECT_EQ(formatDate(eventDate(record, event)), " ___ ____ _____");
    }
}

TEST(IndividualRecord, ReadsRecordRinPlusOne) {
    FamilyDatabase family;
    family.people = {testPerson("Ada", "Voss", 'F'), testPerson("Ben", "Voss")};
    // Five characters in a ten-byte field: the rest must come back as zero bytes, so the expected
    // string needs its explicit length of 10.
    family.people[1].idText = "12345";
    const TestDatabase database(family);

    IndividualRecord record = readIndividual(database.databaseDir, 2);
    EXPECT_EQ(record.sex, 'M');
    EXPECT_EQ(std::string(record.idText.begin(), record.idText.end()),
              std::string("12345\0\0\0\0\0", 10));

    // RIN 0 is the header record, decoded like any individual: byte 11 of " 2" is the sex place.
    record = readIndividual(database.databaseDir, 0);
    EXPECT_EQ(record.sex, '2');

    // Past the end of the file: zero bytes, so every link ends its chain.
    record = readIndividual(database.databaseDir, 500);
    EXPECT_EQ(record, IndividualRecord{});
}

TEST(IndividualRecord, FileCutInsideARecordReadsTheRestAsZeroBytes) {
    FamilyDatabase family;
    family.people = {testPerson("Ada", "Voss", 'F'), testPerson("Ben", "Voss")};
    family.families = {{2, 1, {}, {}, {}}};
    DatabaseImage image = buildDatabaseImage(family);
    // The header and RIN 1 fill the first 184 bytes. What is kept of RIN 2 covers the name
    // references and the sex, but not ownMarriage at offset 76.
    image.individuals.resize(2 * individualRecordLength + 40);  // RIN 2 keeps its first 40 bytes
    const TestDatabase database(image);

    IndividualRecord record = readIndividual(database.databaseDir, 2);
    EXPECT_EQ(fullName(database.databaseDir, record), "Ben VOSS");
    EXPECT_EQ(record.sex, 'M');
    EXPECT_EQ(record.ownMarriage, 0);  // the cut link ends the chain
    // RIN 1 is whole and belongs to the same marriage, so its link shows that the zero above comes
    // from the cut.
    record = readIndividual(database.databaseDir, 1);
    EXPECT_EQ(record.ownMarriage, 1);
}

TEST(IndividualRecord, RecordNumbersOfZeroOrLessAreRefused) {
    FamilyDatabase family;
    family.people = {testPerson("Ada", "Voss", 'F')};
    TestDatabase database(family);
    IndividualRecord sibling = imageIndividual(database.image, 1);
    sibling.nextSibling = -1;
    storeIndividual(database.image, 1, sibling);
    // The edit above changed only the image in memory; readIndividual sees it once the files are
    // written again.
    database.rewrite();

    IndividualRecord record = readIndividual(database.databaseDir, 1);
    EXPECT_EQ(record.nextSibling, -1);
    const int32_t widened = record.nextSibling;  // a stored RIN is widened with its sign
    // -1 + 1 = 0 and -5 + 1 = -4 are no record numbers, and INT32_MAX has no successor in 32 bits.
    // Widened without its sign, -1 would become 65535 and look like a RIN past the end.
    for (int32_t rin : {widened, -5, INT32_MAX}) {
        EXPECT_EQ(errorCodeOf([&] { record = readIndividual(database.databaseDir, rin); }),
                  ErrorCode::badRecordNumber)
            << "RIN " << rin;
    }
}

TEST(IndividualRecord, MissingFileIsFileNotFound) {
    TestDatabase database(FamilyDatabase{});
    database.removeFile("INDIV2.DAT");
    IndividualRecord record;
    EXPECT_EQ(errorCodeOf([&] { record = readIndividual(database.databaseDir, 1); }),
              ErrorCode::fileNotFound);
}

}  // namespace
}  // namespace kinfolio
