#include "db/name_store.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <thread>

#include "base/text.h"
#include "db/database.h"
#include "db/record_coding.h"
#include "import/name_tree.h"
#include "platform/record_file.h"
#include "tests/support/test_database.h"

namespace kinfolio {
namespace {

using NodeBytes = std::array<uint8_t, nameNodeLength>;

NodeBytes nodeWith(const std::string& text, uint8_t rightLow = 0, uint8_t rightHigh = 0) {
    NodeBytes bytes{};
    std::copy(text.begin(), text.end(), bytes.begin() + 2);
    bytes[19] = rightLow;
    bytes[20] = rightHigh;
    return bytes;
}

TEST(NameStore, NodeTextEndsAtTheFirstZeroFromByteThree) {
    const std::string letters17 = "ABCDEFGHIJKLMNOPQ";
    struct Row {
        NodeBytes node;
        std::string text;
    };
    const std::vector<Row> rows = {
        {nodeWith("Smith  "), "Smith  "},
        {nodeWith(""), ""},
        {nodeWith(letters17), letters17},                 // rightLink 0 ends the text
        {nodeWith(letters17, 5, 1), ""},                  // no zero byte at all
        {nodeWith(letters17, 5, 0), letters17 + "\x05"},  // the link's high byte ends it
    };
    for (const Row& row : rows) {
        EXPECT_EQ(nodeText(row.node), row.text);
    }
}

TEST(NameStore, NodeLinksAtTheirOffsets) {
    NodeBytes bytes = nodeWith("Lund", 0x34, 0x12);
    bytes[0] = 0xFF;
    bytes[1] = 0x7F;
    const NameNode node = decodeNameNode(bytes);
    EXPECT_EQ(node.leftLink, 32767);
    EXPECT_EQ(node.rightLink, 0x1234);
    EXPECT_EQ(encodeNameNode(node), bytes);
}

TEST(NameStore, TreeOrderUpperCasesLettersOnly) {
    EXPECT_EQ(compareNameTexts("smith", "SMITH"), 0);
    EXPECT_LT(compareNameTexts("SMIT", "SMITH"), 0);  // a beginning sorts first
    EXPECT_LT(compareNameTexts("Z", "\x81"), 0);      // bytes compare unsigned
    EXPECT_LT(compareNameTexts("\x81", "\x9a"), 0);   // and are not upper-cased
    EXPECT_GT(compareNameTexts("[", "z"), 0);         // 'z' compares as 'Z' (90) before '[' (91)
    EXPECT_LT(compareNameTexts("VAN DYKE", "VANDYKE"), 0);
}

FamilyDatabase namedPeople() {
    FamilyDatabase family;
    PersonEntry john = testPerson("John", "Smith");
    john.given2 = "Henry";
    PersonEntry henry = testPerson("", "Smith");
    henry.given2 = "Henry";
    PersonEntry nobody = testPerson("", "");
    PersonEntry blankTitle = testPerson("Mary", "Ames", 'F');
    blankTitle.title = "   ";
    PersonEntry cased = testPerson("Ulla", std::string("m\x81ller"), 'F');
    PersonEntry full = testPerson("Anna", "Berg", 'F');
    full.given2 = "Maria";
    full.given3 = "Sofia";
    full.title = "Jr.";
    full.birth.place = {"Salem", "", "Essex", ""};
    full.christening.place = {"", "", "", ""};
    full.death.place = {"Lynn", "   ", "Essex", "Massachusetts"};
    full.burial.place = {"", "", "", "USA"};
    family.people = {john, henry, nobody, blankTitle, cased, full};
    family.families = {{1, 6, {}, {}, {"Boston", "Suffolk", "", ""}}};
    return family;
}

TEST(NameStore, FullNames) {
    const TestDatabase database(namedPeople());
    const std::vector<std::pair<int32_t, std::string>> rows = {
        {1, "John Henry SMITH"}, {2, "________________ Henry SMITH"}, {3, "________________"},
        {4, "Mary AMES"},  // a title whose text is empty leaves no trailing blank
        {5, "Ulla M\x81LLER"},   {6, "Anna Maria Sofia BERG Jr."},
    };
    IndividualRecord record;
    for (const auto& [rin, name] : rows) {
        record = readIndividual(database.databaseDir, rin);
        EXPECT_EQ(fullName(database.databaseDir, record), name) << "RIN " << rin;
    }
}

TEST(NameStore, PlaceTextsShowEveryLevel) {
    const TestDatabase database(namedPeople());
    IndividualRecord record = readIndividual(database.databaseDir, 6);
    const std::vector<std::pair<Event, std::string>> rows = {
        {Event::birth, "Salem, ____________, Essex, ____________"},
        {Event::christening, "____________, ____________, ____________, ____________"},
        {Event::death, "Lynn, , Essex, Massachusetts"},  // a level whose text is only blanks
        {Event::burial, "____________, ____________, ____________, USA"},
    };
    for (const auto& [event, place] : rows) {
        EXPECT_EQ(eventPlaceText(database.databaseDir, record, event), place)
            << "event " << eventIndex(event);
    }
    MarriageRecord marriage = readMarriage(database.databaseDir, 1);
    EXPECT_EQ(marriagePlaceText(database.databaseDir, marriage),
              "Boston, Suffolk, ____________, ____________");
}

TEST(NameStore, ReferencesWithoutARecordAreRefused) {
    const TestDatabase database(namedPeople());
    for (NameRef ref : {NameRef{32767}, NameRef{-1}, NameRef{-32768}}) {
        EXPECT_EQ(errorCodeOf([&] { nameText(database.databaseDir, ref); }),
                  ErrorCode::badRecordNumber)
            << "NameRef " << ref;
    }
    EXPECT_EQ(nameText(database.databaseDir, 32766), "");  // past the end of the file
}

TEST(NameStore, MissingStoreIsAFileError) {
    TestDatabase database(namedPeople());
    database.removeFile("NAME2.DAT");
    IndividualRecord record = readIndividual(database.databaseDir, 1);
    EXPECT_EQ(errorCodeOf([&] { fullName(database.databaseDir, record); }),
              ErrorCode::fileNotFound);
}

// The stored tree, walked the way the name lookup walks it.
struct StoredTree {
    explicit StoredTree(const std::string& databaseDir)
        : file(Database(databaseDir).open(DatabaseFile::names, nameNodeLength)) {}

