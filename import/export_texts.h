#pragma once
// The texts of a database held in memory, as the export writes them: name and place words from
// the name store, note lines from the note chains, and code page 437 turned into GEDCOM values.

#include <string>
#include <string_view>
#include <vector>

#include "db/individual_record.h"
#include "db/notes.h"
#include "import/database_writer.h"

namespace kinfolio {

// The text of a name store reference, trailing blanks removed; 0 is the empty text. A reference
// that addresses no node gives the empty text and says why in problem.
std::string storedNameText(const DatabaseImage& image, NameRef ref, std::string& problem);

// The lines of a note chain as the worksheet shows them (a last line without its line end
// counts). A link that addresses no block, or that comes back to a block, ends the chain and
// says so in problem.
std::vector<std::string> storedNoteLines(const DatabaseImage& image, NoteRef first,
                                         std::string& problem);

// A code page 437 text as a GEDCOM value: UTF-8 through the program's table, "@" doubled.
std::string gedcomValue(std::string_view text);

// A code page 437 text cut into pieces whose GEDCOM values hold at most maxBytes bytes each,
// cut where neither side of the cut is a blank when such a place is near, since some readers
// drop blanks at the ends of a CONC piece.
std::vector<std::string> gedcomPieces(std::string_view text, size_t maxBytes);

}  // namespace kinfolio
