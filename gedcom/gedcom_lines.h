#pragma once
// The line reader of an imported family file: the file as numbered lines, and one line split
// into its level, cross-reference, tag and value.
//
//   LEVEL [@XREF@] TAG [VALUE]
// The level is one or two digits (0 to 99) followed by a blank; a cross-reference is @NAME@
// followed by a blank; the tag is letters, digits and "_", taken in capitals; the value is
// everything after the one blank that follows the tag.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kinfolio {

// The tags the readers of a file look for, known from the tag of a line once it is split; any
// other tag (an underscore tag among them) is other.
enum class GedcomTag : uint8_t {
    other,
    head,
    trlr,
    indi,
    fam,
    note,
    sour,
    obje,
    repo,
    subm,
    subn,
    name,
    titl,
    sex,
    rin,
    fams,
    famc,
    refn,
    birt,
    chr,
    deat,
    buri,
    marr,
    husb,
    wife,
    chil,
    date,
    plac,
    age,
    cont,
    conc,
    givn,
    surn,
    spfx,
    nsfx,
    nick,
    npfx,
    caus,
    form,
    file
};

// The kind of a tag in capitals.
GedcomTag gedcomTagOf(std::string_view tag);
// The tag of a kind, in capitals; empty for other.
std::string_view gedcomTagName(GedcomTag kind);

// One line split into its parts, which are views into the line's text (or, for a tag written
// with small letters, into the line's own room): they last as long as the text and until the
// next line is split into the same GedcomLine, which is therefore not copied.
struct GedcomLine {
    int number = 0;  // the line number in the file, from 1
    int level = 0;
    std::string_view xref;  // "@I12@", or empty
    std::string_view tag;   // in capitals
    GedcomTag kind = GedcomTag::other;
    std::string_view value;
    std::string capitals;  // the room of a tag the file writes with small letters

    GedcomLine() = default;
    GedcomLine(const GedcomLine&) = delete;
    GedcomLine& operator=(const GedcomLine&) = delete;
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
    bool atLastLine() const;

  private:
    // The end of the line that begins at start_: its CR or LF, or the end of the text.
    size_t lineEnd();

    std::string_view text_;
    size_t start_ = 0;
    // The place of the first CR at or after start_ (the size of the text when there is none),
    // looked for again only once start_ has passed it: a file of LF line ends is looked through
    // for a CR once.
    size_t nextReturn_ = 0;
    int number_ = 0;
};

// Splits one line into line. False for a line without the form, and error says what is wrong.
bool splitGedcomLine(const GedcomRawLine& raw, GedcomLine& line, std::string& error);

// The text without blanks and tabs at either end.
std::string trimGedcomBlanks(std::string_view text);
// The same, as a view into the text.
std::string_view trimmedGedcomBlanks(std::string_view text);

}  // namespace kinfolio
