#pragma once
// The notes section that closes a worksheet: an empty line, "NOTES:", then the text of the
// individual's note chain, on every target.

#include <string>

#include "db/notes.h"
#include "report/worksheet.h"

namespace kinfolio {

// Writes the section for the chain that starts at notesRef (0: the heading alone). Characters go
// out one at a time without a line end; the heading counts 2 lines and each note line 1.
void printNotes(WorksheetTarget& target, const std::string& databaseDir, NoteRef notesRef);

}  // namespace kinfolio
