#include "report/file_target.h"

#include <string>

#include "report/worksheet_writer.h"

namespace kinfolio {

void FileTarget::writeEntry(const WorksheetEntry& entry) {
    for (const EntryLine& line : entryLines(entry, EntryForm::plain)) {
        writeLine(joinedLine(line));
    }
}

void FileTarget::writeText(std::string_view text) {
    if (!text.empty()) {
        writeOutputFile(file_, text);
    }
}

void FileTarget::writeLine(std::string_view text) {
    std::string bytes(text);
    bytes += lineEnd;
    writeOutputFile(file_, bytes);
}

void FileTarget::endWorksheet() {
    closeOutputFile(file_);
}

}  // namespace kinfolio
