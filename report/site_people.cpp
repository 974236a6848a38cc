/*
 * Reads the individuals of a database into one table indexed by RIN and turns their raw fields
 * into display texts. readSitePeople goes through the records once, filling in names, dates and
 * the parents' RINs; keptPieces does the work behind both public functions that drop empty fields.
 * Links are resolved through linkedPerson, which gives null for entries without a page, and
 * lifeSpan joins the date texts already prepared.
 */
#include "report/site_people.h"

#include <algorithm>

#include "base/program_error.h"
#include "base/text.h"
#include "db/marriage_record.h"
#include "db/name_store.h"
#include "db/packed_date.h"

namespace kinfolio {

namespace {

bool onlyUnderscores(std::string_view text) {
    // Also true for an empty text, which is how keptPieces drops the gap between two adjoining
    // separators.
    return text.find_first_not_of('_') == std::string_view::npos;
}

// Pieces of text between separators, the empty and underscore-only ones left out, joined again.
std::string keptPieces(std::string_view text, std::string_view separator) {
    std::string kept;
    while (!text.empty()) {
        const size_t end = text.find(separator);
        // When no separator is left, end is npos and substr takes the rest. With a blank as
        // separator, "3 ___ 1850" falls into 3, ___ and 1850 and is joined again as "3 1850".
        std::string_view piece = text.substr(0, end);
        while (!piece.empty() && piece.front() == ' ') {
            piece.remove_prefix(1);
        }
        while (!piece.empty() && piece.back() == ' ') {
            piece.remove_suffix(1);
        }
        if (!onlyUnderscores(piece)) {
            if (!kept.empty()) {
                kept += separator;
            }
            kept += piece;
        }
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + separator.size());
    }
    return kept;
}

std::string dateText(const PackedDate& date) {
    return withoutEmptyWords(formatDate(date));
}

int32_t birthOrderOf(const PackedDate& date) {
    const DateFields fields = unpackDate(date);
    if (fields.year == 0) {
        return 0;
    }
    // Codes outside 1 to 12 count as month 0. Year 1850, code 3 and day 3 give 18500303; the year
    // alone gives 18500000, ahead of the fully dated births of that year.
    const int month = fields.code >= 1 && fields.code <= 12 ? fields.code : 0;
    return fields.year * 10000 + month * 100 + fields.day;
}

}  // namespace

std::string withoutEmptyWords(std::string_view text) {
    return keptPieces(text, " ");
}

std::string withoutEmptyPlaceLevels(std::string_view text) {
    return keptPieces(text, ", ");
}

std::string lifeSpan(const SitePerson& person) {
    std::string text;
    if (!person.birth.empty()) {
        text = "b. " + person.birth;
    }
    if (!person.death.empty()) {
        text += (text.empty() ? "d. " : ", d. ") + person.death;
    }
    return text;
}

const SitePerson* linkedPerson(const SitePeople& people, int32_t rin) {
    // The pointer returned leads into byRin, so it holds only while that vector is not resized.
    if (rin < 1 || rin >= static_cast<int32_t>(people.byRin.size())) {
        return nullptr;
    }
    const SitePerson& person = people.byRin[static_cast<size_t>(rin)];
    return person.present ? &person : nullptr;
}

SitePeople readSitePeople(const Database& database, const DatabaseCounts& counts) {
    SitePeople people{database, counts, {}};
    // The extra entry lets the RIN serve as the index; a negative count is taken as 0 and leaves
    // just entry 0.
    people.byRin.resize(static_cast<size_t>(std::max(counts.individualCount, 0)) + 1);
    const int64_t fileSize =
        database.open(DatabaseFile::individuals, individualRecordLength).byteSize();
    std::string name;
    for (int32_t rin = 1; rin <= counts.individualCount; ++rin) {
        SitePerson& person = people.byRin[static_cast<size_t>(rin)];
        person.record = readIndividual(database, rin);
        const IndividualRecord& record = person.record;
        // A deleted record keeps its slot with present false, so the RINs after it still match
        // their index.
        if (record.sex == 'D') {
            continue;
        }
        person.present = true;
        // Record rin spans rin to rin + 1 record lengths: in a file 3.5 lengths long, RIN 2 is
        // whole and RIN 3 is cut short. A negative size marks nobody, and the 64-bit product
        // avoids overflow.
        person.cutShort = fileSize >= 0 && fileSize < (int64_t{rin} + 1) * individualRecordLength;
        person.sex = record.sex;
        // appendFullName adds to the buffer, so the previous person's name has to go first.
        name.clear();
        appendFullName(name, database, record);
        person.name = withoutEmptyWords(name);
        if (person.name.empty()) {
            person.name = "(no name)";
        }
        if (record.surname != 0) {
            person.surname = nameText(database, record.surname);
            for (char& c : person.surname) {
                c = static_cast<char>(upperByte(static_cast<uint8_t>(c)));
            }
        }
        person.birth = dateText(record.birthDate);
        person.death = dateText(record.deathDate);
        person.birthOrder = birthOrderOf(record.birthDate);
        if (record.parentsMarriage == 0) {
            continue;
        }
        try {
            // A deleted parent's RIN is kept as well; linkedPerson decides later whether it leads
            // to a page. If the read throws, both parents stay 0 and the loop goes on.
            const MarriageRecord parents = readMarriage(database, record.parentsMarriage);
            // As the worksheet: a parent past the header count is nobody on record.
            if (parents.husband <= counts.individualCount) {
                person.father = parents.husband;
            }
            if (parents.wife <= counts.individualCount) {
                person.mother = parents.wife;
            }
        } catch (const ProgramError&) {
            // The page's own walk meets the same failure and says so.
        }
    }
    return people;
}

}  // namespace kinfolio
