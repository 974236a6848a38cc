#pragma once
// Packed dates as GEDCOM 5.5.1 dates: the closest valid form of each, and whether that form
// carries every bit of the packed date (when it does not, the exporter keeps the four bytes in
// hex beside it, and the importer takes them from there).
//
//   year, month and year, day month year      "1850", "MAR 1850", "12 MAR 1850"
//   with a qualifier                          "BEF 1850", "ABT MAR 1850", "AFT 12 MAR 1850"
//   a double year (second year one after)     "12 FEB 1699/00"
//   day and month without a year              "(12 MAR)", a date phrase
//   a status word                             "(SUBMITTED)"; on a death STILLBORN, INFANT and
//                                             CHILD are the age at death instead
// A day the month does not have, a day without a month, a month without a year and a second
// year that is not the next year are left out of the form; status codes 25 to 31 have none.
//
// GEDCOM 7.0 has no double year and no date phrase without a date: a double year is the
// Julian date of its second year with the 5.5.1 form as its PHRASE ("JULIAN 12 FEB 1700",
// PHRASE "12 FEB 1699/00", the later year as the 7.0 rules ask), and a day and month without a
// year or a status word other than an age at death has no 7.0 form (it is not complete). An
// age at death is an AGE with the word as its PHRASE: "0y" for STILLBORN and INFANT (no whole
// year), no duration for CHILD.

#include <string>

#include "db/packed_date.h"

namespace kinfolio {

// The version of GEDCOM a file is written in.
enum class GedcomVersion { v551, v70 };

struct ExportedDate {
    std::string date;        // the DATE value; empty for none
    std::string datePhrase;  // its PHRASE (7.0); empty for none
    std::string age;         // the AGE value of a death; empty for none
    std::string agePhrase;   // its PHRASE (7.0); the AGE line is written when either is there
    bool complete = true;    // date and age give back the packed date exactly
};

ExportedDate exportedDate(const PackedDate& date, bool ofDeath,
                          GedcomVersion version = GedcomVersion::v551);

}  // namespace kinfolio
