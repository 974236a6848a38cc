#pragma once
// The texts whose bytes the standard lines of an exported file cannot give back, and the
// underscore tags that carry them exactly (raw_tags.h lists the tags).
//
// NAME splits the given names at blanks, PLAC splits the levels at commas, every value loses its
// blanks at either end, control glyphs (bytes 1 to 31) are not read back as bytes, and a name
// node may hold 18 bytes where the import keeps 17. So a given name with a blank, a second given
// name after an empty first, a leading blank, a comma in a place level, a place level whose
// reference leads to an empty text, a control byte in a name, place, ID or note, or an ID with
// blanks at its ends or zero bytes inside, is kept under a tag as well; the standard line stays
// as other programs read it.
//
// A text tag holds one token per text, separated by blanks: the text in hex, "-" for no text
// (reference 0) and "=" for a reference whose text is empty.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "db/database.h"
#include "db/individual_record.h"
#include "db/marriage_record.h"
#include "export/gedcom_export_date.h"

namespace kinfolio {

// The name store texts of an exported database, every reference that addresses a node read once
// before the records are written, with its GEDCOM value and what the standard lines can carry of
// it.
struct ExportNameTexts {
    struct Text {
        std::string value;       // the GEDCOM value (UTF-8; in 5.5.1 "@" doubled)
        std::string stored;      // trailing blanks removed
        bool found = false;      // the reference leads to a node
        bool plainWord = true;   // NAME, SURN, NSFX and PLAC give it back (no given name blank)
        bool plainGiven = true;  // as a given name of NAME (no blank, no "/")
        bool plainPlace = true;  // as a level of PLAC (no comma)
    };
    std::vector<Text> texts;  // by reference, 0 (the empty text) to the last that leads to a node
    Text none;                // the other references: no text

    const Text& text(NameRef ref) const {
        return ref >= 0 && static_cast<size_t>(ref) < texts.size() ? texts[static_cast<size_t>(ref)]
                                                                   : none;
    }
};

// The texts of every node that NAME2.DAT holds whole, read through the name store, with their
// values in the given version.
ExportNameTexts exportNameTexts(const Database& database,
                                GedcomVersion version = GedcomVersion::v551);

// The tag lines ("1 _TAG value\n") that keep what the standard lines of an individual lose: its
// five name texts, the places of its four events and its ID. Empty when they lose
// nothing.
std::string exactIndividualLines(const ExportNameTexts& names, const IndividualRecord& record);

// The tag line of the marriage place when PLAC loses any of it.
std::string exactMarriageLines(const ExportNameTexts& names, const MarriageRecord& record);

// The tag lines of a note, given its lines as the worksheet shows them parted by byte 1, when
// NOTE, CONT and CONC lose any of it (a control byte; in 7.0 also the blanks a line begins with,
// since no value begins with a blank there). Each holds a piece of that text in hex.
//
// The import reads an exact tag in place of the standard line it stands for when the tag comes
// first, so the text tags of a record are written before its NAME, events and REFN, and the note
// tags before its NOTE.
std::string exactNoteLines(std::string_view text, GedcomVersion version = GedcomVersion::v551);

}  // namespace kinfolio