    NameNode node(NameRef ref, std::string& text) const {
        const std::vector<uint8_t> bytes = file.record(wordRecordNumber(ref));
        const std::span<const uint8_t, nameNodeLength> record(bytes.data(), bytes.size());
        text = nodeText(record);
        return decodeNameNode(record);
    }

    NameRef find(const std::string& target) const {
        std::set<NameRef> seen;
        for (NameRef ref = 1; ref != 0 && seen.insert(ref).second;) {
            std::string text;
            const NameNode current = node(ref, text);
            if (upperCase(text) == upperCase(target)) {
                return ref;
            }
            ref = compareNameTexts(target, text) < 0 ? current.leftLink : current.rightLink;
        }
        return 0;
    }

    // In-order texts under ref, and the height of that subtree.
    int walk(NameRef ref, std::vector<std::string>& texts, std::set<NameRef>& seen) const {
        if (ref == 0) {
            return 0;
        }
        if (!seen.insert(ref).second) {
            ADD_FAILURE() << "node " << ref << " reached twice";
            return 0;
        }
        std::string text;
        const NameNode current = node(ref, text);
        if (text.size() == static_cast<size_t>(nameTextLength)) {
            EXPECT_EQ(current.rightLink & 0xFF, 0) << text << " runs into its right link";
        }
        const int left = walk(current.leftLink, texts, seen);
        texts.push_back(text);
        const int right = walk(current.rightLink, texts, seen);
        return 1 + std::max(left, right);
    }

