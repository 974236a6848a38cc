#pragma once
// A worksheet target that keeps the program in the user's hands while a worksheet is written,
// however long it runs: before each entry, line and text it hands on to the real target, the
// console reads the keys typed meanwhile, shows the screen when it is due (at least every 100 ms)
// and ends the worksheet with ProgramInterrupted when Ctrl-C, SIGINT, SIGTERM or SIGHUP asked the
// program to end.

#include <string_view>

#include "report/worksheet.h"
#include "ui/console.h"

namespace kinfolio {

class ResponsiveTarget : public WorksheetTarget {
  public:
    ResponsiveTarget(WorksheetTarget& target, Console& console)
        : target_(target), console_(console) {}

    void beginWorksheet() override;
    void writeEntry(const WorksheetEntry& entry) override;
    void writeText(std::string_view text) override;
    void writeLine(std::string_view text) override;
    void countLines(int lines) override;
    void endWorksheet() override;

  private:
    WorksheetTarget& target_;
    Console& console_;
};

}  // namespace kinfolio
