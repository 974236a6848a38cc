#pragma once
// The worksheet on the screen, through the console: cleared in the colours in force, written from
// row 1, column 1; it scrolls with no pause. Each piece of an entry is one text, so a piece that
// does not fit into the rest of a row starts the next row, and a line longer than 80 columns
// continues on the next row as the screen wraps it.

#include <string_view>

#include "report/worksheet.h"
#include "ui/console.h"

namespace kinfolio {

class ScreenTarget : public WorksheetTarget {
  public:
    explicit ScreenTarget(Console& console) : console_(console) {}

    void beginWorksheet() override;
    void writeEntry(const WorksheetEntry& entry) override;
    void writeText(std::string_view text) override;
    void writeLine(std::string_view text) override;
    void endWorksheet() override {}

  private:
    Console& console_;
};

}  // namespace kinfolio
