/*
 * Sends worksheet text either to an open output file or to a string in memory, depending on which
 * pointer the constructor set. For the file, a line and its end are joined first so that they go
 * out in one write. endWorksheet closes the file, so it must come last; a string is left as it is.
 */
#include "report/file_target.h"

#include <string>

#include "report/worksheet_writer.h"

namespace kinfolio {

void FileTarget::writeEntry(const WorksheetEntry& entry) {
    if (bytes_ != nullptr) {
        appendEntryText(*bytes_, entry, EntryForm::plain);
        return;
    }
    for (const EntryLine& line : entryLines(entry, EntryForm::plain)) {
        writeLine(joinedLine(line));
    }
}

void FileTarget::writeText(std::string_view text) {
    if (!text.empty()) {
        put(text);
    }
}

void FileTarget::writeLine(std::string_view text) {
    if (bytes_ != nullptr) {
        bytes_->append(text);
        bytes_->append(lineEnd);
        return;
    }
    std::string bytes(text);
    bytes += lineEnd;
    put(bytes);
}

void FileTarget::endWorksheet() {
    if (file_ != nullptr) {
        closeOutputFile(*file_);
    }
}

void FileTarget::put(std::string_view bytes) {
    if (file_ != nullptr) {
        writeOutputFile(*file_, bytes);
    } else {
        bytes_->append(bytes);
    }
}

}  // namespace kinfolio
