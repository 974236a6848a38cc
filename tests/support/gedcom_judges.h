#pragma once
// Programs nobody here wrote, judging GEDCOM files: Gramps, run headless, and the Perl module
// Gedcom.pm (Debian's libgedcom-perl). scripts/install-deps.sh installs both; a test that needs
// one fails with a clear message when it is missing, it is never skipped.
//
//   GRAMPSHOME=<fresh folder> gramps -y -C t -i FILE -e tree.gramps
// imports the file into a new family tree, prints its import report and exports the tree as
// Gramps XML (gzip). Gramps always exits 0, so its verdict is read from the report text.
//   Gedcom->new(gedcom_file => FILE, grammar_version => "5.5.1")->validate
// reads the file against the 5.5.1 grammar and checks that the links go both ways.

#include <string>
#include <vector>

namespace kinfolio {

// What Gramps made of a GEDCOM file.
struct GrampsReading {
    std::string failure;    // why Gramps could not be run or gave no tree; empty when it did
    std::string report;     // everything the import and export printed
    bool noErrors = false;  // the import report says "No errors detected"
    std::string xml;        // the exported tree, unpacked
    int people = 0;         // <person elements of the tree
    int families = 0;       // <family elements
    int dateValues = 0;     // <dateval: dates Gramps understood
    std::vector<std::string> dateTexts;  // the val of each <datestr: dates kept as text only
};

// Imports the file into a fresh tree (its own GRAMPSHOME, removed afterwards) and exports it.
GrampsReading readWithGramps(const std::string& gedcomPath);

// Text reports Gramps wrote of a GEDCOM file, one for each option string asked for ("name=
// ancestor_report,pid=I0012,maxgen=4,..."; the output file and format are added), all in one run
// of Gramps on a fresh tree (its own GRAMPSHOME, removed afterwards).
struct GrampsReports {
    std::string failure;             // why Gramps could not be run; empty when it ran
    std::string log;                 // everything Gramps printed
    std::vector<std::string> texts;  // in the order of the options; empty where none was written
};

GrampsReports grampsTextReports(const std::string& gedcomPath,
                                const std::vector<std::string>& reportOptions);

// What Gedcom.pm said of a GEDCOM file.
struct GedcomPmVerdict {
    std::string failure;  // why the module could not be run; empty when it ran
    bool valid = false;   // validate() returned true
    std::string report;   // its messages (one line per fault it found)
};

GedcomPmVerdict validateWithGedcomPm(const std::string& gedcomPath);

// What the FamilySearch GEDCOM 7 type checker said of a file: node validate.mjs FILE in the
// judges folder outside the source tree (../shared/judges/gedcom7; CMake's KINFOLIO_GEDCOM7_JUDGE
// says which), with FamilySearch's structure registry. It prints "error: ..." and "warning: ..." (a
// warning may go on over more lines), then "N errors, M warnings".
struct Gedcom7Verdict {
    std::string missing;  // node or the checker is not there: what, for a skip; else empty
    std::string failure;  // the checker ran but gave no verdict line
    int errorCount = 0;
    int warningCount = 0;
    std::vector<std::string> errors;    // each without "error: "
    std::vector<std::string> warnings;  // each without "warning: ", its lines joined
    std::string report;                 // all it printed
};

Gedcom7Verdict checkGedcom7(const std::string& gedcomPath);

// Why the checker cannot run (node or the checker is not there); empty when it can.
std::string gedcom7CheckerMissing();

// The folder of the checker's own test files, FamilySearch's GEDCOM 7.0 files.
std::string gedcom7TestFiles();

// The warnings of a verdict that are not about an underscore tag of ours (declared in HEAD.SCHMA
// under https://kinfolio.example/gedcom/) being absent from FamilySearch's registry: the checker
// warns of every extension the registry lacks, and of the tag definitions of HEAD.SCHMA, whose
// type it does not parse.
std::vector<std::string> warningsBesideOurExtensions(const Gedcom7Verdict& verdict);

// What a user browsing a Gramps XML tree would take for junk, one line each: an event of a type
// that is not one of Gramps' standard types (Gramps makes one of each unknown tag) and an
// attribute whose value is a run of hex.
std::vector<std::string> grampsJunk(const std::string& xml);

// The number of times the text holds the pattern (occurrences that do not overlap).
int countOccurrences(const std::string& text, const std::string& pattern);

// The value of each attribute name="..." of every element <tag ... of the XML, in order, with
// the five XML entities turned back into their characters.
std::vector<std::string> xmlAttributeValues(const std::string& xml, const std::string& tag,
                                            const std::string& name);

}  // namespace kinfolio
