#pragma once
// The line reader of an imported family file: the file as numbered lines, and one line split
// into its level, cross-reference, tag and value.
//
//   LEVEL [@XREF@] TAG [VALUE]
// The level is one or two digits (0 to 99) followed by a blank; a cross-reference is @NAME@
// followed by a blank; the tag is letters, digits and "_", taken in capitals; the value is
// everything after the one blank that follows the tag.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kinfolio {

struct GedcomLine {
    int number = 0;  // the line number in the file, from 1
    int level = 0;
    std::string xref;  // "@I12@", or empty
    std::string tag;
    std::string value;
};

struct GedcomRawLine {
    int number = 0;
    std::string_view text;
};

// The lines that hold more than blanks, one at a time, numbered from 1 as they stand in the file,
// without their line ends (CR, LF or CR LF). The lines stay in the text; a file of any number of
// lines takes no more memory than its text.
class GedcomLineReader {
  public:
    explicit GedcomLineReader(std::string_view text);

    // The next line; nothing after the last one.
    std::optional<GedcomRawLine> next();
    // No line follows the one next() gave last.
    bool atLastLine() const { return !ahead_.has_value(); }

  private:
    std::optional<GedcomRawLine> scan();

    std::string_view text_;
    size_t start_ = 0;
    int number_ = 0;
    std::optional<GedcomRawLine> ahead_;
};

// Splits one line. A line without the form gives nothing, and error says what is wrong.
std::optional<GedcomLine> splitGedcomLine(const GedcomRawLine& raw, std::string& error);

// The text without blanks and tabs at either end.
std::string trimGedcomBlanks(std::string_view text);

}  // namespace kinfolio
