#include "search/individual_search.h"

#include "search/field_editor.h"
#include "search/individual_scan.h"
#include "search/name_pick_list.h"
#include "search/search_criteria.h"
#include "search/search_form.h"
#include "ui/key_codes.h"

namespace kinfolio {

namespace {

constexpr int promptRow = 23;
constexpr int legendRow = 25;
constexpr int quitPromptWidth = 60;
constexpr int matchPromptWidth = 46;

struct SearchColours {
    ColourPair normal;
    ColourPair message;
};

void drawEntryForm(Console& console, const SearchColours& colours) {
    setColours(console, colours.normal);
    drawSearchForm(console);
    setColours(console, colours.message);
    writeAt(console, legendRow, 1, "F1 - Search");
    writeAt(console, legendRow, 15, "F2 - Quit");
    setColours(console, colours.normal);
}

// "Are you sure? (Y/N)": true for Y. After N the prompt is cleared.
bool confirmQuit(Console& console) {
    for (;;) {
        writeAt(console, promptRow, 1, "Are you sure? (Y/N)");
        const int answer = upperKey(waitForKey(console));
        if (answer == 'Y') {
            return true;
        }
        if (answer == 'N') {
            blankAt(console, promptRow, 1, quitPromptWidth);
            return false;
        }
    }
}

// A field that F2 left with a changed text is converted before the scan, so the scan uses what
// the form shows. Gives the first field whose text is refused, 0 when all are converted.
int convertPendingFields(Console& console, const Database& database, SearchCriteria& criteria) {
    for (int field = 1; field <= searchFieldCount; ++field) {
        if (isPending(criteria[static_cast<size_t>(field - 1)]) &&
            !convertCriterion(console, database, criteria, field)) {
            return field;
        }
    }
    return 0;
}

// Runs the form until F1 with all texts converted (true) or a confirmed quit (false).
bool enterCriteria(Console& console, const Database& database, SearchCriteria& criteria,
                   PickListContext* pickList) {
    int current = 1;
    for (;;) {
        const SearchField& field = searchField(current);
        SearchCriterion& criterion = criteria[static_cast<size_t>(current - 1)];
        FieldExit exit = exitNext;
        moveCursor(console, field.row, field.column);
        TextPicker picker;
        if (pickList != nullptr &&
            (field.kind == FieldKind::name || field.kind == FieldKind::place)) {
            picker = [&](const std::string& text) {
                return pickStoredName(console, *pickList, database, text, field.row, field.column);
            };
        }
        editField(console, criterion.text, exit, field.width, picker);
        if (exit == exitQuit) {
            if (confirmQuit(console)) {
                return false;
            }
            current = 1;
            continue;
        }
        if (!convertCriterion(console, database, criteria, current)) {
            continue;  // the same field again
        }
        if (exit == exitSearch) {
            const int refused = convertPendingFields(console, database, criteria);
            if (refused == 0) {
                return true;
            }
            current = refused;
            continue;
        }
        current = nextField(current, exit);
    }
}

int waitForAnswer(Console& console) {
    for (;;) {
        const int answer = upperKey(waitForKey(console));
        if (answer == 'Y' || answer == 'N') {
            return answer;
        }
    }
}

enum class MatchAnswer { accepted, goOn, stop };

// Shows the candidate on a fresh form and asks whether it is the one sought, then whether to go
// on. Redrawing the form also clears the key legend: F1 and F2 mean nothing here.
MatchAnswer confirmMatch(Console& console, const Database& database, const SearchColours& colours,
                         int32_t rin, const IndividualRecord& record) {
    setColours(console, colours.normal);
    drawSearchForm(console);
    blankAt(console, legendRow, 1, screenColumns);
    showIndividualOnForm(console, database, colours.normal, record);
    setColours(console, colours.message);
    writeAt(console, promptRow, 1, "RIN =");
    writeNumber(console, rin);
    writeText(console, " Is this the match? (Y/N)");
    setColours(console, colours.normal);
    if (waitForAnswer(console) == 'Y') {
        return MatchAnswer::accepted;
    }

    blankAt(console, promptRow, 1, matchPromptWidth);
    setColours(console, colours.message);
    writeAt(console, promptRow, 1, "Continue with the search? (Y/N)");
    setColours(console, colours.normal);
    if (waitForAnswer(console) == 'N') {
        return MatchAnswer::stop;
    }
    writeText(console, " Y");
    presentScreen(console);
    return MatchAnswer::goOn;
}

SearchResult scanIndividuals(Console& console, const Database& database,
                             const SearchCriteria& criteria, const SearchColours& colours) {
    setColours(console, colours.normal);
    writeAt(console, promptRow, 1, "Searching ...");
    presentScreen(console);
    IndividualScan scan = openIndividualScan(database);
    for (int64_t rin = 1; rin <= scan.count; ++rin) {
        const IndividualRecord record = readScannedIndividual(scan, static_cast<int32_t>(rin));
        // A header whose count runs past the end of the file: the rest reads as zero bytes, and
        // when such a record does not match, none of the others can.
        if (isPastStoredIndividuals(scan, rin) && !matchesCriteria(criteria, record)) {
            return {};
        }
        if (!matchesCriteria(criteria, record)) {
            continue;
        }
        switch (confirmMatch(console, database, colours, static_cast<int32_t>(rin), record)) {
            case MatchAnswer::accepted:
                return {SearchOutcome::found, static_cast<int32_t>(rin), record};
            case MatchAnswer::stop:
                return {SearchOutcome::abandoned, 0, {}};
            case MatchAnswer::goOn:
                break;
        }
    }
    return {};
}

}  // namespace

SearchResult searchIndividual(Console& console, const Database& database, ColourPair normalColours,
                              ColourPair messageColours, PickListContext* pickList) {
    const SearchColours colours{normalColours, messageColours};
    SearchCriteria criteria{};
    drawEntryForm(console, colours);
    if (!enterCriteria(console, database, criteria, pickList)) {
        return {SearchOutcome::abandoned, 0, {}};
    }
    return scanIndividuals(console, database, criteria, colours);
}

}  // namespace kinfolio
