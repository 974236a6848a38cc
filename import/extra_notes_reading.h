#pragma once
// Reading what an INDI or FAM record says that a database has no field for, line by line as the
// reader of the file meets them: the lines of extra notes (extra_notes.h), with their parts
// (the date, place, page and text below them), and the lines kept nowhere, which are counted
// (GedcomImport::passedOver) and listed in the report.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gedcom/gedcom_lines.h"
#include "import/extra_notes.h"
#include "import/gedcom_records.h"

namespace kinfolio {

// The lines of extra notes being read in one record.
struct ExtraReader {
    std::vector<ExtraItem>* extras = nullptr;  // the record's; none outside INDI and FAM
    // The level of the tag that began each open line and its place in extras, outermost first.
    std::vector<std::pair<int, size_t>> open;
    int passedOverBelow = 0;    // the lines deeper than this level are passed over (0: none)
    bool addressGiven = false;  // the ADDR being read has its text: ADR1, CITY ... repeat it
};

// A NAME as it is read: "Anthony Charles Robert/Armstrong-Jones/" as "Anthony Charles Robert
// Armstrong-Jones".
std::string readableName(std::string_view value);

// Begins a line of extra notes with the tag of the line; the lines below it are its parts.
void startExtra(ExtraReader& reader, ImportRun& run, const GedcomLine& line, TagLabel label);

// The lines of an INDI or FAM record that belong to a line of extra notes, or to the details
// that are passed over; true when the line was taken so. A level 1 line ends them.
bool readByExtras(ExtraReader& reader, ImportRun& run, const GedcomLine& line);

// Something of the file that is kept nowhere: counted by kind, and in the report with its line.
void passOver(ImportRun& run, const GedcomLine& line, const std::string& kind);

// Whether a line below a stored line (parent: the level 1 tag) is read: the parts of a name that
// the NAME line repeats, the date, place and age of an event, the lines of a note.
bool isReadBelowStored(GedcomTag parent, const GedcomLine& line);

// A level 1 line of the bookkeeping of the program that wrote the file (CHAN): counted, and
// passed over with the lines below it; false for any other line.
bool passOverBookkeeping(ExtraReader& reader, ImportRun& run, const GedcomLine& line);

// A line of level 2 under a stored line (NAME, BIRT, MARR, ...) that is a line of extra notes:
// its sources, notes and media, the nickname and prefix of a name, the cause of a death. True
// when it began one.
bool startsExtraBelowStored(ExtraReader& reader, ImportRun& run, const GedcomLine& line,
                            std::string_view parent);

// Whether a level 1 tag is stored as a field (or read for the bytes it puts back), rather than
// kept as a line of extra notes: a second NAME, BIRT or MARR is a line of extra notes.
bool isStoredPersonTag(const PendingPerson& person, const GedcomLine& line);
bool isStoredFamilyTag(const PendingFamily& family, const GedcomLine& line);

// The event of a person (personEventTags) that a tag gives; personEventTags.size() for any other
// tag.
size_t personEventOf(GedcomTag kind);

// "estimated" for a date that begins with EST, "calculated" for CAL (after a calendar escape);
// nothing for any other.
const char* estimatedOrCalculated(std::string_view text);

}  // namespace kinfolio
