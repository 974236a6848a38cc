#include "report/notes_output.h"

#include <algorithm>

namespace kinfolio {

namespace {

// Characters of a note line that go to the target in one text at most; the rest of a longer
// line follows in further texts.
constexpr size_t noteTextLength = 254;

}  // namespace

void printNotes(WorksheetTarget& target, const Database& database, NoteRef notesRef) {
    target.writeLine({});
    target.writeLine("NOTES:");
    target.countLines(2);
    std::string pending;  // the text of the note line not yet written
    const NoteSink sink{
        .writeText =
            [&](std::string_view text) {
                while (!text.empty()) {
                    const size_t taken = std::min(text.size(), noteTextLength - pending.size());
                    pending.append(text.substr(0, taken));
                    text.remove_prefix(taken);
                    if (pending.size() >= noteTextLength) {
                        target.writeText(pending);
                        pending.clear();
                    }
                }
            },
        .endLine =
            [&] {
                target.writeLine(pending);
                pending.clear();
                target.countLines(1);
            },
    };
    walkNotes(database, notesRef, sink);
    target.writeText(pending);
}

}  // namespace kinfolio
