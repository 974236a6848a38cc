#include "db/notes.h"

#include <array>
#include <cstring>
#include <optional>

#include "base/program_error.h"
#include "db/chain_visits.h"
#include "db/record_coding.h"

namespace kinfolio {

namespace {

// A block of nothing but zero bytes, to compare the rest of a block with.
constexpr std::array<uint8_t, noteBlockLength> filler{};

// The first byte from begin to end that is the given one, or end.
const uint8_t* firstByteOf(const uint8_t* begin, const uint8_t* end, uint8_t byte) {
    const void* found = std::memchr(begin, byte, static_cast<size_t>(end - begin));
    return found != nullptr ? static_cast<const uint8_t*>(found) : end;
}

}  // namespace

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
        const int64_t endOffset = int64_t{recordNumber} * noteBlockLength;
        if (fileSize >= 0 && endOffset - noteBlockLength >= fileSize) {
            damaged(NoteChainEnd::Damage::pastFile, link);
        } else if (fileSize >= 0 && endOffset > fileSize) {
            damaged(NoteChainEnd::Damage::cutShort, link);
        }
        file->recordInto(recordNumber, block);
        link = decodeWord(block, note_block_field::next);
        // Runs of text bytes go into the line whole: a run ends at the first 0 or 1. 1 ends a line,
        // and so does a 0 after any byte but 0 (a 0 after a 0 is filler).
        const uint8_t* next = block.data() + note_block_field::text;
        const uint8_t* const blockEnd = block.data() + block.size();
        while (next != blockEnd) {
            const uint8_t* const zero = firstByteOf(next, blockEnd, 0);
            const uint8_t* const run = firstByteOf(next, zero, 1);
            if (run != next) {
                line.append(reinterpret_cast<const char*>(next), static_cast<size_t>(run - next));
                previous = run[-1];
            }
            if (run == blockEnd) {
                break;
            }
            if (*run == 1 || previous != 0) {
                takeLine(line);
                line.clear();
            }
            previous = *run;
            next = run + 1;
            if (previous == 0) {
                // The zero bytes after a zero fill the block; they end nothing. Mostly they fill
                // it to its end.
                if (std::memcmp(next, filler.data(), static_cast<size_t>(blockEnd - next)) == 0) {
                    break;
                }
                while (*next == 0) {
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