    DatabaseFileReader file;
};

// Texts of 1 to 17 letters; every third one has 17, and some 17-letter ones stand side by side.
std::vector<std::string> manyTexts(size_t count) {
    std::vector<std::string> texts;
    for (size_t i = 0; i < count; ++i) {
        std::string text = "N" + std::to_string(1000 + i);
        if (i % 3 == 0 || (i > 200 && i < 240)) {
            text.resize(static_cast<size_t>(nameTextLength), 'q');
        }
        texts.push_back(text);
    }
    return texts;
}

TEST(NameStore, WrittenTreeIsSortedBalancedAndFindsEveryText) {
    for (size_t count : {size_t{1}, size_t{2}, size_t{7}, size_t{300}, size_t{700}}) {
        FamilyDatabase family;
        std::vector<std::string> texts = manyTexts(count);
        for (const std::string& text : texts) {
            family.people.push_back(testPerson(text, text));
        }
        const TestDatabase database(family);
        const StoredTree tree(database.databaseDir);

        std::vector<std::string> inOrder;
        std::set<NameRef> seen;
        const int height = tree.walk(1, inOrder, seen);
        std::sort(texts.begin(), texts.end());
        EXPECT_EQ(inOrder, texts) << count << " texts";  // each once, in the order of the tree
        int balanced = 0;
        while ((size_t{1} << balanced) <= count) {
            ++balanced;
        }
        EXPECT_LE(height, balanced + 2) << count << " texts";
        for (const std::string& text : texts) {
            const NameRef ref = tree.find(text);
            EXPECT_EQ(ref, database.image.nameRefs.at(text));
            EXPECT_EQ(nameText(database.databaseDir, ref), text);
        }
        EXPECT_EQ(tree.find("N"), 0);
    }
}

// Views of the names of a database held in memory stay good while it is held, whatever is read
// from another database meanwhile, on the same thread or on others. A 17-letter text is kept
// apart from its string value, so one dropped under a view shows as a read of freed memory.
TEST(NameStore, ViewsOfADatabaseInMemoryOutlastReadsOfAnother) {
    const auto namedWith = [](char letter) {
        FamilyDatabase family;
        for (std::string text : manyTexts(30)) {
            text[0] = letter;
            family.people.push_back(testPerson(text, text));
        }
        return family;
    };
    const TestDatabase firstFiles(namedWith('A'));
    const TestDatabase secondFiles(namedWith('B'));
    const Database first = loadDatabase(firstFiles.databaseDir);
    const Database second = loadDatabase(secondFiles.databaseDir);
    using Views = std::vector<std::pair<std::string_view, std::string>>;
    const auto viewsOf = [](const Database& database, const TestDatabase& files) {
        Views views;
        std::string read;
        for (const auto& [text, ref] : files.image.nameRefs) {
            views.emplace_back(nameTextView(database, ref, read), text);
        }
        return views;
    };
    const auto expectUnchanged = [](const Views& views) {
        for (const auto& [view, text] : views) {
            ASSERT_EQ(std::string(view), text);
        }
    };

    const Views ofFirst = viewsOf(first, firstFiles);
    const Views ofSecond = viewsOf(second, secondFiles);
    expectUnchanged(ofFirst);
    std::vector<std::thread> readers;
    for (int reader = 0; reader < 4; ++reader) {
        readers.emplace_back([&] {
            for (int round = 0; round < 40; ++round) {
                expectUnchanged(round % 2 == 0 ? viewsOf(first, firstFiles)
                                               : viewsOf(second, secondFiles));
            }
            expectUnchanged(ofFirst);
            expectUnchanged(ofSecond);
        });
    }
    for (std::thread& reader : readers) {
        reader.join();
    }
    expectUnchanged(ofFirst);
    expectUnchanged(ofSecond);
}

TEST(NameStore, RunsOfLongTextsGetRightLinksEndingInAZeroByte) {
    // Only 17-letter texts: no choice of root avoids right children, so their numbers must.
    std::vector<std::string> texts;
    for (int i = 0; i < 40; ++i) {
        texts.push_back("LONGPLACENAME" + std::to_string(1000 + i));
    }
    const NameStoreImage store = buildNameStore(texts);
    int multiplesOf256 = 0;
    for (size_t offset = 0; offset < store.bytes.size(); offset += nameNodeLength) {
        const std::span<const uint8_t, nameNodeLength> node(store.bytes.data() + offset,
                                                            nameNodeLength);
        const NameNode decoded = decodeNameNode(node);
        if (decoded.rightLink != 0) {
            EXPECT_EQ(decoded.rightLink % 256, 0);
            ++multiplesOf256;
        }
    }
    EXPECT_GT(multiplesOf256, 0);
    FamilyDatabase family;
    for (const std::string& text : texts) {
        family.people.push_back(testPerson(text, ""));
    }
    const TestDatabase database(family);
    const StoredTree tree(database.databaseDir);
    for (const std::string& text : texts) {
        EXPECT_EQ(nameText(database.databaseDir, tree.find(text)), text);
    }
}

// An 18-byte text keeps its last byte in its right link: the right child takes that number, or
// the record of that number is left empty. The byte numbers one node only, and never the root.
TEST(NameStore, EighteenByteTextsKeepTheirLastByteInTheRightLink) {
    const std::string longest = "Zzzzzzzzzzzzzzzzzz";  // the last text: no right child
    const std::vector<std::string> texts = {"Abbott",
                                            "Abcdefghijklmnopqr",
                                            "Baker",
                                            "Carter",
                                            "Mmmmmmmmmmmmmmmmmx",
                                            "Oslo",
                                            "Pppppppppppppppppx",
                                            "Salem",
                                            "Qqqqqqqqqqqqqqqqq\x01",
                                            longest};
    FamilyDatabase family;
    for (const std::string& text : texts) {
        family.people.push_back(testPerson(text, "Smith"));
    }
    const TestDatabase database(family);
    const StoredTree tree(database.databaseDir);
    for (const std::string& text : texts) {
        // The second "x" and the byte 1 cannot number a node: those texts lose their last byte.
        const bool cut = text == "Pppppppppppppppppx" || text.back() == '\x01';
        const std::string stored = cut ? text.substr(0, 17) : text;
        const NameRef ref = tree.find(stored);
        EXPECT_EQ(ref, database.image.nameRefs.at(text)) << text;
        EXPECT_EQ(nameText(database.databaseDir, ref), stored);
    }
    EXPECT_EQ(tree.find("Smith"), database.image.nameRefs.at("Smith"));
    EXPECT_EQ(tree.find("Zzzzzzzzzzzzzzzzzzz"), 0);
    // Each text once, in order; the records under 18-byte texts without a right child are empty.
    std::vector<std::string> inOrder;
    std::set<NameRef> seen;
    tree.walk(1, inOrder, seen);
    std::erase(inOrder, "");
    EXPECT_EQ(inOrder.size(), texts.size() + 1);
    EXPECT_TRUE(std::is_sorted(inOrder.begin(), inOrder.end(), [](const auto& a, const auto& b) {
        return compareNameTexts(a, b) < 0;
    }));
}

TEST(NameStore, StoreHoldsEachTextOnceAndCutsLongOnes) {
    const NameStoreImage store =
        buildNameStore({"Berg", "Berg", "", "Oslo", "Christiansandsfjorden"});
    EXPECT_EQ(store.refs.size(), 3U);
    EXPECT_EQ(store.refs.count("Christiansandsfjo"), 1U);
    EXPECT_EQ(store.bytes.size(), 4U * nameNodeLength);  // record 1 and three nodes
    EXPECT_TRUE(std::all_of(store.bytes.begin(), store.bytes.begin() + nameNodeLength,
                            [](uint8_t b) { return b == 0; }));
    // The middle text runs into its right link, so its neighbour is the root and it a left leaf.
    EXPECT_EQ(store.refs.at("Oslo"), 1);
}

// Spellings that differ only in the case of a to z are one text in the order of the tree: they
// share one node, which keeps the first spelling, so that the lookup reaches every person of the
// name. Other bytes are not folded: u-umlaut (129) and U-umlaut (154) stay two texts.
TEST(NameStore, SpellingsInAnotherCaseShareOneNode) {
    FamilyDatabase family;
    family.people = {testPerson("John", "Smith"), testPerson("JOHN", "SMITH", 'F'),
                     testPerson("john", "smith"), testPerson("Ulla", "M\x81ller", 'F'),
                     testPerson("Ulf", "M\x9aLLER")};
    const TestDatabase database(family);
    const StoredTree tree(database.databaseDir);
    std::vector<std::string> inOrder;
    std::set<NameRef> seen;
    tree.walk(1, inOrder, seen);
    EXPECT_EQ(inOrder,
              (std::vector<std::string>{"John", "M\x81ller", "M\x9aLLER", "Smith", "Ulf", "Ulla"}));

    IndividualRecord first = readIndividual(database.databaseDir, 1);
    EXPECT_EQ(tree.find("SMITH"), first.surname);
    EXPECT_EQ(tree.find("JOHN"), first.given1);
    for (int32_t rin : {2, 3}) {
        IndividualRecord record = readIndividual(database.databaseDir, rin);
        EXPECT_EQ(record.surname, first.surname) << "RIN " << rin;
        EXPECT_EQ(record.given1, first.given1) << "RIN " << rin;
        EXPECT_EQ(fullName(database.databaseDir, record), "John SMITH") << "RIN " << rin;
    }
    EXPECT_EQ(database.image.nameRefs.at("smith"), first.surname);
    IndividualRecord ulla, ulf;
    ulla = readIndividual(database.databaseDir, 4);
    ulf = readIndividual(database.databaseDir, 5);
    EXPECT_NE(ulla.surname, ulf.surname);
}

}  // namespace
}  // namespace kinfolio
