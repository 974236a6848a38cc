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

// The number of times the text holds the pattern (occurrences that do not overlap).
int countOccurrences(const std::string& text, const std::string& pattern);

// The value of each attribute name="..." of every element <tag ... of the XML, in order, with
// the five XML entities turned back into their characters.
std::vector<std::string> xmlAttributeValues(const std::string& xml, const std::string& tag,
                                            const std::string& name);

}  // namespace kinfolio
