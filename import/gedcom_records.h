#pragma once
// The records of an imported family file as they were read, and how they become a
// FamilyDatabase: RINs and marriage numbers from the cross-references, titles, notes with their
// shared parts, husbands, wives and children as RINs.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/database_writer.h"
#include "import/gedcom_import.h"

namespace kinfolio {

// One NOTE of an individual: its own text, or a pointer to a shared note.
struct NotePiece {
    int line = 0;
    std::string text;
    std::string pointer;
};

struct PendingPerson {
    std::string xref;
    int line = 0;
    PersonEntry entry;
    bool named = false;
    std::string suffix;  // the text after /Surname/
    std::string nsfx, titl;
    std::vector<NotePiece> notes;
};

struct Reference {
    std::string xref;
    int line = 0;
};

struct PendingFamily {
    std::string xref;
    int line = 0;
    std::optional<Reference> husband, wife;
    std::vector<Reference> children;
    FamilyEntry entry;
    bool married = false;
};

// Everything the reading gathered from the file.
struct GedcomRecords {
    std::vector<PendingPerson> people;
    std::vector<PendingFamily> families;
    std::map<std::string, std::string> sharedNotes;  // by cross-reference, in code page 437
};

// "line N: text" added to the warnings or to the errors of the import.
void addImportWarning(GedcomImport& result, int line, const std::string& text);
void addImportError(GedcomImport& result, int line, const std::string& text);

// A name or place word as it is stored: trimmed, in code page 437, cut to the 17 bytes of a
// name node (with a warning) and trimmed again after the cut.
std::string importedNameWord(GedcomImport& result, int line, std::string_view utf8);

// Numbers the records and fills result.database; what cannot be numbered or linked goes to
// result.errors, and the database is then left as it is.
void buildImportedDatabase(const GedcomRecords& records, GedcomImport& result);

}  // namespace kinfolio
