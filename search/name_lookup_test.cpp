/*
 * Checks the walk through the name tree with sound and with damaged stores, and the message shown
 * for a text that is not there. The damaged stores are made by overwriting link words in an image
 * before a database is made from it. Both outer texts, AAAA and ZZZZ, are looked up where the
 * direction of the walk matters.
 */
#include "search/name_lookup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "base/text.h"
#include "db/name_store.h"
#include "search/search_test_fixture.h"
#include "ui/key_codes.h"

namespace kinfolio {
namespace {

TEST(NameLookup, FindsEveryStoredTextByItsWholeTextInAnyCase) {
    const TestDatabase db(searchPeople());
    // Guards against an almost empty store, with which the loop would prove little.
    ASSERT_GT(db.image.nameRefs.size(), 10U);
    for (const auto& [text, ref] : db.image.nameRefs) {
        EXPECT_EQ(storedNameRef(db.databaseDir, text), ref) << text;
        EXPECT_EQ(storedNameRef(db.databaseDir, upperCase(text)), ref) << text;
    }
    const std::vector<std::pair<const char*, const char*>> found = {
        {"smith", "Smith"},         {"vandyke", "VanDyke"},         {"van dyke", "Van Dyke"},
        {"m\x81ller", "M\x81ller"}, {"SPRINGFIELD", "Springfield"},
    };
    for (const auto& [typed, stored] : found) {
        EXPECT_EQ(storedNameRef(db.databaseDir, typed), db.image.nameRefs.at(stored)) << typed;
    }
    // Near misses: a letter short, a letter too many, a leading blank, a doubled blank, and the
    // capital Ü, which stays different from ü because only a to z change case. The byte FF must
    // compare as 255, above every letter, and not as a negative value.
    for (const char* typed : {"SMIT", "SMITHS", " SMITH", "VAN  DYKE", "M\x9AlLER", "A", "\xFF"}) {
        EXPECT_EQ(storedNameRef(db.databaseDir, typed), 0) << typed;
    }
}

TEST(NameLookup, NotFoundIsReportedUntilAKeyIsPressed) {
    const TestDatabase db(searchPeople());
    RecordingConsole console;
    setColours(console, {7, 1});
    clearScreen(console);
    // The colours differ from those of the cleared screen, so the cells show how far the message
    // and its clearing reach: columns 1 to 60, with 61 untouched.
    setColours(console, {15, 2});
    console.addKeys({'x'});
    EXPECT_EQ(findNameRef(console, db.databaseDir, "Smythe"), 0);
    ASSERT_EQ(console.waits.size(), 1U);
    EXPECT_EQ(rowText(console.waits[0], 23), "Name not found in NAME2.DAT.  Hit <Enter>");
    EXPECT_EQ(cellAt(console.waits[0], 23, 1), (ScreenCell{'N', 15, 2}));
    EXPECT_EQ(rowText(console.screen, 23), "");
    EXPECT_EQ(cellAt(console.screen, 23, 60), (ScreenCell{' ', 15, 2}));
    EXPECT_EQ(cellAt(console.screen, 23, 61), (ScreenCell{' ', 7, 1}));

    EXPECT_EQ(findNameRef(console, db.databaseDir, "Jones"), db.image.nameRefs.at("Jones"));
    EXPECT_EQ(console.waits.size(), 1U);  // found: no message, no key
}

// Damaged stores: links that lead back to a node already visited end the walk as not found;
// a link that reads as a negative number (or 32767) is no record number.
TEST(NameLookup, DamagedLinksEndTheWalk) {
    const DatabaseImage image = buildDatabaseImage(searchPeople());
    // The left link is at the start of a node's record and the right link 19 bytes in. Node 1
    // starts one record length into the file.
    const auto linkOffset = [](NameRef node, bool right) {
        return static_cast<size_t>(node) * nameNodeLength + (right ? 19 : 0);
    };
    const auto nodeLinks = [&](const DatabaseImage& store, NameRef node) {
        const auto begin = store.names.begin() + static_cast<std::ptrdiff_t>(node * nameNodeLength);
        std::array<uint8_t, nameNodeLength> bytes{};
        std::copy_n(begin, nameNodeLength, bytes.begin());
        return decodeNameNode(bytes);
    };

    // The root leads back to itself on both sides, so the second visit comes at the very next
    // step.
    DatabaseImage selfLoop = image;
    storeWord(selfLoop.names, linkOffset(1, false), 1);
    storeWord(selfLoop.names, linkOffset(1, true), 1);
    DatabaseImage longLoop = image;
    // Here the loop takes two steps, from the root to a child and back. Both children must exist,
    // as a link of 0 would put the words into the record before node 1.
    for (NameRef child : {nodeLinks(image, 1).leftLink, nodeLinks(image, 1).rightLink}) {
        storeWord(longLoop.names, linkOffset(child, false), 1);
        storeWord(longLoop.names, linkOffset(child, true), 1);
    }
    for (const DatabaseImage* looping : {&selfLoop, &longLoop}) {
        const TestDatabase db(*looping);
        RecordingConsole console;
        for (const char* text : {"AAAA", "ZZZZ"}) {
            console.addKeys({keyEnter});
            EXPECT_EQ(findNameRef(console, db.databaseDir, text), 0) << text;
        }
        // One wait for each text: both lookups ended and reported the name once.
        EXPECT_EQ(rowAtEveryWait(console, 23),
                  std::vector<std::string>(2, "Name not found in NAME2.DAT.  Hit <Enter>"));
    }

    // The two values fail at different points of the walk: -5 skips the table of visited nodes,
    // while 32767 is marked in its last place before the read refuses it.
    for (NameRef badLink : {NameRef{-5}, NameRef{32767}}) {
        DatabaseImage damaged = image;
        storeWord(damaged.names, linkOffset(1, false), badLink);
        storeWord(damaged.names, linkOffset(1, true), badLink);
        const TestDatabase db(damaged);
        EXPECT_EQ(errorCodeOf([&] { storedNameRef(db.databaseDir, "AAAA"); }),
                  ErrorCode::badRecordNumber)
            << badLink;
    }
}

}  // namespace
}  // namespace kinfolio
