#pragma once
// The notes section that closes a worksheet: an empty line, "NOTES:", then the text of the
// individual's note chain, on every target.

#include <string>

#include "db/notes.h"
#include "report/worksheet.h"

namespace kinfolio {

// Writes the section for the chain that starts at notesRef (0: the heading alone). Each note line
// goes to the target as one line (a line longer than 254 characters as texts of 254 characters
// and the line with the rest), so that the file and the printer take it in one write; the heading
// counts 2 lines and each note line 1.
void printNotes(WorksheetTarget& target, const Database& database, NoteRef notesRef);

}  // namespace kinfolio
