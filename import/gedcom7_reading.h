#pragma once
// Reading a FamilySearch GEDCOM 7.0 file: its lines put into the 5.5.1 forms that the rest of
// the import reads, each on the line number it has in the file, so that every message names the
// line of the file.
//
//   "@@" only at the start of a value (7.0)     every "@" of a text doubled, as in 5.5.1
//   0 @N1@ SNOTE text, 1 SNOTE @N1@             a shared note: NOTE
//   1 REFN n / 2 TYPE RIN                       1 RIN n (the record number kinfolio-export keeps)
//   DATE with a PHRASE that reads as a date     the date of the phrase ("12 FEB 1699/00", the
//                                               double year that 7.0 writes as the later year)
//   DATE with a PHRASE and no date              the phrase as a date phrase: "(phrase)"
//   DATE of another kind with a PHRASE          the date; the phrase is not stored (a warning)
//   JULIAN, GREGORIAN, HEBREW, FRENCH_R         the 5.5.1 calendar escapes (@#DJULIAN@ ...)
//   AGE with PHRASE STILLBORN, INFANT, CHILD    AGE of that word
//   a pointer @VOID@ (no record)                passed over, as if the line were not there
//   INDI, FAM or SNOTE without a cross-reference   @NO_CROSS_REFERENCE_LINE_<n>@ (7.0 allows it
//                                               for a record no line points to): numbered
//                                               afresh, and too long to become an ID
// Everything else is read as it stands: tags that 5.5.1 does not have (EXID, UID, SCHMA, MIME,
// LANG, TRAN, ...) are passed over as any unknown tag is.

#include <string>
#include <string_view>

namespace kinfolio {

struct ImportRun;

// The head of the text (UTF-8) says GEDC VERS 7 (7.0, 7.0.14, ...).
bool isGedcom7(std::string_view utf8);

// The lines of a 7.0 text as 5.5.1 lines, blank lines where a line was taken into another; the
// warnings for what is not stored go to run.
std::string gedcom7AsGedcom551(std::string_view utf8, ImportRun& run);

}  // namespace kinfolio
