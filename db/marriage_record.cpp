#include "db/marriage_record.h"

#include <algorithm>

#include "db/record_coding.h"
#include "platform/record_file.h"

namespace kinfolio {

MarriageRecord decodeMarriage(std::span<const uint8_t, marriageRecordLength> bytes) {
    MarriageRecord record;
    record.husband = decodeWord(bytes, 0);
    record.wife = decodeWord(bytes, 2);
    record.firstChild = decodeWord(bytes, 4);
    std::copy_n(bytes.begin() + 6, 4, record.marriageDate.begin());
    for (size_t level = 0; level < record.marriagePlace.size(); ++level) {
        record.marriagePlace[level] = decodeWord(bytes, 10 + 2 * level);
    }
    std::copy_n(bytes.begin() + 18, 3, record.auxBytes.begin());
    record.auxWord = decodeWord(bytes, 21);
    record.husbandNextMarriage = decodeWord(bytes, 23);
    record.wifeNextMarriage = decodeWord(bytes, 25);
    record.auxChar = bytes[27];
    return record;
}

std::array<uint8_t, marriageRecordLength> encodeMarriage(const MarriageRecord& record) {
    std::array<uint8_t, marriageRecordLength> bytes{};
    encodeWord(bytes, 0, record.husband);
    encodeWord(bytes, 2, record.wife);
    encodeWord(bytes, 4, record.firstChild);
    std::copy(record.marriageDate.begin(), record.marriageDate.end(), bytes.begin() + 6);
    for (size_t level = 0; level < record.marriagePlace.size(); ++level) {
        encodeWord(bytes, 10 + 2 * level, record.marriagePlace[level]);
    }
    std::copy(record.auxBytes.begin(), record.auxBytes.end(), bytes.begin() + 18);
    encodeWord(bytes, 21, record.auxWord);
    encodeWord(bytes, 23, record.husbandNextMarriage);
    encodeWord(bytes, 25, record.wifeNextMarriage);
    bytes[27] = record.auxChar;
    return bytes;
}

MarriageRecord readMarriage(const Database& database, MarriageRecNo marriage) {
    const std::vector<uint8_t> bytes = database.readRecord(
        DatabaseFile::marriages, marriageRecordLength, wordRecordNumber(marriage));
    return decodeMarriage(
        std::span<const uint8_t, marriageRecordLength>(bytes.data(), bytes.size()));
}

}  // namespace kinfolio
