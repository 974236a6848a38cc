#pragma once
// Code page 437 texts of a database turned into GEDCOM values, as the export writes them.

#include <cstddef>
#include <string>
#include <string_view>

namespace kinfolio {

// Appends a code page 437 text as a GEDCOM value: UTF-8 through the program's table, "@"
// doubled.
void appendGedcomValue(std::string& text, std::string_view cp437);
std::string gedcomValue(std::string_view text);

// The same in GEDCOM 7.0, where only an "@" at the start of a line's value is doubled, by the
// writer of the line: the text in UTF-8 through the program's table, "@" as it is.
void appendGedcom7Text(std::string& text, std::string_view cp437);

// The length of the first piece of a code page 437 text cut into pieces whose GEDCOM values hold
// at most maxBytes bytes each (the whole length when the text fits), cut where neither side of
// the cut is a blank when such a place is near, since some readers drop blanks at the ends of a
// CONC piece.
size_t gedcomPieceLength(std::string_view text, size_t maxBytes);

}  // namespace kinfolio
