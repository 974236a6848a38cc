/*
 * Turns the text of a search field into the value the scan compares, and tests records against
 * those values. convertCriterion picks the conversion by the field's kind; a conversion sets the
 * value and valueText together on success, so a refused text leaves the former pair in force.
 * isPending compares text with valueText to find a field edited since. matchesCriteria never looks
 * at text, so a pending field has to be converted before the scan if its new text is to count.
 */
#include "search/search_criteria.h"

#include "base/text.h"
#include "db/name_store.h"
#include "search/date_text.h"
#include "search/name_lookup.h"

namespace kinfolio {

namespace {

constexpr std::string_view dateMessage = "Date not understood.  Hit <Enter>";
constexpr int messageRow = 23;
constexpr int messageWidth = 60;

// Expects upper-cased text: "X" is refused, while "" passes and later means not set.
bool isRefusedSex(const std::string& text) {
    return text.size() == 1 && text[0] >= 'A' && text[0] <= 'Z' && text[0] != 'M' && text[0] != 'F';
}

bool convertName(Console& console, const Database& database, SearchCriterion& criterion) {
    NameRef ref = 0;
    if (!criterion.text.empty()) {
        ref = findNameRef(console, database, criterion.text);
        // Leaving before the assignments keeps ref and valueText from the last good text, so the
        // field stays pending.
        if (ref == 0) {
            return false;
        }
    }
    criterion.ref = ref;
    criterion.valueText = criterion.text;
    return true;
}

// The text itself becomes upper case, also when the letter is then refused: the field shows
// what was checked.
bool convertSex(SearchCriterion& criterion) {
    criterion.text = upperCase(criterion.text);
    if (isRefusedSex(criterion.text)) {
        return false;
    }
    criterion.valueText = criterion.text;
    return true;
}

bool convertDate(Console& console, SearchCriterion& criterion) {
    // Empty text skips the reading and stores this zero date, which clears a date set earlier.
    PackedDate date{};
    if (!criterion.text.empty()) {
        const DateTextReading reading = readDateText(criterion.text);
        if (!reading.understood) {
            writeAt(console, messageRow, 1, dateMessage);
            waitForKey(console);
            // The 60 columns cover the 33 characters of the message.
            blankAt(console, messageRow, 1, messageWidth);
            return false;
        }
        date = reading.date;
    }
    criterion.date = date;
    criterion.valueText = criterion.text;
    return true;
}

}  // namespace

bool convertCriterion(Console& console, const Database& database, SearchCriteria& criteria,
                      int field) {
    SearchCriterion& criterion = criteria[static_cast<size_t>(field - 1)];
    switch (searchField(field).kind) {
        case FieldKind::name:
        case FieldKind::place:
            return convertName(console, database, criterion);
        case FieldKind::sex:
            return convertSex(criterion);
        case FieldKind::date:
            return convertDate(console, criterion);
    }
    return false;
}

bool isPending(const SearchCriterion& criterion) {
    return criterion.text != criterion.valueText;
}

bool matchesCriteria(const SearchCriteria& criteria, const IndividualRecord& record) {
    constexpr PackedDate notSet{};
    for (int number = 1; number <= searchFieldCount; ++number) {
        const SearchCriterion& criterion = criteria[static_cast<size_t>(number - 1)];
        const SearchField& field = searchField(number);
        switch (field.kind) {
            case FieldKind::name:
            case FieldKind::place:
                if (criterion.ref != 0 && criterion.ref != recordNameRef(record, field)) {
                    return false;
                }
                break;
            case FieldKind::sex:
                // valueText is compared because text may hold a refused letter: after "M" was
                // accepted and "X" refused, the scan still looks for M.
                if (!criterion.valueText.empty() && criterion.valueText[0] != record.sex) {
                    return false;
                }
                break;
            case FieldKind::date:
                if (criterion.date != notSet && criterion.date != recordDate(record, field)) {
                    return false;
                }
                break;
        }
    }
    return true;
}

}  // namespace kinfolio
