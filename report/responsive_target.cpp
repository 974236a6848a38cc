#include "report/responsive_target.h"

namespace kinfolio {

void ResponsiveTarget::beginWorksheet() {
    keepResponsive(console_);
    target_.beginWorksheet();
}

void ResponsiveTarget::writeEntry(const WorksheetEntry& entry) {
    keepResponsive(console_);
    target_.writeEntry(entry);
}

void ResponsiveTarget::writeText(std::string_view text) {
    keepResponsive(console_);
    target_.writeText(text);
}

void ResponsiveTarget::writeLine(std::string_view text) {
    keepResponsive(console_);
    target_.writeLine(text);
}

void ResponsiveTarget::countLines(int lines) {
    target_.countLines(lines);
}

// The end is written also when the program was asked to end meanwhile: the worksheet is whole
// by then, and the screen shows it at the next key wait.
void ResponsiveTarget::endWorksheet() {
    target_.endWorksheet();
}

}  // namespace kinfolio
