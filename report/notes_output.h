#pragma once
// The notes section that closes a worksheet: an empty line, "NOTES:", then the text of the
// individual's note chain, through the worksheet writer on every target.

#include <string>

#include "db/notes.h"
#include "report/worksheet_writer.h"

namespace kinfolio {

// Writes the section for the chain that starts at notesRef (0: the heading alone). Characters go
// out one at a time without a line end; on the printer the heading counts 2 lines and each note
// line 1, each followed by the page check.
void printNotes(WorksheetWriter& writer, const std::string& databaseDir, NoteRef notesRef);

}  // namespace kinfolio
