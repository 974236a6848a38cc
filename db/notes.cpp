#include "db/notes.h"

#include <optional>
#include <set>
#include <vector>

#include "db/record_coding.h"

namespace kinfolio {

void walkNotes(const Database& database, NoteRef notesRef, const NoteSink& sink) {
    if (notesRef == 0) {
        return;
    }
    const std::optional<DatabaseFileReader> file =
        database.openIfPresent(DatabaseFile::notes, noteBlockLength);
    if (!file) {
        return;  // a database without a notes file has no notes
    }

    // The byte before the current one in the text; the text starts after a line end.
    uint8_t previous = 0;
    std::set<int32_t> visited;
    NoteRef link = notesRef;
    while (link != 0) {
        const int32_t recordNumber = noteRecordNumber(link);
        // A chain that comes back to a block already written ends there.
        if (!visited.insert(recordNumber).second) {
            break;
        }
        const std::vector<uint8_t> block = file->record(recordNumber);
        link = decodeWord(block, note_block_field::next);
        for (size_t i = note_block_field::text; i < block.size(); ++i) {
            const uint8_t c = block[i];
            if (c == 1 || (c == 0 && previous != 0)) {
                sink.endLine();
            } else if (c != 0) {
                const char character = static_cast<char>(c);
                sink.writeText(std::string_view(&character, 1));
            }
            previous = c;
        }
    }
}

}  // namespace kinfolio
