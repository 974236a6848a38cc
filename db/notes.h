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

// How a note chain ended: whole, or early, at the block a link leads to.
struct NoteChainEnd {
    enum class Damage {
        none,
        badLink,    // the link is negative: no record number
        pastFile,   // the block lies past the end of NOTES2.DAT, or there is no NOTES2.DAT
        cutShort,   // NOTES2.DAT ends inside the block
        comesBack,  // the chain came back to a block it had passed
    };
    Damage damage = Damage::none;
    NoteRef link = 0;  // the link to the damaged block

    friend bool operator==(const NoteChainEnd&, const NoteChainEnd&) = default;
};

// Walks the chain from notesRef and hands each of its lines to takeLine (a view that lasts until
// the next call), in order, as the worksheet shows them; line is the room a line is gathered in,
// and what follows the last line end is left in it (empty when the text ends with its line). One
// rule for every reader of the notes: a block is read as copyRecord gives it (the part past the
// end of the file as zero bytes) and the walk goes on through it; a negative link, a block met
// before (ChainVisits) and a database without NOTES2.DAT end the walk. The first damage met is
// returned. NOTES2.DAT stays open for the walk.
NoteChainEnd walkNoteLines(const Database& database, NoteRef notesRef, std::string& line,
                           const std::function<void(std::string_view line)>& takeLine);

// The notes as the worksheet writes them, through walkNoteLines: the text of each line to the
// sink (the text after the last line end too), then a negative link raises error 63.
void walkNotes(const Database& database, NoteRef notesRef, const NoteSink& sink);

}  // namespace kinfolio
