/*
 * Converts between the 28 bytes of a marriage and MarriageRecord, and reads one marriage from the
 * database. decodeMarriage and encodeMarriage mirror each other field by field through the
 * marriage_field offsets, so a change to one needs the same change in the other. readMarriage
 * turns the marriage number into a record number, fetches the bytes and hands them to the decoder.
 */
#include "db/marriage_record.h"

#include <algorithm>

#include "db/record_coding.h"
#include "platform/record_file.h"

namespace kinfolio {

MarriageRecord decodeMarriage(std::span<const uint8_t, marriageRecordLength> bytes) {
    MarriageRecord record;
    record.husband = decodeWord(bytes, marriage_field::husband);
    record.wife = decodeWord(bytes, marriage_field::wife);
    record.firstChild = decodeWord(bytes, marriage_field::firstChild);
    std::copy_n(bytes.begin() + marriage_field::marriageDate, 4, record.marriageDate.begin());
    // The levels are consecutive words, so levels 1 to 4 are read at offsets 10, 12, 14 and 16.
    for (size_t level = 0; level < record.marriagePlace.size(); ++level) {
        record.marriagePlace[level] = decodeWord(bytes, marriage_field::marriagePlace + 2 * level);
    }
    // Three bytes here put the words that follow at the odd offsets 21, 23 and 25, so they are
    // assembled from bytes by offset rather than laid over a struct.
    std::copy_n(bytes.begin() + marriage_field::auxBytes, 3, record.auxBytes.begin());
    record.auxWord = decodeWord(bytes, marriage_field::auxWord);
    record.husbandNextMarriage = decodeWord(bytes, marriage_field::husbandNextMarriage);
    record.wifeNextMarriage = decodeWord(bytes, marriage_field::wifeNextMarriage);
    record.auxChar = bytes[marriage_field::auxChar];
    return record;
}

std::array<uint8_t, marriageRecordLength> encodeMarriage(const MarriageRecord& record) {
    // The fields written below cover all 28 bytes, including the aux ones, so decoding and
    // encoding a record gives back the same bytes.
    std::array<uint8_t, marriageRecordLength> bytes{};
    encodeWord(bytes, marriage_field::husband, record.husband);
    encodeWord(bytes, marriage_field::wife, record.wife);
    encodeWord(bytes, marriage_field::firstChild, record.firstChild);
    std::copy(record.marriageDate.begin(), record.marriageDate.end(),
              bytes.begin() + marriage_field::marriageDate);
    for (size_t level = 0; level < record.marriagePlace.size(); ++level) {
        encodeWord(bytes, marriage_field::marriagePlace + 2 * level, record.marriagePlace[level]);
    }
    std::copy(record.auxBytes.begin(), record.auxBytes.end(),
              bytes.begin() + marriage_field::auxBytes);
    encodeWord(bytes, marriage_field::auxWord, record.auxWord);
    encodeWord(bytes, marriage_field::husbandNextMarriage, record.husbandNextMarriage);
    encodeWord(bytes, marriage_field::wifeNextMarriage, record.wifeNextMarriage);
    bytes[marriage_field::auxChar] = record.auxChar;
    return bytes;
}

MarriageRecord readMarriage(const Database& database, MarriageRecNo marriage) {
    std::array<uint8_t, marriageRecordLength> bytes{};
    // wordRecordNumber adds 1 in 16 bits: 32766 gives record 32767, but 32767 wraps to -32768 and
    // is refused.
    database.readRecordInto(DatabaseFile::marriages, wordRecordNumber(marriage), bytes);
    return decodeMarriage(bytes);
}

}  // namespace kinfolio
