/*
 * Turns the raw bytes of file headers and deleted records into level 1 tag lines of hex, and turns
 * such lines back into bytes. On the way out, a record that equals the one the import makes by
 * itself gives no line. On the way in, restoreKeptRecord takes one tag and value at a time and
 * fills the caller's KeptRecords. Both directions share the tags and the record lengths, so a
 * change to the form of a line has to be made on both sides.
 */
#include "import/kept_records.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "db/individual_record.h"
#include "db/marriage_record.h"
#include "db/name_store.h"
#include "import/raw_tags.h"

namespace kinfolio {

namespace {

constexpr auto individualLength = static_cast<size_t>(individualRecordLength);

// Record number + 1 of a file of the database, when the file holds it whole; else empty.
struct WholeRecord {
    // The view points into these bytes, so a WholeRecord has to outlive it; the callers keep it in
    // a named local for that reason.
    std::vector<uint8_t> bytes;
    std::string_view view() const {
        return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
    }
};

// Here number counts from 0 and file.record from 1: number 0 is the header, and the record of RIN
// 7 is number 7, which needs a file of at least 8 * length bytes.
WholeRecord recordOf(const DatabaseFileReader& file, size_t number, size_t length) {
    const int64_t size = file.byteSize();
    // The sign is tested first, since a negative size cast to size_t would become huge and let any
    // record through.
    if (size < 0 || (number + 1) * length > static_cast<size_t>(size)) {
        return {};
    }
    return {file.record(static_cast<int32_t>(number) + 1)};
}

std::string hexOf(std::string_view bytes) {
    return hexText(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// The header line, when the header is not the writer's own for the count it gives.
std::string headerLine(std::string_view tag, std::string_view header,
                       const std::vector<uint8_t>& own) {
    // std::equal with both ends compares the lengths too, so an empty own, from a header without a
    // usable count, matches nothing and the header is written out.
    if (header.empty() ||
        std::equal(header.begin(), header.end(), own.begin(), own.end(),
                   [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; })) {
        return "";
    }
    return "1 " + std::string(tag) + " " + hexOf(header) + "\n";
}

// A deleted record as the import makes it when nothing is kept: zero bytes and the sex D.
std::vector<uint8_t> plainDeletedRecord() {
    IndividualRecord record;
    record.sex = 'D';
    const auto bytes = encodeIndividual(record);
    return {bytes.begin(), bytes.end()};
}

std::optional<int32_t> rinOf(std::string_view digits) {
    // Five digits at most keep std::stoi from overflowing, and the digit test keeps it from
    // throwing. 32768 gets past both and is refused by the range below; 00012 gives 12.
    if (digits.empty() || digits.size() > 5 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    const int32_t rin = std::stoi(std::string(digits));
    return rin >= 1 && rin <= 32767 ? std::optional<int32_t>(rin) : std::nullopt;
}

// The result is true even for a bad value, because the tag was recognised; the failure shows in
// error alone, and the header stays as it was.
bool restoreHeader(std::vector<uint8_t>& header, size_t length, std::string_view tag,
                   std::string_view value, std::string& error) {
    if (const auto bytes = hexBytes(value, length)) {
        header = *bytes;
    } else {
        error = std::string(tag) + " holds " + std::to_string(length) + " bytes in hex, not \"" +
                std::string(value) + "\"; it is passed over";
    }
    return true;
}

}  // namespace

std::string keptHeaderLines(const Database& database) {
    const WholeRecord individualHeader = recordOf(
        database.open(DatabaseFile::individuals, individualRecordLength), 0, individualLength);
    const WholeRecord marriageHeader =
        recordOf(database.open(DatabaseFile::marriages, marriageRecordLength), 0,
                 static_cast<size_t>(marriageRecordLength));
    const WholeRecord nameHeader = recordOf(database.open(DatabaseFile::names, nameNodeLength), 0,
                                            static_cast<size_t>(nameNodeLength));
    const std::string_view individuals = individualHeader.view();
    const std::string_view marriages = marriageHeader.view();
    // The writer's own header for the count a header gives (none when it gives none).
    const auto own = [](std::string_view header, int length) {
        const std::optional<int32_t> count = headerCountIn(header);
        // A negative count would turn into a huge size_t in the cast, so it is treated like no
        // count at all.
        return count && *count >= 0 ? headerRecord(static_cast<size_t>(*count), length)
                                    : std::vector<uint8_t>();
    };
    std::string lines;
    if (!individuals.empty()) {
        lines +=
            headerLine(individualHeaderTag, individuals, own(individuals, individualRecordLength));
    }
    if (!marriages.empty()) {
        lines += headerLine(marriageHeaderTag, marriages, own(marriages, marriageRecordLength));
    }
    // The name header is compared with a record of zeros, as it has no count to rebuild it from;
    // headerLine itself passes over an empty one.
    lines += headerLine(nameHeaderTag, nameHeader.view(),
                        std::vector<uint8_t>(static_cast<size_t>(nameNodeLength), 0));
    return lines;
}

std::string keptDeletedLines(const Database& database, int32_t first, int32_t last) {
    static const std::vector<uint8_t> plain = plainDeletedRecord();
    std::string lines;
    // Number 0 is the header, which must not be read as an individual.
    if (first < 1) {
        first = 1;
    }
    if (first > last) {
        return lines;
    }
    const DatabaseFileReader individuals =
        database.open(DatabaseFile::individuals, individualRecordLength);
    for (int32_t rin = first; rin <= last; ++rin) {
        const WholeRecord whole = recordOf(individuals, static_cast<size_t>(rin), individualLength);
        const std::string_view record = whole.view();
        if (record.empty()) {
            // Records lie one after another, so after the first one that is not whole there are no
            // more; last may therefore lie beyond the end of the file.
            break;
        }
        if (record[individual_field::sex] != 'D' ||
            std::equal(record.begin(), record.end(), plain.begin(), plain.end(),
                       [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; })) {
            continue;
        }
        lines += "1 " + std::string(deletedRecordTag) + " " + std::to_string(rin) + " " +
                 hexOf(record) + "\n";
    }
    return lines;
}

// False means the tag is none of these four, with kept and error untouched. True means the line
// was dealt with, even when error says that its value was passed over.
bool restoreKeptRecord(KeptRecords& kept, std::string_view tag, std::string_view value,
                       std::string& error) {
    if (tag == individualHeaderTag) {
        return restoreHeader(kept.individualHeader, individualLength, tag, value, error);
    }
    if (tag == marriageHeaderTag) {
        return restoreHeader(kept.marriageHeader, static_cast<size_t>(marriageRecordLength), tag,
                             value, error);
    }
    if (tag == nameHeaderTag) {
        return restoreHeader(kept.nameHeader, static_cast<size_t>(nameNodeLength), tag, value,
                             error);
    }
    if (tag != deletedRecordTag) {
        return false;
    }
    // Without a blank, find gives npos, which is cut to the size: the whole value is then read as
    // the RIN and the hex is empty. With "12 00ff" blank is 2, the RIN is "12" and the hex starts
    // at 3. The second std::min keeps substr from throwing when nothing follows.
    const size_t blank = std::min(value.find(' '), value.size());
    const std::optional<int32_t> rin = rinOf(value.substr(0, blank));
    const std::optional<std::vector<uint8_t>> bytes =
        hexBytes(value.substr(std::min(blank + 1, value.size())), individualLength);
    if (!rin || !bytes || (*bytes)[individual_field::sex] != 'D') {
        error = std::string(tag) + " holds a RIN and the " + std::to_string(individualLength) +
                " bytes of a deleted record in hex, not \"" + std::string(value) +
                "\"; it is passed over";
        return true;
    }
    // The references into the old name store and notes lead nowhere in the rebuilt database.
    IndividualRecord record = decodeIndividual(
        std::span<const uint8_t, individualRecordLength>(bytes->data(), individualLength));
    record.surname = record.given1 = record.given2 = record.given3 = record.title = 0;
    record.birthPlace = record.christeningPlace = record.deathPlace = record.burialPlace = {};
    record.notesRef = 0;
    const auto stored = encodeIndividual(record);
    // A later line for the same RIN replaces the earlier one.
    kept.deletedIndividuals[*rin] = std::vector<uint8_t>(stored.begin(), stored.end());
    return true;
}

}  // namespace kinfolio
