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
        // The characters since the last line end in this block, handed over as one text.
        size_t runStart = note_block_field::text;
        const auto writeRun = [&](size_t end) {
            if (end > runStart) {
                sink.writeText(std::string_view(
                    reinterpret_cast<const char*>(block.data()) + runStart, end - runStart));
            }
        };
        for (size_t i = note_block_field::text; i < block.size(); ++i) {
            const uint8_t c = block[i];
            if (c == 1 || c == 0) {
                writeRun(i);
                runStart = i + 1;
                if (c == 1 || previous != 0) {
                    sink.endLine();
                }
            }
            previous = c;
        }
        writeRun(block.size());
    }
}

}  // namespace kinfolio
