// Text that reaches another program as it was stored: every byte in a given name, a place level
// and a note of a database goes out through kinfolio-export and comes back through kinfolio-import
// as the same byte, for each format and kind of export.
#include <gtest/gtest.h>

#include <functional>

#include "db/database.h"
#include "db/individual_record.h"
#include "db/name_store.h"
#include "db/notes.h"
#include "tests/support/test_database.h"
#include "tests/support/test_helpers.h"
#include "tests/support/test_people.h"

namespace kinfolio {
namespace {

enum class Field { givenName, placeLevel, note };

// One export the other program reads, and the bytes of each field it carries.
struct ExportForm {
    const char* name;
    std::string options;  // of kinfolio-export
    std::function<bool(int byte, Field field)> carries;
};

// The exact kind carries every byte a text can hold (1 to 255). The kind for other programs writes
// each byte as its character of the program's table, and carries every byte the worksheet shows as
// a letter or a sign (32 to 255) but for the separators of its lines: a blank and "/" within a
// given name (NAME splits the given names at blanks and ends them at the surname's "/"), and ","
// in a place level (PLAC splits the levels at commas). Bytes 1 to 31 are control bytes, which it
// writes as their glyphs (☺, ♥, ←), and a glyph is read as that sign, never as a control byte.
bool carriedForOtherPrograms(int byte, Field field) {
    switch (field) {
        case Field::givenName:
            return byte > 32 && byte != '/';
        case Field::placeLevel:
            return byte >= 32 && byte != ',';
        case Field::note:
            return byte >= 32;
    }
    return false;
}

const ExportForm exportForms[] = {
    {"GEDCOM 5.5.1 for other programs", "", carriedForOtherPrograms},
    {"GEDCOM 5.5.1, exact", "--exact", [](int, Field) { return true; }},
    {"GEDCOM 7.0 for other programs", "--gedcom 7", carriedForOtherPrograms},
    {"GEDCOM 7.0, exact", "--exact --gedcom 7", [](int, Field) { return true; }},
};

// RIN n holds byte n in the middle of its given name (between Latin letters), a place level of its
// birth (between Greek letters of the code page: Σ and σ) and its note (between box-drawing signs),
// where the form carries it; a plain text where it does not.
FamilyDatabase everyByte(const ExportForm& form) {
    FamilyDatabase database;
    for (int byte = 1; byte <= 255; ++byte) {
        const char c = static_cast<char>(byte);
        PersonEntry person = testPerson(
            form.carries(byte, Field::givenName) ? std::string{'A', c, 'z'} : "Az", "Smith");
        person.birth.place = {
            "Salem",
            form.carries(byte, Field::placeLevel) ? std::string{'\xE4', c, '\xE5'} : "\xE4\xE5", "",
            "USA"};
        person.notes =
            form.carries(byte, Field::note) ? std::string{'\xC9', c, '\xBB'} : "\xC9\xBB";
        database.people.push_back(person);
    }
    return database;
}

// The note of a person as its bytes, line ends as byte 1.
std::string noteBytes(const Database& database, NoteRef ref) {
    std::string text;
    walkNotes(database, ref,
              {[&](std::string_view piece) { text += piece; }, [&] { text += '\x01'; }});
    return text;
}

std::string hexOf(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (const char c : bytes) {
        hex += digits[static_cast<uint8_t>(c) >> 4];
        hex += digits[static_cast<uint8_t>(c) & 15];
        hex += ' ';
    }
    return hex;
}

TEST(ExportedText, EveryByteComesBackThroughExportAndImport) {
    const std::string tools = std::string(KINFOLIO_BINARY_DIR) + "/";
    for (const ExportForm& form : exportForms) {
        SCOPED_TRACE(form.name);
        const TestDatabase original(everyByte(form));
        TemporaryDirectory work;
        const std::string file = work.file("export.ged");
        const ShellRun exported =
            runShellCommand(tools + "kinfolio-export " + form.options + " " +
                            shellQuoted(original.directory.path) + " " + shellQuoted(file));
        ASSERT_EQ(exported.status, 0) << exported.output;
        const ShellRun imported = runShellCommand(tools + "kinfolio-import " + shellQuoted(file) +
                                                  " " + shellQuoted(work.file("db")));
        ASSERT_EQ(imported.status, 0) << imported.output;  // not a warning either

        const Database before = loadDatabase(original.databaseDir);
        const Database after = loadDatabase(work.file("db") + "/");
        for (int32_t rin = 1; rin <= 255; ++rin) {
            const IndividualRecord was = readIndividual(before, rin);
            const IndividualRecord is = readIndividual(after, rin);
            const auto expectSame = [&](const std::string& got, const std::string& wanted,
                                        const char* what) {
                EXPECT_EQ(got, wanted) << what << " of RIN " << rin << ": " << hexOf(got)
                                       << "instead of " << hexOf(wanted);
            };
            expectSame(nameText(after, is.given1), nameText(before, was.given1), "given name");
            expectSame(nameText(after, is.birthPlace[1]), nameText(before, was.birthPlace[1]),
                       "place level");
            expectSame(noteBytes(after, is.notesRef), noteBytes(before, was.notesRef), "note");
        }
    }
}

}  // namespace
}  // namespace kinfolio
