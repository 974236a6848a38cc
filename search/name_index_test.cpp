/*
 * Checks the likeness search on an index built from names in memory, and the caching of the index
 * on databases with real files. The expected names are listed with their kind, so one comparison
 * covers selection, kind and order together.
 */
#include "search/name_index.h"

#include <gtest/gtest.h>

#include "base/code_page_437.h"
#include "import/name_tree.h"
#include "tests/support/test_database.h"

namespace kinfolio {
namespace {

// Sends the texts through the name store writer and reader, so the index gets them in the order of
// a real store. The folder stays empty because namesLike does not use it.
NameIndex indexOf(const std::vector<std::string>& utf8Texts) {
    std::vector<std::string> texts;
    for (const std::string& text : utf8Texts) {
        texts.push_back(utf8ToCp437(text));
    }
    return buildNameIndex("", storedNamesOf(buildNameStore(texts).bytes));
}

// "text kind" for each name like the typed one, in the order given.
std::vector<std::string> describe(const std::vector<LikeName>& like) {
    // Indexed by the value of NameLikeness, so the order must follow the enumerators.
    static const char* const kinds[] = {"same", "begins", "contains", "sounds"};
    std::vector<std::string> lines;
    for (const LikeName& name : like) {
        lines.push_back(cp437ToUtf8(name.name->text) + " " +
                        kinds[static_cast<int>(name.likeness)]);
    }
    return lines;
}

TEST(NameIndex, FindsNamesThatBeginWithContainOrSoundLikeTheTypedText) {
    const NameIndex index = indexOf({"Smith", "Smyth", "Schmidt", "Smithson", "Goldsmith", "Salem",
                                     "Schäfer", "Schaefer", "Shafer", "Jones", "Åsmith", "Smi"});
    struct Case {
        std::string typed;
        LikenessWanted wanted;
        std::vector<std::string> expected;
    };
    // With no kind wanted, smith still finds Smith, since the same text counts regardless.
    // Goldsmith comes before Åsmith because the code of Å lies above the plain letters in code
    // page 437. Schafer only begins Schäfer: the folded texts are equal, but the stored ones are
    // not.
    const std::vector<Case> cases = {
        {"smith",
         {true, true},
         {"Smith same", "Smithson begins", "Goldsmith contains", "Åsmith contains",
          "Schmidt sounds", "Smyth sounds"}},
        {"smith", {false, false}, {"Smith same"}},
        {"smith", {false, true}, {"Smith same", "Schmidt sounds", "Smyth sounds"}},
        {"SMI  ",
         {true, false},
         {"Smi same", "Smith begins", "Smithson begins", "Goldsmith contains", "Åsmith contains"}},
        // The accented letter counts as its base letter, for the parts and for the sound.
        {"Schafer", {true, true}, {"Schäfer begins", "Schaefer sounds", "Shafer sounds"}},
        {"ASMITH", {true, false}, {"Åsmith begins"}},
        {"Xyz", {true, true}, {}},
        {"--", {true, true}, {}},  // no letters: no sound-alike code, and no text holds it
    };
    for (const Case& item : cases) {
        EXPECT_EQ(describe(namesLike(index, utf8ToCp437(item.typed), item.wanted)), item.expected)
            << item.typed;
    }
}

TEST(NameIndex, IsBuiltOncePerDatabaseForTheRun) {
    FamilyDatabase first;
    first.people = {testPerson("John", "Smith")};
    FamilyDatabase second;
    second.people = {testPerson("Mary", "Smyth", 'F')};
    TestDatabase one(first);
    const TestDatabase other(second);

    NameIndex cache;
    // One person gives two names, John and Smith; in the store's order the surname is at index 1.
    EXPECT_EQ(nameIndexFor(cache, one.databaseDir).names.size(), 2u);
    one.removeFile("NAME2.DAT");  // kept from the first walk: the store is not read again
    EXPECT_EQ(nameIndexFor(cache, one.databaseDir).names[1].text, "Smith");
    // The other folder no longer matches the one in the cache, so the index is replaced.
    EXPECT_EQ(nameIndexFor(cache, other.databaseDir).names[1].text, "Smyth");
}

}  // namespace
}  // namespace kinfolio
