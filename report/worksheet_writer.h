#pragma once
// The worksheet writer's half that every target shares: the lines each entry makes.
//
// The screen and the file receive the same lines; the printer receives the same words in normal
// print (the longer entries split over two lines) or compressed print (one line each), with the
// control bytes, line counts and page breaks of printer_target.h.

#include <string>
#include <string_view>
#include <vector>

#include "report/worksheet_entry.h"

namespace kinfolio {

// Ends each line in the file and on the printer.
inline constexpr std::string_view lineEnd = "\x0d\x0a";

enum class EntryForm { plain, normalPrint, compressedPrint };

// One line of an entry as the pieces joined on it. On the screen each piece is one text write,
// so a piece that does not fit into the rest of a row starts the next row; elsewhere the pieces
// make one line, sent in one write.
using EntryLine = std::vector<std::string>;

std::vector<EntryLine> entryLines(const WorksheetEntry& entry, EntryForm form);

// The same lines joined, each followed by lineEnd, at the end of bytes.
void appendEntryText(std::string& bytes, const WorksheetEntry& entry, EntryForm form);

// The pieces of a line as one text.
std::string joinedLine(const EntryLine& line);

// "Worksheet for " and the name, centred in 80 columns (no blanks when it is longer).
std::string worksheetTitle(std::string_view name);

}  // namespace kinfolio
