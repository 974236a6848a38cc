#pragma once
// The database writer: builds the four database files from families held in memory.
//
// It writes the header counts, the individuals and marriages with the husband's and the wife's
// marriage chains, the child chains, the name store as a balanced sorted tree (each text once,
// root node 1, record 1 no node), note chains of 256-byte blocks and packed dates. Tests and the
// sample importer build every database through it. It is never used on a user's database.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/individual_record.h"
#include "db/marriage_record.h"
#include "db/packed_date.h"

namespace kinfolio {

struct PersonEvent {
    PackedDate date{};
    std::array<std::string, 4> place;  // code page 437 texts; empty = level not set
};

// Bytes of a record the program does not read, carried as they are: three bytes and a word.
struct UnreadGroup {
    std::array<uint8_t, 3> bytes{};
    int16_t word = 0;
    friend bool operator==(const UnreadGroup&, const UnreadGroup&) = default;
};

// Name and place texts longer than 18 bytes are cut to 17 (the width of a name node's text); an
// 18-byte text keeps its last byte in the node's right link where it can (name_tree.h).
struct PersonEntry {
    std::string surname, given1, given2, given3, title;  // code page 437 texts; empty = none
    char sex = 'M';
    PersonEvent birth, christening, death, burial;
    std::string idText;  // at most 10 bytes
    std::string notes;   // raw note text bytes: byte 1 ends a line; split into 254-byte blocks
    std::array<UnreadGroup, 3> unread{};  // the three unread groups (offsets 59, 64 and 69)
    // The person's marriages (numbers from 1) in the order of its chain; families that name the
    // person and are not in the list follow in their own order. Empty: the families' order.
    std::vector<int32_t> marriages;
};

struct FamilyEntry {
    int32_t husband = 0;  // RINs; 0 = none
    int32_t wife = 0;
    std::vector<int32_t> children;  // in sibling-chain order
    PackedDate date{};
    std::array<std::string, 4> place;
    UnreadGroup unread{};    // offsets 18 to 22
    uint8_t unreadChar = 0;  // offset 27
};

// Records written as they are, over what the writer makes: record 1 (the header) of INDIV2.DAT,
// MARR2.DAT and NAME2.DAT, and the records of deleted individuals (people whose sex is D) by RIN.
// A header whose count text does not give the number of records gets that count written again.
// Empty: the writer's own.
struct KeptRecords {
    std::vector<uint8_t> individualHeader;                       // 92 bytes
    std::vector<uint8_t> marriageHeader;                         // 28 bytes
    std::vector<uint8_t> nameHeader;                             // 21 bytes
    std::map<int32_t, std::vector<uint8_t>> deletedIndividuals;  // 92 bytes each
};

// people[0] is RIN 1, families[0] is marriage 1. A person's marriages are chained in the order
// of the person's marriages list, then of the families that name them. A family naming a RIN that
// does not exist, or a child that stands in more than one family, raises error 5; more people,
// families, names or note blocks than 16-bit numbers can address raise error 6.
struct FamilyDatabase {
    std::vector<PersonEntry> people;
    std::vector<FamilyEntry> families;
    KeptRecords kept;
};

// The bytes of the four files, open to patching by tests that build damaged databases.
struct DatabaseImage {
    std::vector<uint8_t> individuals;                      // INDIV2.DAT
    std::vector<uint8_t> marriages;                        // MARR2.DAT
    std::vector<uint8_t> names;                            // NAME2.DAT
    std::vector<uint8_t> notes;                            // NOTES2.DAT
    std::map<std::string, NameRef, std::less<>> nameRefs;  // the node of each stored spelling
};

DatabaseImage buildDatabaseImage(const FamilyDatabase& database);

// The name and place texts of the database in the order the name store is given them, empty ones
// too: where two differ only in case, the store keeps the first. Each is given to visit in turn,
// as a const std::string&: the people's first, each in the order of its record's fields (surname,
// the three given names, title, then the four levels of each event's place), then the places of
// the families.
template <typename Visit>
void forEachNameStoreText(const FamilyDatabase& database, Visit&& visit);

// The texts of one person, or of one family, in that order.
template <typename Visit>
void forEachNameStoreText(const PersonEntry& person, Visit&& visit) {
    for (const std::string* text :
         {&person.surname, &person.given1, &person.given2, &person.given3, &person.title}) {
        visit(*text);
    }
    for (const PersonEvent* event :
         {&person.birth, &person.christening, &person.death, &person.burial}) {
        for (const std::string& level : event->place) {
            visit(level);
        }
    }
}

template <typename Visit>
void forEachNameStoreText(const FamilyEntry& family, Visit&& visit) {
    for (const std::string& level : family.place) {
        visit(level);
    }
}

template <typename Visit>
void forEachNameStoreText(const FamilyDatabase& database, Visit&& visit) {
    for (const PersonEntry& person : database.people) {
        forEachNameStoreText(person, visit);
    }
    for (const FamilyEntry& family : database.families) {
        forEachNameStoreText(family, visit);
    }
}

// Record 1 of INDIV2.DAT or MARR2.DAT as the writer makes it: a blank, the count right-aligned in
// ten characters, zero bytes.
std::vector<uint8_t> headerRecord(size_t count, int recordLength);

// The count the text of a header gives (see db/database_counts.h); nothing when it does not fit
// in 32 bits.
std::optional<int32_t> headerCountIn(std::string_view header);

// Writes INDIV2.DAT, MARR2.DAT, NAME2.DAT and NOTES2.DAT into a directory of this system. A file
// that cannot be written raises error 75 (61 when the disk is full).
void writeDatabaseFiles(const std::string& directory, const DatabaseImage& image);

// Stores a 16-bit little-endian word (for tests that patch an image); the bytes grow with zeros
// when the offset lies past their end.
void storeWord(std::vector<uint8_t>& bytes, size_t offset, int16_t value);

// Record-level access to an image, for tests that damage a database on purpose. A record past the
// end of a file reads as zero bytes; storing it there makes the file grow with zeros.
IndividualRecord imageIndividual(const DatabaseImage& image, int32_t rin);
MarriageRecord imageMarriage(const DatabaseImage& image, int32_t marriage);
void storeIndividual(DatabaseImage& image, int32_t rin, const IndividualRecord& record);
void storeMarriage(DatabaseImage& image, int32_t marriage, const MarriageRecord& record);

}  // namespace kinfolio
