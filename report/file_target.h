#pragma once
// The worksheet in the output file: the bytes as they are (database text unconverted), the lines
// of the screen each ended by 13 10, one write each. The file is opened by the caller and closed
// when the worksheet ends. The same bytes can go to the end of a text in memory instead, for a
// caller that writes many worksheets at once.

#include <string>
#include <string_view>

#include "platform/output_file.h"
#include "report/worksheet.h"

namespace kinfolio {

class FileTarget : public WorksheetTarget {
  public:
    explicit FileTarget(OutputFile& file) : file_(&file) {}
    explicit FileTarget(std::string& bytes) : bytes_(&bytes) {}

    void beginWorksheet() override {}
    void writeEntry(const WorksheetEntry& entry) override;
    void writeText(std::string_view text) override;
    void writeLine(std::string_view text) override;
    void endWorksheet() override;

  private:
    void put(std::string_view bytes);

    OutputFile* file_ = nullptr;
    std::string* bytes_ = nullptr;
};

}  // namespace kinfolio
