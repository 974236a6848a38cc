#pragma once
// Importing a family file: GEDCOM as real programs write it turned into a FamilyDatabase for the
// database writer. The sample database is kept in the repository in this form.
//
// GEDCOM 5.5.1 and FamilySearch GEDCOM 7.0 (read through its 5.5.1 forms, gedcom7_reading.h).
// The bytes may be UTF-8, UTF-16, ANSEL, IBMPC (code page 437), ANSI (Windows-1252) or ASCII
// (gedcom_encoding.h); lines end in CR, LF or CR LF.
//
// Read:
//   0 @I<n>@ INDI   an individual
//     1 RIN n                               the RIN to keep (see below)
//     1 TITL Title                          the title
//     1 NAME Given Names /Surname/ Suffix   up to three given names; the third takes the rest
//       2 NSFX Suffix                       the title when there is no 1 TITL (else the text
//                                           after /Surname/); a TITL that differs wins
//                                           with a warning
//     1 SEX M | F | U                       any other value is stored as U, with a warning (in
//                                           a database D marks a deleted record: that byte
//                                           comes only from the exact-byte tag _SEX)
//     1 BIRT | CHR | DEAT | BURI            2 DATE (see gedcom_date.h), 2 PLAC a, b, c, d;
//                                           2 AGE STILLBORN | INFANT | CHILD of a DEAT without
//                                           a date is that status word as the death date
//     1 REFN text                           the ID (10 bytes)
//     1 NOTE text | @N<n>@                  2 CONT starts a new line, 2 CONC goes on in the line
//                                           (a NOTE that begins with unreadBytesNoteWords, of
//                                           an INDI or FAM, gives back its unread bytes instead)
//     1 FAMS @F<n>@                         the person's marriages are chained in this order
//   0 @F<n>@ FAM    a marriage, 1 RIN n the number to keep
//     1 HUSB | WIFE | CHIL @I<n>@          children in the order given
//     1 MARR                                2 DATE, 2 PLAC
//   0 @N<n>@ NOTE text                      a shared note, with 1 CONT / 1 CONC
//   0 HEAD, 1 PLAC, 2 FORM City, County, ...  the levels of the places (place_levels.h); a
//                                           place of fewer than four levels without it keeps
//                                           its last level as the country
// The underscore tags of kinfolio-export (gedcom/raw_tags.h) put back the bytes no GEDCOM form
// carries, and the counts of deleted RINs and blank marriages at the end. Its exact text tags
// (exact_texts.h) come before the NAME, PLAC, REFN or NOTE they stand for, which is then passed
// over. What else an INDI or FAM says (sources, other events, divorces, nicknames, a second NAME,
// ...) becomes lines of the notes (extra_notes.h), counted by kind; a BIRT, CHR, DEAT or BURI
// with neither date nor place keeps "SEE NOTES" as its date and the line "Died, date unknown".
// EST and CAL dates are stored as ABT, with a warning. The bookkeeping of other programs (CHAN)
// and the other records are counted as passed over. Texts become code page 437; characters it
// lacks are written as their nearest letters (with one warning), names and place levels longer
// than 17 bytes are cut (with a warning), NUL bytes are left out (with a warning that counts
// them: a database ends a text at one).
//
// Links: a link to a record of the wrong kind (FAMS @I1@, HUSB @F1@, NOTE @I1@) is left out with
// a warning of its own; links to records the file does not hold are counted in one warning. A
// person who is their own ancestor through the links (their own father, their own grandparent)
// is stored as the file says, with a warning that names the people and links of the circle.
//
// Record numbers: an individual keeps the number of its cross-reference (@I12@ and @12@ are 12),
// else the number of its 1 RIN line, when that number is from 1 to 32767 and no record before it
// took the number; cross-references take their numbers before any RIN line does (some programs
// number every record of the file, of every kind, in their RIN lines). The others are numbered in
// file order after the highest kept number (then in the free numbers below it). Marriages are
// numbered the same way, from 1 to 32766. Numbers left unused below the highest become deleted
// records without names, and empty marriages.

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "import/database_writer.h"
#include "import/extra_notes.h"
#include "import/import_report.h"

namespace kinfolio {

// Something of the file that was read in part, changed or passed over. Warnings of one kind are
// told together: a program lists only the first few of each kind.
struct ImportWarning {
    std::string kind;  // a short name of what happened: "cut", "date", "link", ...
    std::string text;  // "line 12: ..." or a summary of the whole file
    bool operator==(const ImportWarning&) const = default;
};

// The warnings of one kind that are kept with their words; the others are only counted, so that a
// file of millions of faulty lines takes no more memory than its text.
constexpr size_t keptWarningsPerKind = 1000;

struct GedcomImport {
    FamilyDatabase database;
    std::vector<ImportWarning> warnings;
    std::map<std::string, size_t> uncountedWarnings;  // by kind: those past keptWarningsPerKind
    // Each item that a warning of the whole file sums up, one by one (every name stored in the
    // spelling of another): for the full report; standard error gives only the warning.
    std::vector<ImportWarning> details;
    std::vector<std::string> notes;   // what was done without loss: renumbering, deleted records
    std::vector<std::string> errors;  // when not empty, the file cannot be imported
    // What the file holds that the database has no field for, by kind: kept as lines of the
    // notes (extra_notes.h), or dropped when the options say so.
    KindCounts extraKinds;
    // What is kept nowhere: the bookkeeping of the program that wrote the file (CHAN), and the
    // records no person's line describes (repositories, submitters).
    KindCounts passedOver;
    // With options.fullReport: every warning and every extra line, uncapped, and the names of
    // the records they belong to, by cross-reference (UTF-8).
    std::vector<ReportEntry> report;
    std::map<std::string, std::string> recordNames;
};

struct GedcomImportOptions {
    bool strict = false;      // a character code page 437 lacks is an error, not a warning
    bool force = false;       // a file cut short is imported as far as it was read
    bool extraNotes = true;   // what the database has no field for goes into the notes
    bool fullReport = false;  // GedcomImport::report is filled
};

// The largest family file that is read. A file that a database can hold is far smaller: its
// individuals (at most 32,767), marriages (32,766), names and places (the 32,767 nodes of the name
// store) and notes (32,767 blocks of 254 bytes, 8 MB) come to well under 64 MB of GEDCOM lines,
// even as kinfolio-export writes them with every exact-byte tag (the notes twice, once in hex).
// Four times that leaves room for the sources, media links and other records that are passed
// over; a larger file cannot fit, and it is refused before it is read, which also bounds the
// memory an import takes (a few times the file's size).
constexpr size_t largestGedcomFile = size_t{256} << 20;

// The most text a database holds in one place: all of its notes, 32,767 blocks of 254 bytes. A
// line longer than that cannot be stored whatever it holds, and a note that grows past it by its
// CONC and CONT lines cannot either; both are refused when they are met, before their text is
// brought into code page 437.
constexpr size_t noteStoreCapacity = size_t{32767} * 254;

// The note store as blocks: each person's notes begin a block of their own, of 254 bytes of
// text, and there are at most 32,767 of them.
constexpr size_t noteBlockText = 254;
constexpr size_t noteBlockCount = 32767;

// All the warnings of an import, the counted ones too.
size_t warningCount(const GedcomImport& imported);

// The bytes of a family file, in any of the sets above.
GedcomImport importGedcom(std::string_view bytes, const GedcomImportOptions& options = {});
// The same, of bytes the caller gives up: they are freed once the lines of the file are read, so
// that the database is built without the file held as well.
GedcomImport importGedcom(std::string&& bytes, const GedcomImportOptions& options = {});

}  // namespace kinfolio
