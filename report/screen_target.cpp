/*
 * Sends every worksheet line to the console and, when a page was given, repeats the same text,
 * colours and line ends there; put and endLine are the only way out, which keeps the two in step.
 */
#include "report/screen_target.h"

#include <string>

#include "report/worksheet_writer.h"

namespace kinfolio {

void ScreenTarget::put(std::string_view text) {
    kinfolio::writeText(console_, text);
    if (page_ != nullptr) {
        putPageText(*page_, text, currentColours(console_));
    }
}

void ScreenTarget::endLine() {
    kinfolio::writeLine(console_);
    if (page_ != nullptr) {
        putPageLineEnd(*page_);
    }
}

void ScreenTarget::beginWorksheet() {
    clearScreen(console_);
    if (page_ != nullptr) {
        startPage(*page_, currentColours(console_));
    }
}

void ScreenTarget::writeEntry(const WorksheetEntry& entry) {
    for (const EntryLine& line : entryLines(entry, EntryForm::plain)) {
        for (const std::string& piece : line) {
            put(piece);
        }
        endLine();
    }
}

void ScreenTarget::writeText(std::string_view text) {
    // One put for each character, since a put that does not fit moves to the next row whole.
    for (size_t i = 0; i < text.size(); ++i) {
        put(text.substr(i, 1));
    }
}

void ScreenTarget::writeLine(std::string_view text) {
    writeText(text);
    endLine();
}

}  // namespace kinfolio
