#pragma once
// The name store NAME2.DAT: every name and place word, once, in a sorted tree of 21-byte nodes.
//
// Offset Width Field
//   0    2    leftLink    node of a text that sorts before, 0 = none
//   2   17    text        ended by a zero byte; a 17-character text runs on into rightLink
//  19    2    rightLink   node of a text that sorts after, 0 = none
// NameRef r is record r + 1. The root is node 1; record 1 (NameRef 0) is no node. Texts compare
// after a-z become A-Z, byte by byte as unsigned values, a prefix sorting first.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "db/individual_record.h"
#include "db/marriage_record.h"

namespace kinfolio {

constexpr int nameNodeLength = 21;
constexpr int nameTextLength = 17;

// The offsets of the table above, for the decoder, the writer, the dump and the damage tests.
namespace name_node_field {
inline constexpr size_t leftLink = 0;
inline constexpr size_t text = 2;
inline constexpr size_t rightLink = 19;
}  // namespace name_node_field

struct NameNode {
    NameRef leftLink = 0;
    std::array<uint8_t, nameTextLength> text{};
    NameRef rightLink = 0;
    friend bool operator==(const NameNode&, const NameNode&) = default;
};

NameNode decodeNameNode(std::span<const uint8_t, nameNodeLength> bytes);
std::array<uint8_t, nameNodeLength> encodeNameNode(const NameNode& node);

// The order of the tree: negative when a sorts before b, 0 when they are equal after a-z become
// A-Z, positive when a sorts after b.
int compareNameTexts(std::string_view a, std::string_view b);

// The text of a node: byte 3 up to the first zero byte at or after it (searched to byte 21), empty
// when there is none or byte 3 is zero. No trailing blanks are removed here.
std::string nodeText(std::span<const uint8_t, nameNodeLength> node);

// The text of a NameRef, trailing blanks removed. A record number of 0 or less raises error 63.
std::string nameText(const Database& database, NameRef ref);

// The same text without a copy. For a database held in memory the view is of the texts kept with
// its bytes: it stays good for as long as any copy of the Database holds them, whatever is read
// meanwhile, on any thread. For a database on disk the text is read into `read`, and the view is
// good while that string is left as it is.
std::string_view nameTextView(const Database& database, NameRef ref, std::string& read);

// "Given1 Given2 Given3 SURNAME Title"; a missing first given name gives 16 underscores.
std::string fullName(const Database& database, const IndividualRecord& record);

// "level1, level2, level3, level4", a missing level as 12 underscores.
std::string eventPlaceText(const Database& database, const IndividualRecord& record, Event event);
std::string marriagePlaceText(const Database& database, const MarriageRecord& record);

// fullName and a place's text at the end of text, for a caller that builds many into its texts.
void appendFullName(std::string& text, const Database& database, const IndividualRecord& record);
void appendPlaceText(std::string& text, const Database& database, const PlaceRefs& place);

}  // namespace kinfolio
