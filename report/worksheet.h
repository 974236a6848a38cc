#pragma once
// The worksheet of one individual: the family walk and the target it writes each entry to (the
// screen, the printer or the output file).

#include <cstdint>
#include <string>
#include <string_view>

#include "db/database_counts.h"
#include "db/individual_record.h"
#include "report/worksheet_entry.h"

namespace kinfolio {

struct WorksheetRequest {
    Database database;
    DatabaseCounts counts;
    int32_t startRin = 0;
    IndividualRecord startIndividual;  // already read, not deleted
    bool includeNotes = false;
};

// Where a worksheet goes: screen_target.h, file_target.h and printer_target.h. The walk calls
// beginWorksheet, then writeEntry for each entry in order, then the notes through writeText and
// writeLine (announcing through countLines the lines it has written that a page count includes),
// then endWorksheet. A target keeps what it needs across worksheets outside itself (the printer's
// page counter), so one is made for each worksheet.
class WorksheetTarget {
  public:
    virtual ~WorksheetTarget() = default;
    virtual void beginWorksheet() = 0;
    // One entry in the form of this target.
    virtual void writeEntry(const WorksheetEntry& entry) = 0;
    // Text without a line end; empty text writes nothing. Its characters stand where each would
    // stand written on its own: on the screen a character that does not fit into a row starts
    // the next one.
    virtual void writeText(std::string_view text) = 0;
    // The text and a line end, in one write.
    virtual void writeLine(std::string_view text) = 0;
    // Lines just written outside an entry; only a printed page counts them.
    virtual void countLines(int /*lines*/) {}
    // A chain of the database came back to a record already met, so the entries of that chain
    // (marriages and their spouses: spouse or childSpouse; children: child or grandchild) end
    // here. The worksheet writes nothing for it.
    virtual void chainComesBack(EntryKind /*kind*/) {}
    virtual void endWorksheet() = 0;
};

// Walks the family of the starting individual and writes the whole worksheet, the notes at its
// end when asked for, and ends it on its target (printer end bytes, output file closed).
void writeWorksheet(const WorksheetRequest& request, WorksheetTarget& target);

}  // namespace kinfolio
