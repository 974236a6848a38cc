#pragma once
// MarriageRecord: one 28-byte record of MARR2.DAT. Record n + 1 holds marriage n; record 1 holds
// the file's header.
//
// Offset Width Field
//   0    2    husband              RIN, 0 = none
//   2    2    wife                 RIN, 0 = none
//   4    2    firstChild           RIN; further children follow each child's nextSibling
//   6    4    marriageDate         PackedDate
//  10    8    marriagePlace        4 x NameRef, level 1 first
//  18    3    auxBytes             carried, not read
//  21    2    auxWord
//  23    2    husbandNextMarriage  the husband's next marriage, 0 = none
//  25    2    wifeNextMarriage     the wife's next marriage, 0 = none
//  27    1    auxChar
// Words are 16-bit little-endian and signed.

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "db/individual_record.h"
#include "db/packed_date.h"

namespace kinfolio {

using MarriageRecNo = int16_t;

constexpr int marriageRecordLength = 28;

// The offsets of the table above, for the decoder, the writer, the dump and the damage tests.
namespace marriage_field {
inline constexpr size_t husband = 0;
inline constexpr size_t wife = 2;
inline constexpr size_t firstChild = 4;
inline constexpr size_t marriageDate = 6;
inline constexpr size_t marriagePlace = 10;
inline constexpr size_t auxBytes = 18;
inline constexpr size_t auxWord = 21;
inline constexpr size_t husbandNextMarriage = 23;
inline constexpr size_t wifeNextMarriage = 25;
inline constexpr size_t auxChar = 27;
}  // namespace marriage_field

struct MarriageRecord {
    int16_t husband = 0;
    int16_t wife = 0;
    int16_t firstChild = 0;
    PackedDate marriageDate{};
    PlaceRefs marriagePlace{};
    std::array<uint8_t, 3> auxBytes{};
    int16_t auxWord = 0;
    MarriageRecNo husbandNextMarriage = 0;
    MarriageRecNo wifeNextMarriage = 0;
    uint8_t auxChar = 0;
    friend bool operator==(const MarriageRecord&, const MarriageRecord&) = default;
};

MarriageRecord decodeMarriage(std::span<const uint8_t, marriageRecordLength> bytes);
std::array<uint8_t, marriageRecordLength> encodeMarriage(const MarriageRecord& record);

// Reads record marriage + 1 (the addition in 16-bit signed arithmetic) of MARR2.DAT. A record
// number of 0 or less raises error 63.
MarriageRecord readMarriage(const Database& database, MarriageRecNo marriage);

}  // namespace kinfolio
