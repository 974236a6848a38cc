#pragma once
// The worksheet on the screen, through the console: cleared in the colours in force, written from
// row 1, column 1; it scrolls with no pause. Each piece of an entry is one text, so a piece that
// does not fit into the rest of a row starts the next row, and a line longer than 80 columns
// continues on the next row as the screen wraps it. Given a page, the target also keeps the whole
// worksheet there, row for row as the screen showed it before it scrolled.

#include <string_view>

#include "report/worksheet.h"
#include "ui/console.h"
#include "ui/text_page.h"

namespace kinfolio {

class ScreenTarget : public WorksheetTarget {
  public:
    explicit ScreenTarget(Console& console, TextPage* page = nullptr)
        : console_(console), page_(page) {}

    void beginWorksheet() override;
    void writeEntry(const WorksheetEntry& entry) override;
    void writeText(std::string_view text) override;
    void writeLine(std::string_view text) override;
    void endWorksheet() override {}

  private:
    void put(std::string_view text);
    void endLine();

    Console& console_;
    TextPage* page_;
};

}  // namespace kinfolio
