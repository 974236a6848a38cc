#include "db/notes.h"

#include <array>
#include <optional>

#include "base/program_error.h"
#include "db/chain_visits.h"
#include "db/record_coding.h"

namespace kinfolio {

NoteChainEnd walkNoteLines(const Database& database, NoteRef notesRef, std::string& line,
                           const std::function<void(std::string_view line)>& takeLine) {
    line.clear();
    if (notesRef == 0) {
        return {};
    }
    const std::optional<DatabaseFileReader> file =
        database.openIfPresent(DatabaseFile::notes, noteBlockLength);
    if (!file) {
        return {NoteChainEnd::Damage::pastFile, notesRef};
    }
    const int64_t fileSize = file->byteSize();
    NoteChainEnd end;
    const auto damaged = [&end](NoteChainEnd::Damage damage, NoteRef link) {
        if (end.damage == NoteChainEnd::Damage::none) {
            end = {damage, link};
        }
    };
    // The byte before the current one in the text; the text starts after a line end.
    uint8_t previous = 0;
    ChainVisits<int32_t> visited;
    std::array<uint8_t, noteBlockLength> block{};
    for (NoteRef link = notesRef; link != 0;) {
        const int32_t recordNumber = noteRecordNumber(link);
        if (recordNumber <= 0) {
            damaged(NoteChainEnd::Damage::badLink, link);
            break;
        }
        if (!visited.firstVisit(recordNumber)) {
            damaged(NoteChainEnd::Damage::comesBack, link);
            break;
        }
        const int64_t blockEnd = int64_t{recordNumber} * noteBlockLength;
        if (fileSize >= 0 && blockEnd - noteBlockLength >= fileSize) {
            damaged(NoteChainEnd::Damage::pastFile, link);
        } else if (fileSize >= 0 && blockEnd > fileSize) {
            damaged(NoteChainEnd::Damage::cutShort, link);
        }
        file->recordInto(recordNumber, block);
        link = decodeWord(block, note_block_field::next);
        // Runs of text bytes go into the line whole; 1 ends a line, and so does a 0 after any
        // byte but 0 (a 0 after a 0 is filler).
        for (size_t next = note_block_field::text; next < block.size();) {
            size_t run = next;
            while (run < block.size() && block[run] > 1) {
                ++run;
            }
            if (run != next) {
                line.append(reinterpret_cast<const char*>(block.data()) + next, run - next);
                previous = block[run - 1];
            }
            if (run == block.size()) {
                break;
            }
            if (block[run] == 1 || previous != 0) {
                takeLine(line);
                line.clear();
            }
            previous = block[run];
            next = run + 1;
            if (previous == 0) {
                // The zero bytes after a zero fill the block; they end nothing.
                while (next < block.size() && block[next] == 0) {
                    ++next;
                }
            }
        }
    }
    return end;
}

void walkNotes(const Database& database, NoteRef notesRef, const NoteSink& sink) {
    std::string line;
    const NoteChainEnd end = walkNoteLines(database, notesRef, line, [&](std::string_view text) {
        if (!text.empty()) {
            sink.writeText(text);
        }
        sink.endLine();
    });
    if (!line.empty()) {
        sink.writeText(line);
    }
    if (end.damage == NoteChainEnd::Damage::badLink) {
        raiseError(ErrorCode::badRecordNumber);
    }
}

}  // namespace kinfolio
