#pragma once
// Notes: chains of 256-byte blocks in NOTES2.DAT. NoteRef r is record r + 1.
//
// Offset Width Field
//   0    2    next      NoteRef of the next block of the same text, 0 = last block
//   2  254    text      characters; byte 1 ends a line; a 0 right after a text byte ends the
//                       line, and the zero bytes after it do nothing
// The text of one block continues in the next block on the same line.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "db/database.h"

namespace kinfolio {

using NoteRef = int16_t;

constexpr int noteBlockLength = 256;

// The offsets of the table above, for the decoder, the writer, the dump and the damage tests.
namespace note_block_field {
inline constexpr size_t next = 0;
inline constexpr size_t text = 2;
}  // namespace note_block_field

struct NoteSink {
    // Characters of one line (never a line end), as many at a time as lie together in a block.
    std::function<void(std::string_view text)> writeText;
    std::function<void()> endLine;
};

// Walks the chain from notesRef and hands its text to the sink. NOTES2.DAT stays open for the
// walk. A negative link raises error 63; a block already visited ends the walk.
void walkNotes(const Database& database, NoteRef notesRef, const NoteSink& sink);

}  // namespace kinfolio
