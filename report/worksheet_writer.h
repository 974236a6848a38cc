#pragma once
// The worksheet writer: turns each worksheet entry into lines on the chosen target.
//
// The screen and the file receive the same lines; the printer receives the same words in normal
// print (the longer entries split over two lines) or compressed print (one line each), with the
// control bytes, line counts and page breaks of printer_control.h.
//
// Targets:
//   screen   through the console: it is cleared first, it scrolls, there is no pause; a line
//            longer than 80 columns continues on the next row as the screen wraps it
//   file     the bytes as they are (database text unconverted), each line ended by 13 10
//   printer  each line is one write (13 10 at its end), each text without a line end is one
//            write, each control sequence is one write; a failed write is sent again whole.
//            A line reaching past printerWidth is broken there by a line end of its own, which
//            no page count includes.

#include <string>
#include <string_view>

#include "report/worksheet.h"
#include "report/worksheet_entry.h"

namespace kinfolio {

// The writer of one worksheet.
struct WorksheetWriter {
    WorksheetOutput& output;
    int column = 1;  // the column of the next character on the file or printer line
};

// Screen: cleared in the colours in force, writing starts at row 1, column 1. Printer: the top
// margin. File: nothing (it is already open).
void beginWorksheet(WorksheetWriter& writer);
// One entry in its form for the target; on the printer with its control bytes, its count step
// and, where the step says so, the page check.
void writeEntry(WorksheetWriter& writer, const WorksheetEntry& entry);
// Printer: the end sequence, then the job is ended. File: closed. Screen: nothing.
void endWorksheet(WorksheetWriter& writer);

// The primitives of the target, used by the notes too.
void writeText(WorksheetWriter& writer, std::string_view text);  // no line end
void endLine(WorksheetWriter& writer);
void writeLine(WorksheetWriter& writer, std::string_view text);  // text and line end, one write
// Blanks up to the column; when the current column is already past it, a line end first.
void moveToColumn(WorksheetWriter& writer, int column);

// "Worksheet for " and the name, centred in 80 columns (no blanks when it is longer).
std::string worksheetTitle(std::string_view name);

}  // namespace kinfolio
