/*
 * Runs outside genealogy programs on a GEDCOM file and turns their textual output into results
 * that tests can compare. Each judge first makes sure its program can be started and otherwise
 * returns early with the reason in its result, so a caller must look at that text before it trusts
 * the other values. Gramps works in a temporary folder that serves as its home, and its exported
 * XML is searched as plain text, without an XML parser. The GEDCOM 7 checker's output is split
 * into errors and warnings, from which a second step removes the warnings expected for the
 * program's own extension tags.
 */
#include "tests/support/gedcom_judges.h"

#include <cstdio>
#include <filesystem>
#include <set>

#include "tests/support/temporary_directory.h"
#include "tests/support/test_helpers.h"

namespace kinfolio {

namespace {

// Begins with a blank because it is appended to a finished message. Being a plain character
// pointer, it can only be joined with + when the other operand is already a std::string, hence the
// conversions where it is used.
constexpr const char* installHint = " (scripts/install-deps.sh installs it)";

// Success means exit status 0. Standard input is empty, so a program that asks a question meets
// the end of input instead of holding up the test. The text goes to the shell as it is, so callers
// must quote paths themselves.
bool commandRuns(const std::string& commandLine) {
    return runShellCommand(commandLine + " </dev/null").status == 0;
}

// Needed because the Gramps commands change into the temporary home before they open the file; a
// relative path would then be looked up in the wrong folder.
std::string absolutePath(const std::string& path) {
    return std::filesystem::absolute(path).string();
}

// Goes through the text once and never looks again at what it has produced, so an escaped
// ampersand cannot start a second replacement: "&amp;lt;" becomes "&lt;" and not "<". Other
// references, such as numeric ones, are copied unchanged.
std::string unescapedXml(const std::string& text) {
    static const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    std::string result;
    for (size_t i = 0; i < text.size();) {
        bool replaced = false;
        for (const auto& [entity, character] : entities) {
            const std::string_view name(entity);
            if (text.compare(i, name.size(), name) == 0) {
                result += character;
                i += name.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            result += text[i++];
        }
    }
    return result;
}

}  // namespace

// Counts matches that do not overlap, since the search goes on behind each match: "aa" is found
// once in "aaa". The pattern must not be empty, or the search would never move on.
int countOccurrences(const std::string& text, const std::string& pattern) {
    int count = 0;
    for (size_t at = text.find(pattern); at != std::string::npos;
         at = text.find(pattern, at + pattern.size())) {
        ++count;
    }
    return count;
}

// Gives at most one value per element, in document order and with the entities resolved. Elements
// without the attribute add nothing, so positions in the result need not match positions of the
// elements.
std::vector<std::string> xmlAttributeValues(const std::string& xml, const std::string& tag,
                                            const std::string& name) {
    std::vector<std::string> values;
    // The blank after the tag keeps longer tag names out: "<event " does not match "<eventref ".
    // The blank before the attribute name does the same for names that merely end alike.
    const std::string open = "<" + tag + " ";
    const std::string attribute = " " + name + "=\"";
    for (size_t at = xml.find(open); at != std::string::npos; at = xml.find(open, at + 1)) {
        const size_t end = xml.find('>', at);
        const size_t start = xml.find(attribute, at);
        // The attribute search runs on past the element's end, so a hit behind the closing bracket
        // belongs to a later element and must not be credited to this one.
        if (start == std::string::npos || start > end) {
            continue;
        }
        const size_t valueStart = start + attribute.size();
        const size_t valueEnd = xml.find('"', valueStart);
        values.push_back(unescapedXml(xml.substr(valueStart, valueEnd - valueStart)));
    }
    return values;
}

// Imports the file into a new tree and exports that tree again, so the counts and date texts show
// what Gramps understood, not what the GEDCOM file says. The report is filled in even when the
// export fails.
GrampsReading readWithGramps(const std::string& gedcomPath) {
    GrampsReading reading;
    if (!commandRuns("command -v gramps")) {
        reading.failure = std::string("gramps is not installed") + installHint;
        return reading;
    }
    const TemporaryDirectory home;
    const std::string tree = home.file("tree.gramps");
    // A fresh GRAMPSHOME holds the new tree "t"; HOME too, so that nothing of the user's is read.
    const ShellRun run = runShellCommand(
        "cd " + shellQuoted(home.path) + " && env HOME=" + shellQuoted(home.path) +
        " GRAMPSHOME=" + shellQuoted(home.path) + " LANG=C.UTF-8 gramps -y -C t -i " +
        shellQuoted(absolutePath(gedcomPath)) + " -e " + shellQuoted(tree) + " </dev/null");
    reading.report = run.output;
    // The verdict is taken from the wording of the output, which is why the command sets
    // LANG=C.UTF-8 to ask for untranslated messages.
    reading.noErrors = run.output.find("No errors detected") != std::string::npos;
    const std::string xmlFile = home.file("tree.xml");
    // The exported tree is gzip-compressed XML. Unpacking it also tests whether the export worked:
    // a missing file makes gzip fail, and Gramps' own output then becomes the failure text.
    if (!commandRuns("gzip -dc " + shellQuoted(tree) + " >" + shellQuoted(xmlFile))) {
        reading.failure = "Gramps wrote no tree:\n" + run.output;
        return reading;
    }
    reading.xml = readFileBytes(xmlFile);
    reading.people = countOccurrences(reading.xml, "<person ");
    reading.families = countOccurrences(reading.xml, "<family ");
    reading.dateValues = countOccurrences(reading.xml, "<dateval ");
    reading.dateTexts = xmlAttributeValues(reading.xml, "datestr", "val");
    return reading;
}

// A single Gramps run imports the file once and then writes all the reports, one "-a report"
// action for each entry of reportOptions. The entry's index names its output file, so texts[i]
// belongs to reportOptions[i].
GrampsReports grampsTextReports(const std::string& gedcomPath,
                                const std::vector<std::string>& reportOptions) {
    GrampsReports reports;
    if (!commandRuns("command -v gramps")) {
        reports.failure = std::string("gramps is not installed") + installHint;
        return reports;
    }
    const TemporaryDirectory home;
    std::string actions;
    for (size_t i = 0; i < reportOptions.size(); ++i) {
        actions += " -a report -p " + shellQuoted(reportOptions[i] + ",off=txt,of=" +
                                                  home.file("report" + std::to_string(i) + ".txt"));
    }
    const ShellRun run = runShellCommand(
        "cd " + shellQuoted(home.path) + " && env HOME=" + shellQuoted(home.path) +
        " GRAMPSHOME=" + shellQuoted(home.path) + " LANG=C.UTF-8 gramps -y -C t -i " +
        shellQuoted(absolutePath(gedcomPath)) + actions + " </dev/null");
    reports.log = run.output;
    for (size_t i = 0; i < reportOptions.size(); ++i) {
        reports.texts.push_back(readFileBytes(home.file("report" + std::to_string(i) + ".txt")));
    }
    return reports;
}

// The Perl program stands in single quotes so that the shell leaves $ARGV[0] and $g alone; the
// path is passed as an argument and never becomes part of the Perl code.
GedcomPmVerdict validateWithGedcomPm(const std::string& gedcomPath) {
    GedcomPmVerdict verdict;
    if (!commandRuns("perl -MGedcom -e 1")) {
        verdict.failure = std::string("Gedcom.pm (libgedcom-perl) is not installed") + installHint;
        return verdict;
    }
    // validate() warns one line per fault; the last line is the verdict.
    const ShellRun run = runShellCommand(
        "perl -MGedcom -e 'my $g = Gedcom->new(gedcom_file => $ARGV[0], grammar_version => "
        "\"5.5.1\", read_only => 1); print $g->validate ? \"\\nVALID\\n\" : \"\\nINVALID\\n\"' " +
        shellQuoted(absolutePath(gedcomPath)) + " </dev/null");
    verdict.report = run.output;
    // The line break before VALID matters: output that ends in "INVALID" also ends in "VALID", but
    // not with a line break directly before it.
    verdict.valid = run.status == 0 && run.output.ends_with("\nVALID\n");
    // Keeps two results apart: a file judged invalid has valid false and no failure text, while a
    // run that broke off has both valid false and a failure text.
    if (run.status != 0) {
        verdict.failure = "Gedcom.pm did not run to its end:\n" + run.output;
    }
    return verdict;
}

// Lists signs that something was imported as raw data: events whose type is not in the table
// below, compared exactly and with case, and attribute values that look like hexadecimal dumps.
std::vector<std::string> grampsJunk(const std::string& xml) {
    static const std::set<std::string> standardTypes = {"Adopted",
                                                        "Birth",
                                                        "Death",
                                                        "Adult Christening",
                                                        "Baptism",
                                                        "Bar Mitzvah",
                                                        "Bas Mitzvah",
                                                        "Blessing",
                                                        "Burial",
                                                        "Cause Of Death",
                                                        "Census",
                                                        "Christening",
                                                        "Confirmation",
                                                        "Cremation",
                                                        "Degree",
                                                        "Education",
                                                        "Elected",
                                                        "Emigration",
                                                        "First Communion",
                                                        "Immigration",
                                                        "Graduation",
                                                        "Medical Information",
                                                        "Military Service",
                                                        "Naturalization",
                                                        "Nobility Title",
                                                        "Number of Marriages",
                                                        "Occupation",
                                                        "Ordination",
                                                        "Probate",
                                                        "Property",
                                                        "Religion",
                                                        "Residence",
                                                        "Retirement",
                                                        "Will",
                                                        "Marriage",
                                                        "Marriage Settlement",
                                                        "Marriage License",
                                                        "Marriage Contract",
                                                        "Marriage Banns",
                                                        "Engagement",
                                                        "Divorce",
                                                        "Divorce Filing",
                                                        "Annulment",
                                                        "Alternate Marriage",
                                                        "Stillbirth"};
    std::vector<std::string> junk;
    for (size_t at = xml.find("<event "); at != std::string::npos;
         at = xml.find("<event ", at + 1)) {
        const size_t start = xml.find("<type>", at) + 6;
        const std::string type = xml.substr(start, xml.find("</type>", start) - start);
        if (!standardTypes.contains(type)) {
            junk.push_back("an event of type " + type);
        }
    }
    for (const std::string& value : xmlAttributeValues(xml, "attribute", "value")) {
        // Six or more characters, all hexadecimal digits, count as a dump. "00FF1A" is reported,
        // and so is the plain number "123456", but "12345" is too short.
        if (value.size() >= 6 &&
            value.find_first_not_of("0123456789ABCDEFabcdef") == std::string::npos) {
            junk.push_back("an attribute of value " + value);
        }
    }
    return junk;
}

namespace {

// The folder comes from a macro that must be defined when this is compiled; the checker script and
// its test files are both looked up below it.
std::string gedcom7Judges() {
    return KINFOLIO_GEDCOM7_JUDGE;
}

}  // namespace

std::string gedcom7TestFiles() {
    return gedcom7Judges() + "/testfiles";
}

// An empty result means that the checker can be run; otherwise the text says what is lacking. Node
// is tried before the script is looked for.
std::string gedcom7CheckerMissing() {
    if (!commandRuns("node --version >/dev/null")) {
        return "node is not installed" + std::string(installHint);
    }
    const std::string checker = gedcom7Judges() + "/validate.mjs";
    if (!std::filesystem::exists(checker)) {
        return "the GEDCOM 7 checker " + checker + " is not there";
    }
    return "";
}

Gedcom7Verdict checkGedcom7(const std::string& gedcomPath) {
    Gedcom7Verdict verdict;
    const std::string checker = gedcom7Judges() + "/validate.mjs";
    verdict.missing = gedcom7CheckerMissing();
    if (!verdict.missing.empty()) {
        return verdict;
    }
    const ShellRun run = runShellCommand("node " + shellQuoted(checker) + " " +
                                         shellQuoted(absolutePath(gedcomPath)) + " </dev/null");
    verdict.report = run.output;
    // Points to the list and not to its last string, because a later push_back may move the
    // strings. It is set only right after a push_back, so back() below always has an element.
    std::vector<std::string>* last = nullptr;  // the list a continued line belongs to
    bool counted = false;
    size_t start = 0;
    while (start < run.output.size()) {
        // The last line may lack a line break; find then gives npos, and the minimum turns this
        // into the end of the text. Start moves one past it and the loop ends.
        const size_t end = std::min(run.output.find('\n', start), run.output.size());
        const std::string line = run.output.substr(start, end - start);
        start = end + 1;
        if (line.starts_with("error: ")) {
            verdict.errors.push_back(line.substr(7));
            last = &verdict.errors;
        } else if (line.starts_with("warning: ")) {
            verdict.warnings.push_back(line.substr(9));
            last = &verdict.warnings;
        } else if (std::sscanf(line.c_str(), "%d errors, %d warnings", &verdict.errorCount,
                               &verdict.warningCount) == 2) {
            counted = true;
            last = nullptr;
        } else if (last != nullptr) {
            // A line with no known beginning continues the message before it: "warning: a"
            // followed by "b" is kept as one warning of two lines. Lines before the first message
            // are dropped.
            last->back() += "\n" + line;
        }
    }
    // The exit status is not consulted; the summary line is the evidence that the checker got to
    // its end.
    if (!counted) {
        verdict.failure = "the checker gave no count of errors and warnings: " + run.output;
    }
    return verdict;
}

std::vector<std::string> warningsBesideOurExtensions(const Gedcom7Verdict& verdict) {
    const std::string ours = "https://kinfolio.example/gedcom/_";
    std::vector<std::string> others;
    for (const std::string& warning : verdict.warnings) {
        // All three conditions must hold. A warning that has gathered continuation lines is kept,
        // so unexpected output attached to a harmless warning still reaches the test.
        const bool unregistered = warning.starts_with("Unregistered extension substructure of ") &&
                                  warning.find(": " + ours) != std::string::npos &&
                                  warning.find('\n') == std::string::npos;
        const bool askedToRegister = warning.starts_with("\u261B Register extensions at ");
        const bool tagDefinition = warning ==
                                   "parser does not understand datatype "
                                   "https://gedcom.io/terms/v7/type-TagDef; leaving as-is";
        if (!unregistered && !askedToRegister && !tagDefinition) {
            others.push_back(warning);
        }
    }
    return others;
}

}  // namespace kinfolio
