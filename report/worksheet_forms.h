#pragma once
// The forms of a worksheet made from the text of the program's output file: UTF-8 lines, and the
// sections of one HTML document.

#include <string>
#include <string_view>

#include "report/batch_settings.h"

namespace kinfolio {

// What an HTML document of worksheets starts and ends with.
extern const std::string_view htmlDocumentStart;
extern const std::string_view htmlDocumentEnd;

// One worksheet in a form made from the file's text, as that text comes in pieces split anywhere:
//   text  the bytes as they are
//   utf8  each line (ended by 13 10, the last one also without) in UTF-8 and ended by 10
//   html  a section: the first line without the blanks that centre it as the heading, the
//         other lines preformatted
class WorksheetForm {
  public:
    explicit WorksheetForm(BatchFormat format) : format_(format) {}

    // The next bytes of the file text, in the form at the end of out.
    void put(std::string_view text, std::string& out);
    // The end of the worksheet.
    void finish(std::string& out);

  private:
    void putLine(std::string_view line, std::string& out);

    BatchFormat format_;
    std::string pending_;  // the text after the last line end
    bool titled_ = false;
};

}  // namespace kinfolio
