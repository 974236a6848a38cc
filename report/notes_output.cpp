#include "report/notes_output.h"

namespace kinfolio {

void printNotes(WorksheetTarget& target, const std::string& databaseDir, NoteRef notesRef) {
    target.writeLine({});
    target.writeLine("NOTES:");
    target.countLines(2);
    const NoteSink sink{
        .writeText = [&](std::string_view character) { target.writeText(character); },
        .endLine =
            [&] {
                target.writeLine({});
                target.countLines(1);
            },
    };
    walkNotes(databaseDir, notesRef, sink);
}

}  // namespace kinfolio
