/*
 * Checks the walk over the name tree on stores made by buildNameStore, on a database on disk and
 * on stores with damaged links. Sound stores must give their texts in sorted order with the
 * matching node numbers. The damaged ones are made by overwriting single link words in a copy of
 * the bytes, which leaves the original store usable for the next case.
 */
#include "db/name_catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "db/name_store.h"
#include "import/name_tree.h"
#include "tests/support/test_database.h"

namespace kinfolio {
namespace {

// The texts of a store in the order the walk gives them.
std::vector<std::string> textsOf(const std::vector<StoredName>& names) {
    std::vector<std::string> texts;
    for (const StoredName& name : names) {
        texts.push_back(name.text);
    }
    return texts;
}

TEST(NameCatalogue, GivesEveryStoredTextOnceInTheTreeOrderWithItsNode) {
    // The input is unsorted and mixes upper and lower case, prefixes such as Ab and Abbott, and a
    // text with trailing blanks.
    const std::vector<std::string> texts = {"Smith",   "smithson",         "Ab",    "Abbott",
                                            "Zwingli", "Anderson",         "Jones", "Van Dyke  ",
                                            "Müller",  "SEVENTEEN LETTERS"};
    const NameStoreImage store = buildNameStore(texts);
    const std::vector<StoredName> names = storedNamesOf(store.bytes);

    // Case is ignored in the order and a prefix comes first, so Smith precedes smithson. Van Dyke
    // has lost its blanks.
    EXPECT_EQ(textsOf(names), (std::vector<std::string>{"Ab", "Abbott", "Anderson", "Jones",
                                                        "Müller", "SEVENTEEN LETTERS", "Smith",
                                                        "smithson", "Van Dyke", "Zwingli"}));
    for (const StoredName& name : names) {
        // Node n is record n + 1 and so starts at n * nameNodeLength. Only the leading part is
        // compared, because the stored text may still carry the blanks that the walk trims.
        EXPECT_EQ(nodeText(std::span<const uint8_t, nameNodeLength>(
                               store.bytes.data() + (name.ref) * nameNodeLength, nameNodeLength))
                      .substr(0, name.text.size()),
                  name.text);
    }
}

TEST(NameCatalogue, ReadsTheStoreOfADatabaseWhole) {
    FamilyDatabase family;
    family.people = {testPerson("John", "Smith"), testPerson("Mary", "Jones", 'F')};
    const TestDatabase database(family);
    const std::vector<StoredName> names = readStoredNames(database.databaseDir);
    // Given names and surnames share one tree, so John sorts before Jones.
    EXPECT_EQ(textsOf(names), (std::vector<std::string>{"John", "Jones", "Mary", "Smith"}));
    EXPECT_EQ(names[3].ref, database.image.nameRefs.at("Smith"));

    const TemporaryDirectory empty;
    EXPECT_EQ(errorCodeOf([&] { readStoredNames(empty.path + "/"); }), ErrorCode::fileNotFound);
}

// Damaged stores: the walk ends, leaves out what it cannot reach, and never visits a node twice.
TEST(NameCatalogue, EndsOnLoopsAndLinksPastTheEndAndRefusesNegativeLinks) {
    NameStoreImage store = buildNameStore({"Able", "Baker", "Carter"});  // root Baker
    const NameRef able = store.refs.at("Able");
    const NameRef carter = store.refs.at("Carter");

    std::vector<uint8_t> looped = store.bytes;
    // A node's right link is its last word, hence the end of the record less 2; its left link is
    // the first word.
    storeWord(looped, static_cast<size_t>(carter + 1) * nameNodeLength - 2, 1);  // Carter -> root
    storeWord(looped, static_cast<size_t>(able) * nameNodeLength, 1);            // Able -> root
    // Both links lead to node 1, already marked as visited, so each branch stops there and no name
    // is repeated or lost.
    EXPECT_EQ(textsOf(storedNamesOf(looped)),
              (std::vector<std::string>{"Able", "Baker", "Carter"}));

    std::vector<uint8_t> pastEnd = store.bytes;
    // Carter is already on the stack when its left link is followed to nowhere, so Carter itself
    // is still listed.
    storeWord(pastEnd, static_cast<size_t>(carter) * nameNodeLength, 900);
    EXPECT_EQ(textsOf(storedNamesOf(pastEnd)),
              (std::vector<std::string>{"Able", "Baker", "Carter"}));

    std::vector<uint8_t> negative = store.bytes;
    // Node -4 would be record -3. The error ends the whole walk, so even the names already found
    // are not returned.
    storeWord(negative, static_cast<size_t>(able + 1) * nameNodeLength - 2, -4);
    EXPECT_EQ(errorCodeOf([&] { storedNamesOf(negative); }), ErrorCode::badRecordNumber);

    // The store holds the header record alone; node 1 would start exactly at its end, so there is
    // nothing to walk.
    EXPECT_TRUE(storedNamesOf(std::vector<uint8_t>(nameNodeLength, 0)).empty());
}

}  // namespace
}  // namespace kinfolio
