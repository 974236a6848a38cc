#include "report/notes_output.h"

#include "report/printer_control.h"

namespace kinfolio {

namespace {

void countNoteLines(WorksheetWriter& writer, int lines) {
    if (writer.output.target != OutputTarget::printer) {
        return;
    }
    addPageLines(printerControlOf(writer.output), lines);
    checkPageBreak(writer.output);
}

}  // namespace

void printNotes(WorksheetWriter& writer, const std::string& databaseDir, NoteRef notesRef) {
    endLine(writer);
    writeLine(writer, "NOTES:");
    countNoteLines(writer, 2);
    const NoteSink sink{
        .writeText = [&](std::string_view character) { writeText(writer, character); },
        .endLine =
            [&] {
                endLine(writer);
                countNoteLines(writer, 1);
            },
    };
    walkNotes(databaseDir, notesRef, sink);
}

}  // namespace kinfolio
