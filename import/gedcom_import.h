#pragma once
// Importing a family file: a UTF-8 subset of GEDCOM 5.5.1 turned into a FamilyDatabase for the
// database writer. The sample database is kept in the repository in this form.
//
// Read:
//   0 @I<n>@ INDI   individual RIN n (other cross-references take the numbers after the highest)
//     1 NAME Given Names /Surname/ Suffix   up to three given names; the third takes the rest
//       2 NSFX Title                        the title (else 1 TITL, else the text after /Surname/)
//     1 SEX M | F | D                       D marks a deleted record
//     1 BIRT | CHR | DEAT | BURI            2 DATE (see gedcom_date.h), 2 PLAC a, b, c, d
//     1 REFN text                           the ID (10 bytes)
//     1 NOTE text | @N<n>@                  2 CONT starts a new line, 2 CONC goes on in the line
//   0 @F<n>@ FAM    marriage n (numbered as individuals are)
//     1 HUSB | WIFE | CHIL @I<n>@          children in the order given
//     1 MARR                                2 DATE, 2 PLAC
//   0 @N<n>@ NOTE text                      a shared note, with 1 CONT / 1 CONC
// Every other record and tag is passed over. Texts become code page 437; names and place levels
// longer than 17 bytes are cut (with a warning). Numbers left unused between RINs become deleted
// records without names, unused marriage numbers empty marriages.

#include <string>
#include <string_view>
#include <vector>

#include "import/database_writer.h"

namespace kinfolio {

struct GedcomImport {
    FamilyDatabase database;
    std::vector<std::string> warnings;  // "line 12: ..." for what was read in part or passed over
    std::vector<std::string> errors;    // when not empty, the file cannot be imported
};

GedcomImport importGedcom(std::string_view text);

}  // namespace kinfolio
