#include "report/screen_target.h"

#include <string>

#include "report/worksheet_writer.h"

namespace kinfolio {

void ScreenTarget::beginWorksheet() {
    clearScreen(console_);
}

void ScreenTarget::writeEntry(const WorksheetEntry& entry) {
    for (const EntryLine& line : entryLines(entry, EntryForm::plain)) {
        for (const std::string& piece : line) {
            kinfolio::writeText(console_, piece);
        }
        kinfolio::writeLine(console_);
    }
}

void ScreenTarget::writeText(std::string_view text) {
    if (!text.empty()) {
        kinfolio::writeText(console_, text);
    }
}

void ScreenTarget::writeLine(std::string_view text) {
    kinfolio::writeLine(console_, text);
}

}  // namespace kinfolio
