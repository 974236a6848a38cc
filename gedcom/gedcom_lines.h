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
    // The place of the next byte end from start_ on (the size of the text when there is none),
    // looked for again only once start_ has passed the one known (kept plus one, 0 for none yet):
    // each byte is looked at once, whichever line ends the file uses.
    size_t nextAfter(char end, size_t& knownPastEnd) const;

    std::string_view text_;
    size_t start_ = 0;
    size_t nextLineFeedPastEnd_ = 0;
    size_t nextReturnPastEnd_ = 0;
    int number_ = 0;
    std::optional<GedcomRawLine> ahead_;
};

// Splits one line into line, whose strings keep their room from one line to the next, so that
// reading a file line by line takes no new memory for each line. False for a line without the
// form, and error says what is wrong.
bool splitGedcomLine(const GedcomRawLine& raw, GedcomLine& line, std::string& error);

// The text without blanks and tabs at either end.
std::string trimGedcomBlanks(std::string_view text);

}  // namespace kinfolio
