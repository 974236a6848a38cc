/*
 * Turns the database bytes that no GEDCOM record stands for into level 1 tag lines in hex, and
 * leaves out those an import would make again by itself. Both public functions read whole records
 * through recordOf, compare them byte for byte with what the writer or the import would produce,
 * and emit a line just for a difference. A record the file does not hold whole yields no line, so
 * a short or empty file gives less text, not an error.
 */
#include "export/kept_records.h"

#include <algorithm>
#include <vector>

#include "db/individual_record.h"
#include "db/marriage_record.h"
#include "db/name_store.h"
#include "gedcom/raw_tags.h"
#include "import/database_writer.h"

namespace kinfolio {

namespace {

constexpr auto individualLength = static_cast<size_t>(individualRecordLength);

// Record number + 1 of a file of the database, when the file holds it whole; else empty.
struct WholeRecord {
    std::vector<uint8_t> bytes;
    // The view borrows from bytes, so the WholeRecord must be a named object that outlives it.
    std::string_view view() const {
        return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
    }
};

WholeRecord recordOf(const DatabaseFileReader& file, size_t number, size_t length) {
    const int64_t size = file.byteSize();
    // The number counts from 0, with the header at 0 and RIN n at n: RIN 3 needs 4 * 92 = 368
    // bytes. A negative size is ruled out first, since the cast would make it huge.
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
    // An empty own differs from any header that was read, so a header without a usable count is
    // kept. The cast matters where char is signed: 0xA5 would compare as -91 against 165.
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
        // A negative count must not reach the cast to size_t.
        const std::optional<int32_t> count = headerCountIn(header);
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
    // The name header is measured against zeros alone, with no count involved.
    lines += headerLine(nameHeaderTag, nameHeader.view(),
                        std::vector<uint8_t>(static_cast<size_t>(nameNodeLength), 0));
    return lines;
}

std::string keptDeletedLines(const Database& database, int32_t first, int32_t last) {
    static const std::vector<uint8_t> plain = plainDeletedRecord();
    std::string lines;
    // Number 0 is the header record, which must not be taken for an individual.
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
        // Later RINs lie further on in the file, so none of them can be whole either.
        if (record.empty()) {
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

}  // namespace kinfolio
