#pragma once
// Exporting a database as GEDCOM 5.5.1 (UTF-8, lineage-linked), for today's genealogy programs.
//
//   0 HEAD            SOUR KINFOLIO with VERS and NAME, SUBM @U1@, GEDC VERS 5.5.1 / FORM
//                     LINEAGE-LINKED, CHAR UTF-8; then 0 @U1@ SUBM
//   0 @I<RIN>@ INDI   TITL (the title); NAME given1 given2 given3 /Surname/ with GIVN and SURN;
//                     SEX M or F (U for any other byte); BIRT, CHR, DEAT, BURI with DATE (see
//                     gedcom_export_date.h), AGE and PLAC; REFN (the ID); RIN; NOTE with CONT
//                     for each line break and CONC within a line; FAMC; FAMS in chain order
//   0 @F<n>@ FAM      HUSB, WIFE, CHIL in sibling order, MARR with DATE and PLAC, RIN
// Places are all four levels joined with ", ", the empty ones kept ("Malmö, , ,"), so that
// each level is read back as itself. Texts go from code page 437 to UTF-8 through the program's
// table, "@" doubled.
//
// In GEDCOM 7.0 (FamilySearch) the same records, with these differences: HEAD begins with GEDC
// VERS 7.0 and has no CHAR (7.0 is always UTF-8); only an "@" that begins a value is doubled,
// and a value begins with no blank (those of a name, place, ID or note line are left out);
// a note line of any length is one NOTE or CONT line (7.0 has no CONC); the record number is a
// REFN with 2 TYPE RIN (7.0 has no RIN); dates and ages take the 7.0 forms of
// gedcom_export_date.h, with a PHRASE where 7.0 has no date of its own; a "/" within a given
// name or surname is written in NAME as the fraction slash U+2044 (GIVN and SURN keep it). An
// exact file declares each underscore tag in HEAD.SCHMA as extensionTagBase + the tag
// (raw_tags.h).
//
// In an exact file, what the forms above do not carry is kept under underscore tags, in hex
// (gedcom/raw_tags.h).
// Each is written only when its bytes are not all zero (or not carried). Deleted individuals are
// left out; their RINs stay free. No line points to a record the file does not hold.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "db/database.h"
#include "export/gedcom_export_date.h"

namespace kinfolio {

// Who the file is for. A file for other programs holds the standard lines and, where the unread
// groups of a record are not all zero, one NOTE that keeps them (unreadBytesNoteWords in
// gedcom/raw_tags.h); an exact file also holds every underscore tag the import needs to rebuild
// the same bytes.
enum class ExportKind { otherPrograms, exact };

// What a file for other programs leaves out that an exact one holds, counted.
struct ExportLeftOut {
    int32_t deletedRecords = 0;  // _DELETED records and the counts of RINs and marriages after
                                 // the last one written
    int32_t headerRecords = 0;   // _INDIVHEAD, _MARRHEAD, _NAMEHEAD
    int32_t exactTexts = 0;      // texts the standard lines carry up to blanks and control bytes
    int32_t packedDates = 0;     // packed dates beyond the closest form DATE and AGE give
    int32_t sexBytes = 0;        // sex bytes other than M, F and U

    bool any() const {
        return deletedRecords + headerRecords + exactTexts + packedDates + sexBytes != 0;
    }
};

struct GedcomExport {
    std::string text;         // empty when the text was handed on in pieces
    int32_t individuals = 0;  // INDI records written
    int32_t families = 0;     // FAM records written
    // What could not be read or linked, one line each: "RIN 12: ...", "marriage 3: ...".
    std::vector<std::string> problems;
    ExportLeftOut leftOut;  // of a file for other programs
};

// The export of a database (read into memory by loadDatabase, as a whole database is read once),
// its text handed to takeText in pieces, in order, as it is made (the result's text stays empty),
// so that a large file is written while it is made and never held whole.
using ExportTextSink = std::function<void(std::string_view)>;
GedcomExport exportGedcom(const Database& database, ExportKind kind, GedcomVersion version,
                          const ExportTextSink& takeText);
GedcomExport exportGedcom(const Database& database, ExportKind kind,
                          const ExportTextSink& takeText);  // in 5.5.1

// The same export with its text in the result.
GedcomExport exportGedcom(const Database& database, ExportKind kind = ExportKind::exact,
                          GedcomVersion version = GedcomVersion::v551);

// The one line that says what a file for other programs left out, with the counts, and that
// --exact keeps it; empty when nothing was left out.
std::string leftOutLine(const ExportLeftOut& leftOut);

// The version of the program, as the header names it.
std::string_view exportVersion();

}  // namespace kinfolio
