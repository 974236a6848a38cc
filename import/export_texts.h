#pragma once
// The texts of a database held in memory, as the export writes them: name and place words from
// the name store, note lines from the note chains, and code page 437 turned into GEDCOM values.

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "db/individual_record.h"
#include "db/notes.h"
#include "db/record_coding.h"
#include "import/database_writer.h"

namespace kinfolio {

// The text of a name store reference, trailing blanks removed; 0 is the empty text. A reference
// that addresses no node gives the empty text and says why in problem.
std::string storedNameText(const DatabaseImage& image, NameRef ref, std::string& problem);

// The note blocks a chain has met, for every chain of one export: each chain is a walk of its
// own, and a block marked with the current walk has been met in it.
struct NoteWalks {
    std::vector<uint32_t> marks;  // by record number of NOTES2.DAT
    uint32_t walk = 0;
};

NoteWalks noteWalks(const DatabaseImage& image);

// The first byte from next on that is 0 or 1 (which end note lines), or end; eight bytes at a
// time while eight are left.
inline const char* noteTextEnd(const char* next, const char* end) {
    constexpr uint64_t ones = 0x0101010101010101ULL;
    for (; end - next >= 8; next += 8) {
        uint64_t word = 0;
        std::memcpy(&word, next, sizeof word);
        // A byte of 0 or 1 is a byte of 0 once its lowest bit is cleared.
        const uint64_t cleared = word & ~ones;
        if (((cleared - ones) & ~cleared & (ones << 7)) != 0) {
            break;
        }
    }
    while (next != end && static_cast<uint8_t>(*next) > 1) {
        ++next;
    }
    return next;
}

// The first byte from next on that is not 0, or end.
inline const char* fillerEnd(const char* next, const char* end) {
    for (; end - next >= 8; next += 8) {
        uint64_t word = 0;
        std::memcpy(&word, next, sizeof word);
        if (word != 0) {
            break;
        }
    }
    while (next != end && *next == 0) {
        ++next;
    }
    return next;
}

// Hands each line of a note chain to takeLine (a string_view that lasts until the next call), in
// order, as the worksheet shows them: a last line without its line end counts. A link that
// addresses no block, or that comes back to a block, ends the chain and says so in problem.
// line is the room the lines are gathered in, kept from chain to chain.
template <typename TakeLine>
void forEachNoteLine(const DatabaseImage& image, NoteRef first, NoteWalks& walks, std::string& line,
                     std::string& problem, TakeLine&& takeLine) {
    ++walks.walk;
    line.clear();
    bool open = false;  // the current line holds text not yet ended
    uint8_t previous = 0;
    for (NoteRef link = first; link != 0;) {
        const int32_t recordNumber = noteRecordNumber(link);
        const size_t offset = static_cast<size_t>(recordNumber - 1) * noteBlockLength;
        if (recordNumber <= 0 || offset + noteBlockLength > image.notes.size()) {
            problem = "note block " + std::to_string(link) + " is not in NOTES2.DAT";
            break;
        }
        uint32_t& mark = walks.marks[static_cast<size_t>(recordNumber)];
        if (mark == walks.walk) {
            problem = "the note comes back to block " + std::to_string(link);
            break;
        }
        mark = walks.walk;
        const std::span<const uint8_t, noteBlockLength> block(image.notes.data() + offset,
                                                              noteBlockLength);
        link = decodeWord(block, 0);
        // Runs of text bytes go into the line whole; 1 ends a line, and so does a 0 after any
        // byte but 0 (a 0 after a 0 is filler).
        const char* next = reinterpret_cast<const char*>(block.data()) + 2;
        const char* const end = reinterpret_cast<const char*>(block.data()) + block.size();
        while (next != end) {
            const char* run = noteTextEnd(next, end);
            if (run != next) {
                line.append(next, run);
                open = true;
                previous = static_cast<uint8_t>(run[-1]);
            }
            if (run == end) {
                break;
            }
            const auto c = static_cast<uint8_t>(*run);
            if (c == 1 || previous != 0) {
                takeLine(std::string_view(line));
                line.clear();
                open = false;
            }
            previous = c;
            next = run + 1;
            if (c == 0) {
                next = fillerEnd(next, end);  // the zero bytes after a zero fill the block
            }
        }
    }
    if (open) {
        takeLine(std::string_view(line));
    }
}

// Appends a code page 437 text as a GEDCOM value: UTF-8 through the program's table, "@"
// doubled.
void appendGedcomValue(std::string& text, std::string_view cp437);
std::string gedcomValue(std::string_view text);

// The length of the first piece of a code page 437 text cut into pieces whose GEDCOM values hold
// at most maxBytes bytes each (the whole length when the text fits), cut where neither side of
// the cut is a blank when such a place is near, since some readers drop blanks at the ends of a
// CONC piece.
size_t gedcomPieceLength(std::string_view text, size_t maxBytes);

}  // namespace kinfolio
