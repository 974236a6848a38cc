#pragma once
// What a family file says of a person that a database has no field for, kept as readable lines
// of the person's notes: sources and citations, notes on names, events and families, events of
// other kinds, divorces, nicknames, name prefixes, associations, web links, LDS ordinances, a
// second NAME or BIRT, and so on. Each is one line "Label: part, part, ...", in the order of the
// file: "Source: Parish register of St. Mary, p. 12", "Divorce: 1890, Reno, NV",
// "Residence: 1900, Boston". A family's lines go to both spouses.
//
// The lines come after the notes the file itself gives, and only as far as the note store has
// room for them once those are in: the file's own notes always come first.

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kinfolio {

// One line of extra notes as it was read. Its texts are in code page 437 already.
struct ExtraItem {
    int line = 0;
    std::string tag;      // the tag that began it: "RESI", "SOUR", "DIV"
    std::string kind;     // what the summary counts it as, plural: "citations", "LVG events"
    std::string label;    // "Residence", "Source", "Note on birth"
    std::string pointer;  // a record whose description comes first in the line (@S1@, @I2@)
    std::string value;    // the text of the tag's own line (shown unless it is "Y")
    std::vector<std::string> parts;  // the values of the lines under it, in order
    bool dated = false;              // a DATE or PLAC was among them
    bool counted = true;             // false for a line that only shows what another kind counts
};

// The things of a file that are not stored as fields, counted by kind in the order each kind
// first came.
struct KindCounts {
    std::vector<std::string> order;
    std::map<std::string, size_t> counts;
    void add(const std::string& kind, size_t count = 1);
    bool operator==(const KindCounts&) const = default;
};

// "2,837 citations, 4 sources, 434 LVG events, 1 residence"; "" when nothing was counted.
std::string kindCountsText(const KindCounts& counts);

// The kind for a count of 1: "residence" of "residences".
std::string oneOfKind(const std::string& kind);

// The label and the kind of a tag that starts a line of extra notes: RESI is a "Residence" of
// the kind "residences"; EVEN and FACT take the kind from their TYPE; an unknown tag is itself
// the label, of the kind "TAG lines".
struct TagLabel {
    std::string label;
    std::string kind;
};
TagLabel extraTagLabel(std::string_view tag);

// The label and kind of an EVEN or FACT of the type given by its TYPE line.
TagLabel typedEventLabel(std::string_view tag, const std::string& type);

// The readable label of a tag inside a line ("Note on birth" for the NOTE of a BIRT).
std::string lowerFirst(std::string text);

// True for the tags of records and lines that are not kept anywhere, as bookkeeping of the
// program that wrote the file (CHAN, _UID): counted in the summary, never in the notes.
bool isBookkeepingTag(std::string_view tag);

// True for the tags under an extra line whose values say nothing a reader of notes looks for
// (times of day, map coordinates, the kind of a child's link).
bool isPassedOverDetail(std::string_view tag);

// The description of the record a cross-reference names; empty for none.
using Describer = std::function<std::string(const std::string& xref)>;

// The text of the line, with the description of its pointer ("@S1@" is the title and author of
// that source) first; a pointer to no record, or to one with no description, is shown as it is.
std::string extraLineText(const ExtraItem& item, const Describer& describe);

// False for a line that says nothing happened: a DIV is a divorce when it says so (DIV Y) or
// gives a date or place, and DIV N is "not divorced".
bool saysSomething(const ExtraItem& item);

}  // namespace kinfolio
