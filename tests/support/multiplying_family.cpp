/*
 * Builds the family in two passes: the database writer lays out an image with each sibling chain
 * stored once, then records in that image are patched to point at chains that already exist. The
 * patches rely on people being numbered from 1 in the order they are added, and marriages in the
 * order of the families, so moving a push_back changes what the RINs below mean.
 */
#include "tests/support/multiplying_family.h"

#include "tests/support/test_people.h"

namespace kinfolio {

DatabaseImage multiplyingFamily(int width, const std::string& note) {
    const int32_t firstChild = 3;
    // With width 3 the children are RINs 3 to 5 and the grandchildren start at RIN 6.
    const int32_t firstGrandchild = firstChild + width;
    FamilyDatabase database;
    auto person = [](std::string given, std::string surname, char sex) {
        PersonEntry entry = testPerson(std::move(given), std::move(surname), sex);
        entry.birth.date = testDate(1, 1, 1900);
        entry.birth.place = {"Springfield", "Clark", "Ohio", "USA"};
        return entry;
    };
    database.people.push_back(person("Adam", "Many", 'M'));
    database.people.back().notes = note;
    database.people.push_back(person("Eve", "Wed", 'F'));
    for (int i = 0; i < width; ++i) {
        database.people.push_back(person("Child" + std::to_string(i + 1), "Many", 'M'));
    }
    for (int i = 0; i < width; ++i) {
        database.people.push_back(person("Grand" + std::to_string(i + 1), "Many", 'F'));
    }
    // width marriages of the husband to RIN 2; the first one holds the children from firstRin.
    auto addMarriages = [&](int32_t husband, int32_t firstRin) {
        for (int i = 0; i < width; ++i) {
            FamilyEntry family;
            family.husband = husband;
            family.wife = 2;
            // Only i == 0 lists children, so each call gives the writer one sibling chain to make.
            for (int k = 0; i == 0 && k < width; ++k) {
                family.children.push_back(firstRin + k);
            }
            database.families.push_back(family);
        }
    };
    addMarriages(multiplyingStartRin, firstChild);  // marriages 1 to width
    addMarriages(firstChild, firstGrandchild);      // marriages width + 1 to 2 width
    DatabaseImage image = buildDatabaseImage(database);
    for (int32_t marriage = 2; marriage <= width; ++marriage) {
        MarriageRecord record = imageMarriage(image, marriage);
        record.firstChild = static_cast<int16_t>(firstChild);
        storeMarriage(image, marriage, record);
    }
    // Marriage width + 1 got its children from the writer, so with width 3 only marriages 5 and 6
    // are patched.
    for (int32_t marriage = width + 2; marriage <= 2 * width; ++marriage) {
        MarriageRecord record = imageMarriage(image, marriage);
        record.firstChild = static_cast<int16_t>(firstGrandchild);
        storeMarriage(image, marriage, record);
    }
    // RIN 3 is the only child entered as a husband; its siblings take over its marriage chain.
    const MarriageRecNo childMarriages = imageIndividual(image, firstChild).ownMarriage;
    for (int32_t child = firstChild + 1; child < firstGrandchild; ++child) {
        IndividualRecord record = imageIndividual(image, child);
        record.ownMarriage = childMarriages;
        storeIndividual(image, child, record);
    }
    return image;
}

}  // namespace kinfolio
