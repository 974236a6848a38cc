#pragma once
// IndividualRecord: one 92-byte record of INDIV2.DAT. Record RIN + 1 holds individual RIN;
// record 1 holds the file's header.
//
// Offset Width Field
//   0    2    surname            NameRef
//   2    2    given1             NameRef
//   4    2    given2             NameRef
//   6    2    given3             NameRef
//   8    2    title              NameRef, 0 = none
//  10    1    sex                'M', 'F'; 'D' marks a deleted record
//  11    4    birthDate          PackedDate
//  15    8    birthPlace         4 x NameRef, level 1 first
//  23    4    christeningDate
//  27    8    christeningPlace
//  35    4    deathDate
//  39    8    deathPlace
//  47    4    burialDate
//  51    8    burialPlace
//  59    3    auxBytes1          carried, not read
//  62    2    auxWord1
//  64    3    auxBytes2
//  67    2    auxWord2
//  69    3    auxBytes3
//  72    2    auxWord3
//  74    2    nextSibling        RIN of the next child of the same marriage, 0 = last
//  76    2    ownMarriage        first marriage as husband or wife, 0 = none
//  78    2    parentsMarriage    the marriage of which the individual is a child, 0 = none
//  80   10    idText             padded on the right with zero bytes
//  90    2    notesRef           first NOTES2.DAT block, 0 = no notes
// Words are 16-bit little-endian and signed.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "db/database.h"
#include "db/packed_date.h"

namespace kinfolio {

using NameRef = int16_t;
using PlaceRefs = std::array<NameRef, 4>;

constexpr int individualRecordLength = 92;

// The offsets of the table above, for the decoder, the writer, the dump and the damage tests.
namespace individual_field {
inline constexpr size_t surname = 0;
inline constexpr size_t given1 = 2;
inline constexpr size_t given2 = 4;
inline constexpr size_t given3 = 6;
inline constexpr size_t title = 8;
inline constexpr size_t sex = 10;
inline constexpr size_t birthDate = 11;
inline constexpr size_t birthPlace = 15;
inline constexpr size_t christeningDate = 23;
inline constexpr size_t christeningPlace = 27;
inline constexpr size_t deathDate = 35;
inline constexpr size_t deathPlace = 39;
inline constexpr size_t burialDate = 47;
inline constexpr size_t burialPlace = 51;
inline constexpr size_t auxBytes1 = 59;
inline constexpr size_t auxWord1 = 62;
inline constexpr size_t auxBytes2 = 64;
inline constexpr size_t auxWord2 = 67;
inline constexpr size_t auxBytes3 = 69;
inline constexpr size_t auxWord3 = 72;
inline constexpr size_t nextSibling = 74;
inline constexpr size_t ownMarriage = 76;
inline constexpr size_t parentsMarriage = 78;
inline constexpr size_t idText = 80;
inline constexpr size_t notesRef = 90;
}  // namespace individual_field

struct IndividualRecord {
    NameRef surname = 0;
    NameRef given1 = 0;
    NameRef given2 = 0;
    NameRef given3 = 0;
    NameRef title = 0;
    char sex = 0;
    PackedDate birthDate{};
    PlaceRefs birthPlace{};
    PackedDate christeningDate{};
    PlaceRefs christeningPlace{};
    PackedDate deathDate{};
    PlaceRefs deathPlace{};
    PackedDate burialDate{};
    PlaceRefs burialPlace{};
    std::array<uint8_t, 3> auxBytes1{};
    int16_t auxWord1 = 0;
    std::array<uint8_t, 3> auxBytes2{};
    int16_t auxWord2 = 0;
    std::array<uint8_t, 3> auxBytes3{};
    int16_t auxWord3 = 0;
    int16_t nextSibling = 0;
    int16_t ownMarriage = 0;
    int16_t parentsMarriage = 0;
    std::array<uint8_t, 10> idText{};
    int16_t notesRef = 0;
    friend bool operator==(const IndividualRecord&, const IndividualRecord&) = default;
};

IndividualRecord decodeIndividual(std::span<const uint8_t, individualRecordLength> bytes);
std::array<uint8_t, individualRecordLength> encodeIndividual(const IndividualRecord& record);

// Record rin + 1 of INDIV2.DAT. A record number of 0 or less raises error 63; a record past the
// end of the file reads as zero bytes.
IndividualRecord readIndividual(const Database& database, int32_t rin);

// The four events of an individual, each a date and a place, in the order the record holds them.
enum class Event { birth, christening, death, burial };

inline constexpr std::array<Event, 4> allEvents = {Event::birth, Event::christening, Event::death,
                                                   Event::burial};

// An event's place in record order, 0 (birth) to 3 (burial): the index of its entry in a table
// kept in that order, such as the GEDCOM tags.
constexpr size_t eventIndex(Event event) {
    return static_cast<size_t>(event);
}

// The ID as the record holds it, without the zero bytes that pad it.
std::string_view idTextOf(const IndividualRecord& record);

const PackedDate& eventDate(const IndividualRecord& record, Event event);
const PlaceRefs& eventPlace(const IndividualRecord& record, Event event);

}  // namespace kinfolio
