#pragma once
// The underscore tags by which an exported family file keeps the bytes of a record that no
// GEDCOM form carries, in hex, two capitals a byte, in file order. The export writes them and
// the import puts the bytes back. The text tags (exact_texts.h) hold one token a text: its bytes
// in hex, "-" for none, "=" for a reference whose text is empty.
//
//   INDI  _AUX1 _AUX2 _AUX3   the three unread groups: 3 bytes and a little-endian word each
//         _SEX                a sex byte other than M, F and U
//         _BIRTDATE _CHRDATE _DEATDATE _BURIDATE   a packed date (4 bytes) the DATE does not carry
//         _NAMETEXTS          the surname, three given names and title, when NAME loses any
//         _BIRTPLAC _CHRPLAC _DEATPLAC _BURIPLAC   the four levels, when PLAC loses any
//         _IDBYTES            the 10 bytes of the ID, when REFN loses any
//         _NOTEBYTES          a piece of the note text, its lines parted by byte 1, when NOTE
//                             loses any (repeated, in order)
//         _INDIVIDUALS        on the last individual: the count of RINs, when deleted ones follow
//         _INDIVHEAD _MARRHEAD _NAMEHEAD   on the last individual: record 1 of INDIV2.DAT,
//                             MARR2.DAT and NAME2.DAT, when it holds more than the writer's own
//         _DELETED            RIN and bytes of a deleted individual after this one (kept_records.h)
//   FAM   _AUX                the unread 3 bytes and word
//         _AUXC               the unread last byte
//         _MARRDATE           a packed marriage date the DATE does not carry
//         _MARRPLAC           the four levels of the marriage place, when PLAC loses any
//         _MARRIAGES          on the last marriage: the count of marriages, when blank ones follow

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kinfolio {

constexpr std::array<std::string_view, 3> unreadGroupTags = {"_AUX1", "_AUX2", "_AUX3"};
constexpr std::string_view unreadSexTag = "_SEX";
// By eventIndex: birth, christening, death, burial.
constexpr std::array<std::string_view, 4> rawEventDateTags = {"_BIRTDATE", "_CHRDATE", "_DEATDATE",
                                                              "_BURIDATE"};
constexpr std::string_view marriageUnreadTag = "_AUX";
constexpr std::string_view marriageUnreadCharTag = "_AUXC";
constexpr std::string_view rawMarriageDateTag = "_MARRDATE";
constexpr std::string_view nameTextsTag = "_NAMETEXTS";
constexpr std::array<std::string_view, 4> rawEventPlaceTags = {"_BIRTPLAC", "_CHRPLAC", "_DEATPLAC",
                                                               "_BURIPLAC"};
constexpr std::string_view rawMarriagePlaceTag = "_MARRPLAC";
constexpr std::string_view idBytesTag = "_IDBYTES";
constexpr std::string_view noteBytesTag = "_NOTEBYTES";
constexpr std::string_view individualHeaderTag = "_INDIVHEAD";
constexpr std::string_view marriageHeaderTag = "_MARRHEAD";
constexpr std::string_view nameHeaderTag = "_NAMEHEAD";
constexpr std::string_view deletedRecordTag = "_DELETED";
constexpr std::string_view individualCountTag = "_INDIVIDUALS";
constexpr std::string_view marriageCountTag = "_MARRIAGES";

// Every tag above, for the HEAD.SCHMA of a GEDCOM 7.0 file, which declares each as the URI of
// extensionTagBase and the tag.
constexpr std::string_view extensionTagBase = "https://kinfolio.example/gedcom/";
constexpr std::array<std::string_view, 25> allRawTags = {
    unreadGroupTags[0],    unreadGroupTags[1],   unreadGroupTags[2],
    unreadSexTag,          rawEventDateTags[0],  rawEventDateTags[1],
    rawEventDateTags[2],   rawEventDateTags[3],  nameTextsTag,
    rawEventPlaceTags[0],  rawEventPlaceTags[1], rawEventPlaceTags[2],
    rawEventPlaceTags[3],  idBytesTag,           noteBytesTag,
    individualCountTag,    individualHeaderTag,  marriageHeaderTag,
    nameHeaderTag,         deletedRecordTag,     marriageUnreadTag,
    marriageUnreadCharTag, rawMarriageDateTag,   rawMarriagePlaceTag,
    marriageCountTag};

// The words that begin the NOTE by which a file for other programs keeps the unread groups of an
// INDI or FAM record: the words, then for each group that is not all zero its tag and its hex
// ("... unread: _AUX1 0102030000 _AUX3 0000000100"). Other programs show it as a note of the
// person or family; the import reads it as those tags and not as a note.
constexpr std::string_view unreadBytesNoteWords =
    "Bytes of this record that Kinfolio keeps unread:";

std::string hexText(const uint8_t* bytes, size_t count);

// The place of a tag in allRawTags; allRawTags.size() for any other tag.
size_t rawTagIndex(std::string_view tag);

// The bytes of a hex text of exactly count bytes (either case); nothing for any other text.
std::optional<std::vector<uint8_t>> hexBytes(std::string_view text, size_t count);
// The same into bytes, which the text must fill exactly; false for any other text (bytes are
// then left in no particular state).
bool readHexBytes(std::string_view text, std::span<uint8_t> bytes);

// The length of an unread group in hex: its 3 bytes and its little-endian word.
constexpr size_t unreadGroupLength = 5;

// The texts of a text tag's value, count of them: a blank for "=" (a stored blank reads as the
// empty text), nothing for "-". Nothing at all when the value is not count such tokens.
std::optional<std::vector<std::string>> exactTextTokens(std::string_view value, size_t count);

}  // namespace kinfolio
