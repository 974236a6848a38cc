/*
 * Builds family databases in memory, passes them through the writer and reads the result back with
 * the program's own record, name, date and note readers, so writer and readers are checked against
 * each other. Most tests start from twoGenerations, whose family list also gives the expected
 * chains. TestDatabase hands them both the image and the directory the readers take. The spelling
 * test instead generates up to 5000 people and works out, by the store's rules for case and
 * length, which spelling must come back. The last tests cover families the writer refuses and a
 * directory that is not there.
 */
#include "import/database_writer.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "db/database_counts.h"
#include "db/name_store.h"
#include "db/notes.h"
#include "import/name_tree.h"
#include "tests/support/test_database.h"

namespace kinfolio {
namespace {

// Two generations: Erik has two marriages, Greta three, one family lacks its father.
FamilyDatabase twoGenerations() {
    // The position in the list is the RIN, counted from 1: Erik is 1, Greta 3, Bo 12. The families
    // below and the numbers in the tests rely on it, so new people belong at the end, and the
    // expected counts change with them.
    FamilyDatabase family;
    family.people = {
        testPerson("Erik", "Lind"),       testPerson("Anna", "Holm", 'F'),
        testPerson("Greta", "Sand", 'F'), testPerson("Karl", "Berg"),
        testPerson("Lars", "Ek"),         testPerson("Olof", "Lind"),
        testPerson("Stina", "Lind", 'F'), testPerson("Per", "Berg"),
        testPerson("Maja", "Ek", 'F'),    testPerson("Nils", "Ek"),
        testPerson("Ida", "Falk", 'F'),   testPerson("Bo", "Falk"),
    };
    PersonEntry& erik = family.people[0];
    erik.given2 = "Johan";
    erik.title = "Sr.";
    erik.birth = {packDate({1850, 1, 5, qualifierNone}), {"Lund", "Malmohus", "", "Sweden"}};
    erik.death = {packDate({1920, 0, 0, qualifierAbout}), {"Lund", "", "", ""}};
    // Month 19 with no year or day is the packed form that formatDate shows as STILLBORN.
    erik.burial.date = packDate({0, 19, 0, qualifierNone});
    // Longer than the ten bytes of the field on purpose: the record must hold "ID-0000001".
    erik.idText = "ID-0000001-extra";
    // The literal is split after \x01 because a hex escape takes in all hex digits that follow;
    // joined up, the C of Church would become part of the escape.
    erik.notes =
        "Farmer\x01"
        "Church warden";
    // Bo is deleted but remains the child of marriage 5, so a child chain also runs through a
    // record with sex D.
    family.people[11].sex = 'D';
    // Marriage 3 joins Erik and Greta, whose chains differ: it ends Erik's (1, 3) and is the
    // middle of Greta's (2, 3, 4). A writer that mixed up the husband's and the wife's links would
    // fail here.
    family.families = {
        {1, 2, {6, 7}, packDate({1875, 6, 12, qualifierNone}, 1), {"Lund", "", "", ""}},
        {4, 3, {8}, {}, {}},
        {1, 3, {}, packDate({1890, 0, 0, qualifierAfter}), {}},
        {5, 3, {9, 10}, {}, {"Ystad", "", "", ""}},
        {0, 11, {12}, {}, {}},
    };
    return family;
}

// The marriages that name a person, in the order of the families.
std::vector<int16_t> marriagesOf(const FamilyDatabase& family, int32_t rin) {
    std::vector<int16_t> numbers;
    // The index is one less than the marriage number, hence i + 1; RIN 3 gives 2, 3, 4, and a
    // person without a family gives an empty list.
    for (size_t i = 0; i < family.families.size(); ++i) {
        if (family.families[i].husband == rin || family.families[i].wife == rin) {
            numbers.push_back(static_cast<int16_t>(i + 1));
        }
    }
    return numbers;
}

TEST(DatabaseWriter, WrittenFilesHoldTheImageAndTheCounts) {
    const FamilyDatabase family = twoGenerations();
    const TestDatabase database(family);
    // Record 1 of both files is the header, so 12 people take 13 records and 5 marriages take 6.
    EXPECT_EQ(database.image.individuals.size(), 13U * individualRecordLength);
    EXPECT_EQ(database.image.marriages.size(), 6U * marriageRecordLength);
    // One blank, then the count right-aligned in ten characters: eleven bytes, of which "12" fills
    // the last two.
    EXPECT_EQ(
        std::string(database.image.individuals.begin(), database.image.individuals.begin() + 11),
        "         12");
    const DatabaseCounts counts = readDatabaseCounts(database.databaseDir);
    EXPECT_EQ(counts.individualCount, 12);
    EXPECT_EQ(counts.marriageCount, 5);
    IndividualRecord person;
    for (int32_t rin = 1; rin <= counts.individualCount; ++rin) {
        person = readIndividual(database.databaseDir, rin);
        // Compares the record read from the file with the one in the image, so a fault in writing
        // or in the offsets of the reader shows for its RIN.
        EXPECT_EQ(person, imageIndividual(database.image, rin)) << "RIN " << rin;
    }
    MarriageRecord marriage;
    for (int16_t number = 1; number <= counts.marriageCount; ++number) {
        marriage = readMarriage(database.databaseDir, number);
        EXPECT_EQ(marriage, imageMarriage(database.image, number)) << "marriage " << number;
    }
}

// The numbers of a chain of links from first on, next giving the link after each; it ends at 0,
// or after ten links, so that a loop cannot run on.
template <typename Number>
std::vector<Number> chainFrom(Number first, const std::function<Number(Number)>& next) {
    std::vector<Number> chain;
    // The limit of ten exceeds the longest chain of the fixture, which has three links. A loop
    // therefore gives ten links and a failed comparison, not a test that hangs.
    for (Number link = first; link != 0 && chain.size() < 10; link = next(link)) {
        chain.push_back(link);
    }
    return chain;
}

// A marriage record has two next links, and the sex of the person followed selects which one
// applies. From marriage 1 Erik goes on to 3 by the husband's link, while Anna's chain ends there
// by the wife's.
TEST(DatabaseWriter, MarriageChainsFollowEachPersonsFamilies) {
    const FamilyDatabase family = twoGenerations();
    const TestDatabase database(family);
    for (int32_t rin = 1; rin <= 12; ++rin) {
        const IndividualRecord person = readIndividual(database.databaseDir, rin);
        const std::vector<int16_t> chain =
            chainFrom<int16_t>(person.ownMarriage, [&](int16_t number) {
                const MarriageRecord marriage = readMarriage(database.databaseDir, number);
                return person.sex == 'M' ? marriage.husbandNextMarriage : marriage.wifeNextMarriage;
            });
        EXPECT_EQ(chain, marriagesOf(family, rin)) << "RIN " << rin;
    }
    EXPECT_EQ(readIndividual(database.databaseDir, 3).ownMarriage, 2);  // Greta: 2, 3, 4
}

TEST(DatabaseWriter, ChildChainsAndParentsMarriage) {
    const FamilyDatabase family = twoGenerations();
    const TestDatabase database(family);
    for (int16_t number = 1; number <= 5; ++number) {
        const MarriageRecord marriage = readMarriage(database.databaseDir, number);
        // Besides collecting the siblings, the step function checks that each child visited points
        // back to this marriage. Marriage 3 has no children, so its chain is empty and the step is
        // not called.
        const std::vector<int32_t> children =
            chainFrom<int32_t>(marriage.firstChild, [&](int32_t rin) {
                const IndividualRecord child = readIndividual(database.databaseDir, rin);
                EXPECT_EQ(child.parentsMarriage, number) << "RIN " << rin;
                return int32_t{child.nextSibling};
            });
        EXPECT_EQ(children, family.families[static_cast<size_t>(number - 1)].children);
    }
    // Erik is nobody's child in the fixture, so both links must stay 0.
    const IndividualRecord first = readIndividual(database.databaseDir, 1);
    EXPECT_EQ(first.parentsMarriage, 0);
    EXPECT_EQ(first.nextSibling, 0);
}

TEST(DatabaseWriter, NamesDatesPlacesIdAndNotesReadBack) {
    const TestDatabase database(twoGenerations());
    IndividualRecord erik = readIndividual(database.databaseDir, 1);
    EXPECT_EQ(fullName(database.databaseDir, erik), "Erik Johan LIND Sr.");
    EXPECT_EQ(formatDate(erik.birthDate), " 5 Jan 1850");
    EXPECT_EQ(eventPlaceText(database.databaseDir, erik, Event::birth),
              "Lund, Malmohus, ____________, Sweden");
    EXPECT_EQ(formatDate(erik.christeningDate), " ___ ____ _____");
    EXPECT_EQ(formatDate(erik.deathDate), " ABT  ___ ____ 1920");
    EXPECT_EQ(formatDate(erik.burialDate), " STILLBORN");
    EXPECT_EQ(std::string(erik.idText.begin(), erik.idText.end()), "ID-0000001");
    std::string notes;
    // The one line-end byte in the text still gives two line ends here, because the walk closes
    // the last line too. Text is appended rather than assigned, as a line may arrive in several
    // pieces.
    walkNotes(database.databaseDir, erik.notesRef,
              {[&](std::string_view c) { notes += c; }, [&] { notes += '\n'; }});
    EXPECT_EQ(notes, "Farmer\nChurch warden\n");

    MarriageRecord first = readMarriage(database.databaseDir, 1);
    EXPECT_EQ(formatDate(first.marriageDate), " 12 Jun 1875/ 1876");
    EXPECT_EQ(marriagePlaceText(database.databaseDir, first),
              "Lund, ____________, ____________, ____________");

    IndividualRecord deleted = readIndividual(database.databaseDir, 12);
    EXPECT_EQ(deleted.sex, 'D');
    // Each text stands once in the store, for every name and place that uses it.
    IndividualRecord olof = readIndividual(database.databaseDir, 6);
    // These compare references, not texts: equal references mean that Lind, or Lund, has a single
    // node that the records share.
    EXPECT_EQ(olof.surname, erik.surname);
    EXPECT_EQ(erik.birthPlace[0], first.marriagePlace[0]);
    EXPECT_EQ(erik.birthPlace[0], erik.deathPlace[0]);
}

// The text with a-z as A-Z, as the store compares texts.
std::string inCapitals(std::string_view text) {
    std::string capitals(text);
    // Bytes outside a-z stay as they are, accented code page 437 letters included, so the result
    // does not depend on a locale.
    for (char& c : capitals) {
        c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return capitals;
}

// The spelling the store keeps for each text, by the text in capitals: cut to 17 bytes unless it
// has 18, and the first one given of those that read the same with a-z as A-Z.
std::map<std::string, std::string> keptSpellings(const FamilyDatabase& family) {
    std::map<std::string, std::string> kept;
    // The visit follows the order in which the store receives its texts, and emplace leaves an
    // existing key alone, so the first spelling wins. The key is made from the cut text: long
    // texts that agree in their first 17 bytes share one entry.
    forEachNameStoreText(family, [&](const std::string& text) {
        const std::string_view spelling = storedSpelling(text);
        kept.emplace(inCapitals(spelling), spelling);
    });
    return kept;
}

// Stores of a few texts and of thousands: every name and place a record refers to reads back as
// the spelling kept for the text given, in each field of a person and of a family.
TEST(DatabaseWriter, EveryRecordReadsBackItsOwnNamesAndPlaces) {
    for (const int32_t count : {3, 700, 5000}) {
        FamilyDatabase family;
        for (int32_t i = 0; i < count; ++i) {
            PersonEntry person =
                testPerson("Given" + std::to_string(i % 97), "Surname" + std::to_string(i));
            // Person 0 gives "GIVEN1" before person 1 gives "Given1", so the capitals are kept and
            // person 1 must read back "GIVEN1".
            if (i % 5 == 0) {
                person.given2 = "GIVEN" + std::to_string((i + 1) % 97);  // another spelling
            }
            // Texts of one length that differ in one byte, at its start, middle or end.
            person.given3 = std::array{"Seventeen letters", "Seventee- letters", "", ""}[i % 4];
            // "Rev" is the beginning of "Rev.", so the two differ in length alone and must still
            // get separate nodes.
            person.title = std::array{"Sr.", "S..", "Jr.", "Rev", "Rev.", ""}[i % 6];
            person.birth.place = {"Town" + std::to_string(i % 1500), "",
                                  "County" + std::to_string(i % 40), "Land"};
            // Pairs the surnames with lower-case twins from the other end of the list. With 3
            // people, person 0 brings "surname2" before person 2 brings "Surname2", so the
            // lower-case form is kept; for 0 and 1 the surname comes first and wins.
            person.death.place[1] = "surname" + std::to_string(count - 1 - i);
            // The number at the end is lost in the cut: all three texts are stored as "A place of
            // more t".
            person.burial.place[0] = "A place of more than 17 bytes, " + std::to_string(i % 3);
            family.people.push_back(person);
        }
        // Couples are 1 and 2, 3 and 4 and so on; stopping below count ensures the wife's RIN
        // exists. With 3 people there is one family and the third stays single.
        for (int32_t husband = 1; husband < count; husband += 2) {
            FamilyEntry marriage{husband, husband + 1, {}, {}, {}};
            // "LAND" comes after the "Land" of the people's birth places, since families are
            // visited last, so it must read back as "Land".
            marriage.place = {"Parish" + std::to_string(husband % 2000), "", "", "LAND"};
            family.families.push_back(marriage);
        }
        const std::map<std::string, std::string> kept = keptSpellings(family);
        auto keptSpelling = [&](const std::string& text) {
            // An empty text has no node and is answered directly. For others, at throws on an
            // unknown key, so a gap in the expected map cannot pass unnoticed.
            return text.empty() ? std::string() : kept.at(inCapitals(storedSpelling(text)));
        };
        const DatabaseImage image = buildDatabaseImage(family);
        const Database database = heldDatabase(image);
        auto readBack = [&](NameRef ref) {
            // Reference 0 means no name and is not looked up; it matches the empty text that
            // keptSpelling returns.
            return ref == 0 ? std::string() : nameText(database, ref);
        };
        for (int32_t rin = 1; rin <= count; ++rin) {
            const PersonEntry& person = family.people[static_cast<size_t>(rin) - 1];
            const IndividualRecord record = imageIndividual(image, rin);
            const std::vector<std::pair<NameRef, const std::string*>> names = {
                {record.surname, &person.surname},
                {record.given1, &person.given1},
                {record.given2, &person.given2},
                {record.given3, &person.given3},
                {record.title, &person.title}};
            for (const auto& [ref, text] : names) {
                // ASSERT ends the test at the first mismatch, where EXPECT could report thousands.
                ASSERT_EQ(readBack(ref), keptSpelling(*text)) << count << " people, RIN " << rin;
            }
            const std::vector<std::pair<Event, const PersonEvent*>> events = {
                {Event::birth, &person.birth},
                {Event::christening, &person.christening},
                {Event::death, &person.death},
                {Event::burial, &person.burial}};
            for (const auto& [event, given] : events) {
                for (size_t level = 0; level < given->place.size(); ++level) {
                    ASSERT_EQ(readBack(eventPlace(record, event)[level]),
                              keptSpelling(given->place[level]))
                        << count << " people, RIN " << rin << ", level " << level + 1;
                }
            }
        }
        for (size_t index = 0; index < family.families.size(); ++index) {
            const MarriageRecord record = imageMarriage(image, static_cast<int32_t>(index + 1));
            for (size_t level = 0; level < 4; ++level) {
                ASSERT_EQ(readBack(record.marriagePlace[level]),
                          keptSpelling(family.families[index].place[level]))
                    << count << " people, marriage " << index + 1;
            }
        }
    }
}

TEST(DatabaseWriter, FamiliesThatCannotBeChainedAreRefused) {
    struct Row {
        const char* what;
        FamilyEntry family;
    };
    const std::vector<Row> rows = {
        {"unknown husband", {13, 2, {}, {}, {}}},
        {"negative wife", {1, -2, {}, {}, {}}},
        {"child 0", {1, 2, {0}, {}, {}}},
        {"child twice", {1, 2, {6, 6}, {}, {}}},
        {"child of two families", {4, 2, {7}, {}, {}}},
        {"husband is the wife", {5, 5, {}, {}, {}}},
    };
    for (const Row& row : rows) {
        // The fixture is built anew for each row, so a family added for one row does not carry
        // over to the next. With its 12 people, RIN 13 is unknown, and child 7 already belongs to
        // marriage 1.
        FamilyDatabase family = twoGenerations();
        family.families.push_back(row.family);
        EXPECT_EQ(errorCodeOf([&] { buildDatabaseImage(family); }), ErrorCode::invalidArgument)
            << row.what;
    }
}

TEST(DatabaseWriter, MissingDirectoryIsAFileError) {
    const TemporaryDirectory directory;
    // The temporary directory exists but its subdirectory "missing" is not created, so the error
    // comes from the path. Building an image from an empty database must itself succeed, or
    // another error code would appear.
    EXPECT_EQ(errorCodeOf(
                  [&] { writeDatabaseFiles(directory.path + "/missing", buildDatabaseImage({})); }),
              ErrorCode::pathNotFound);
}

}  // namespace
}  // namespace kinfolio
