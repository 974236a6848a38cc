/*
 * Turns the 92 raw bytes of a file record into an IndividualRecord and back, and picks the ID or a
 * single event out of the decoded form. A read fills a byte buffer from the database and passes it
 * to decodeIndividual; encodeIndividual goes the other way and leaves the writing to its caller.
 * Both take their positions from individual_field, so a field that is added or moved must change
 * in both. The accessors at the end work on a decoded record alone and return references or views
 * into it, not copies.
 */
#include "db/individual_record.h"

#include <algorithm>

#include "base/program_error.h"
#include "base/text.h"
#include "db/record_coding.h"
#include "platform/record_file.h"

namespace kinfolio {

namespace {

using IndividualBytes = std::array<uint8_t, individualRecordLength>;

// The width is a template argument so that the result is an array of exactly the field's type.
// Nothing checks the range: offset + width must not exceed the size of bytes.
template <size_t width>
std::array<uint8_t, width> copyBytes(std::span<const uint8_t> bytes, size_t offset) {
    std::array<uint8_t, width> field{};
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), width, field.begin());
    return field;
}

// The width follows from the array passed in, so a date writes 4 bytes and the ID 10. As in
// copyBytes, the caller must keep offset + width within bytes.
template <size_t width>
void storeBytes(std::span<uint8_t> bytes, size_t offset, const std::array<uint8_t, width>& field) {
    std::copy(field.begin(), field.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

PlaceRefs decodePlace(std::span<const uint8_t> bytes, size_t offset) {
    return {decodeWord(bytes, offset), decodeWord(bytes, offset + 2), decodeWord(bytes, offset + 4),
            decodeWord(bytes, offset + 6)};
}

// Level i goes to offset + 2 * i, the layout decodePlace reads. For the birth place at 15, the
// last level takes bytes 21 and 22, just short of the christening date at 23.
void encodePlace(std::span<uint8_t> bytes, size_t offset, const PlaceRefs& place) {
    for (size_t level = 0; level < place.size(); ++level) {
        encodeWord(bytes, offset + 2 * level, place[level]);
    }
}

}  // namespace

// The fields cover bytes 0 to 91 without a gap, so a field left out here would be lost when the
// record is encoded again. Values are taken as they stand, with no check of links or dates.
IndividualRecord decodeIndividual(std::span<const uint8_t, individualRecordLength> bytes) {
    IndividualRecord record;
    record.surname = decodeWord(bytes, individual_field::surname);
    record.given1 = decodeWord(bytes, individual_field::given1);
    record.given2 = decodeWord(bytes, individual_field::given2);
    record.given3 = decodeWord(bytes, individual_field::given3);
    record.title = decodeWord(bytes, individual_field::title);
    // Any byte is accepted, so a deleted record decodes like a living one and the caller has to
    // test for 'D'.
    record.sex = static_cast<char>(bytes[individual_field::sex]);
    record.birthDate = copyBytes<4>(bytes, individual_field::birthDate);
    record.birthPlace = decodePlace(bytes, individual_field::birthPlace);
    record.christeningDate = copyBytes<4>(bytes, individual_field::christeningDate);
    record.christeningPlace = decodePlace(bytes, individual_field::christeningPlace);
    record.deathDate = copyBytes<4>(bytes, individual_field::deathDate);
    record.deathPlace = decodePlace(bytes, individual_field::deathPlace);
    record.burialDate = copyBytes<4>(bytes, individual_field::burialDate);
    record.burialPlace = decodePlace(bytes, individual_field::burialPlace);
    record.auxBytes1 = copyBytes<3>(bytes, individual_field::auxBytes1);
    record.auxWord1 = decodeWord(bytes, individual_field::auxWord1);
    record.auxBytes2 = copyBytes<3>(bytes, individual_field::auxBytes2);
    record.auxWord2 = decodeWord(bytes, individual_field::auxWord2);
    record.auxBytes3 = copyBytes<3>(bytes, individual_field::auxBytes3);
    record.auxWord3 = decodeWord(bytes, individual_field::auxWord3);
    record.nextSibling = decodeWord(bytes, individual_field::nextSibling);
    record.ownMarriage = decodeWord(bytes, individual_field::ownMarriage);
    record.parentsMarriage = decodeWord(bytes, individual_field::parentsMarriage);
    // All ten bytes are kept, padding included, so that encoding gives them back unchanged;
    // idTextOf removes the padding for display.
    record.idText = copyBytes<10>(bytes, individual_field::idText);
    record.notesRef = decodeWord(bytes, individual_field::notesRef);
    return record;
}

IndividualBytes encodeIndividual(const IndividualRecord& record) {
    IndividualBytes bytes{};
    encodeWord(bytes, individual_field::surname, record.surname);
    encodeWord(bytes, individual_field::given1, record.given1);
    encodeWord(bytes, individual_field::given2, record.given2);
    encodeWord(bytes, individual_field::given3, record.given3);
    encodeWord(bytes, individual_field::title, record.title);
    bytes[individual_field::sex] = static_cast<uint8_t>(record.sex);
    storeBytes(bytes, individual_field::birthDate, record.birthDate);
    encodePlace(bytes, individual_field::birthPlace, record.birthPlace);
    storeBytes(bytes, individual_field::christeningDate, record.christeningDate);
    encodePlace(bytes, individual_field::christeningPlace, record.christeningPlace);
    storeBytes(bytes, individual_field::deathDate, record.deathDate);
    encodePlace(bytes, individual_field::deathPlace, record.deathPlace);
    storeBytes(bytes, individual_field::burialDate, record.burialDate);
    encodePlace(bytes, individual_field::burialPlace, record.burialPlace);
    storeBytes(bytes, individual_field::auxBytes1, record.auxBytes1);
    encodeWord(bytes, individual_field::auxWord1, record.auxWord1);
    storeBytes(bytes, individual_field::auxBytes2, record.auxBytes2);
    encodeWord(bytes, individual_field::auxWord2, record.auxWord2);
    storeBytes(bytes, individual_field::auxBytes3, record.auxBytes3);
    encodeWord(bytes, individual_field::auxWord3, record.auxWord3);
    encodeWord(bytes, individual_field::nextSibling, record.nextSibling);
    encodeWord(bytes, individual_field::ownMarriage, record.ownMarriage);
    encodeWord(bytes, individual_field::parentsMarriage, record.parentsMarriage);
    storeBytes(bytes, individual_field::idText, record.idText);
    encodeWord(bytes, individual_field::notesRef, record.notesRef);
    return bytes;
}

// RIN 1 is record 2, since the header takes record 1. A RIN past the end of the file gives a
// record with every field zero rather than an error.
IndividualRecord readIndividual(const Database& database, int32_t rin) {
    IndividualBytes bytes{};
    database.readRecordInto(DatabaseFile::individuals, rinRecordNumber(rin), bytes);
    return decodeIndividual(bytes);
}

// The view points into record.idText, so the record must outlive it; a temporary record would
// leave it dangling. The length is passed because a ten-character ID has no zero byte to end it.
// "A12" and seven zero bytes give a view of 3 characters.
std::string_view idTextOf(const IndividualRecord& record) {
    return withoutTrailingZeroBytes(std::string_view(
        reinterpret_cast<const char*>(record.idText.data()), record.idText.size()));
}

// The reference is to a member of record and is good only while that record lives.
const PackedDate& eventDate(const IndividualRecord& record, Event event) {
    switch (event) {
        case Event::birth:
            return record.birthDate;
        case Event::christening:
            return record.christeningDate;
        case Event::death:
            return record.deathDate;
        case Event::burial:
            return record.burialDate;
    }
    // Reached only by a value outside the four enumerators, such as a cast from a bad number. The
    // switch has no default, which lets a compiler warn when a new Event lacks a case.
    raiseError(ErrorCode::invalidArgument);
}

// Gives all four levels, zero entries included; appendPlaceText turns a zero into underscores. The
// reference lives as long as record.
const PlaceRefs& eventPlace(const IndividualRecord& record, Event event) {
    switch (event) {
        case Event::birth:
            return record.birthPlace;
        case Event::christening:
            return record.christeningPlace;
        case Event::death:
            return record.deathPlace;
        case Event::burial:
            return record.burialPlace;
    }
    raiseError(ErrorCode::invalidArgument);
}

}  // namespace kinfolio
