#pragma once
// The line reader of an imported family file: the file as numbered lines, and one line split
// into its level, cross-reference, tag and value.
//
//   LEVEL [@XREF@] TAG [VALUE]
// The level is one or two digits followed by a blank; a cross-reference is @NAME@ followed by a
// blank; the tag is letters, digits and "_", taken in capitals; the value is everything after
// the one blank that follows the tag.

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

// The lines that hold more than blanks, numbered from 1 as they stand in the file, without their
// line ends (CR, LF or CR LF).
std::vector<GedcomRawLine> gedcomRawLines(std::string_view text);

// Splits one line. A line without the form gives nothing, and error says what is wrong.
std::optional<GedcomLine> splitGedcomLine(const GedcomRawLine& raw, std::string& error);

// The text without blanks and tabs at either end.
std::string trimGedcomBlanks(std::string_view text);

}  // namespace kinfolio
