#include "db/individual_record.h"

#include <algorithm>

#include "base/program_error.h"
#include "db/record_coding.h"
#include "platform/record_file.h"

namespace kinfolio {

namespace {

using IndividualBytes = std::array<uint8_t, individualRecordLength>;

template <size_t width>
std::array<uint8_t, width> copyBytes(std::span<const uint8_t> bytes, size_t offset) {
    std::array<uint8_t, width> field{};
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), width, field.begin());
    return field;
}

template <size_t width>
void storeBytes(std::span<uint8_t> bytes, size_t offset, const std::array<uint8_t, width>& field) {
    std::copy(field.begin(), field.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

PlaceRefs decodePlace(std::span<const uint8_t> bytes, size_t offset) {
    return {decodeWord(bytes, offset), decodeWord(bytes, offset + 2), decodeWord(bytes, offset + 4),
            decodeWord(bytes, offset + 6)};
}

void encodePlace(std::span<uint8_t> bytes, size_t offset, const PlaceRefs& place) {
    for (size_t level = 0; level < place.size(); ++level) {
        encodeWord(bytes, offset + 2 * level, place[level]);
    }
}

}  // namespace

IndividualRecord decodeIndividual(std::span<const uint8_t, individualRecordLength> bytes) {
    IndividualRecord record;
    record.surname = decodeWord(bytes, 0);
    record.given1 = decodeWord(bytes, 2);
    record.given2 = decodeWord(bytes, 4);
    record.given3 = decodeWord(bytes, 6);
    record.title = decodeWord(bytes, 8);
    record.sex = static_cast<char>(bytes[10]);
    record.birthDate = copyBytes<4>(bytes, 11);
    record.birthPlace = decodePlace(bytes, 15);
    record.christeningDate = copyBytes<4>(bytes, 23);
    record.christeningPlace = decodePlace(bytes, 27);
    record.deathDate = copyBytes<4>(bytes, 35);
    record.deathPlace = decodePlace(bytes, 39);
    record.burialDate = copyBytes<4>(bytes, 47);
    record.burialPlace = decodePlace(bytes, 51);
    record.auxBytes1 = copyBytes<3>(bytes, 59);
    record.auxWord1 = decodeWord(bytes, 62);
    record.auxBytes2 = copyBytes<3>(bytes, 64);
    record.auxWord2 = decodeWord(bytes, 67);
    record.auxBytes3 = copyBytes<3>(bytes, 69);
    record.auxWord3 = decodeWord(bytes, 72);
    record.nextSibling = decodeWord(bytes, 74);
    record.ownMarriage = decodeWord(bytes, 76);
    record.parentsMarriage = decodeWord(bytes, 78);
    record.idText = copyBytes<10>(bytes, 80);
    record.notesRef = decodeWord(bytes, 90);
    return record;
}

IndividualBytes encodeIndividual(const IndividualRecord& record) {
    IndividualBytes bytes{};
    encodeWord(bytes, 0, record.surname);
    encodeWord(bytes, 2, record.given1);
    encodeWord(bytes, 4, record.given2);
    encodeWord(bytes, 6, record.given3);
    encodeWord(bytes, 8, record.title);
    bytes[10] = static_cast<uint8_t>(record.sex);
    storeBytes(bytes, 11, record.birthDate);
    encodePlace(bytes, 15, record.birthPlace);
    storeBytes(bytes, 23, record.christeningDate);
    encodePlace(bytes, 27, record.christeningPlace);
    storeBytes(bytes, 35, record.deathDate);
    encodePlace(bytes, 39, record.deathPlace);
    storeBytes(bytes, 47, record.burialDate);
    encodePlace(bytes, 51, record.burialPlace);
    storeBytes(bytes, 59, record.auxBytes1);
    encodeWord(bytes, 62, record.auxWord1);
    storeBytes(bytes, 64, record.auxBytes2);
    encodeWord(bytes, 67, record.auxWord2);
    storeBytes(bytes, 69, record.auxBytes3);
    encodeWord(bytes, 72, record.auxWord3);
    encodeWord(bytes, 74, record.nextSibling);
    encodeWord(bytes, 76, record.ownMarriage);
    encodeWord(bytes, 78, record.parentsMarriage);
    storeBytes(bytes, 80, record.idText);
    encodeWord(bytes, 90, record.notesRef);
    return bytes;
}

IndividualRecord readIndividual(const Database& database, int32_t rin) {
    const std::vector<uint8_t> bytes = database.readRecord(
        DatabaseFile::individuals, individualRecordLength, rinRecordNumber(rin));
    return decodeIndividual(
        std::span<const uint8_t, individualRecordLength>(bytes.data(), bytes.size()));
}

const PackedDate& eventDate(const IndividualRecord& record, int event) {
    switch (event) {
        case 1:
            return record.birthDate;
        case 2:
            return record.christeningDate;
        case 3:
            return record.deathDate;
        case 4:
            return record.burialDate;
        default:
            raiseError(ErrorCode::invalidArgument);
    }
}

const PlaceRefs& eventPlace(const IndividualRecord& record, int event) {
    switch (event) {
        case 1:
            return record.birthPlace;
        case 2:
            return record.christeningPlace;
        case 3:
            return record.deathPlace;
        case 4:
            return record.burialPlace;
        default:
            raiseError(ErrorCode::invalidArgument);
    }
}

}  // namespace kinfolio
