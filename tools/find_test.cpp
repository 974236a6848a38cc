// The find program as a user runs it: on a database made by the project's writer, on the
// imported sample family, and on folders that hold no database or a damaged one.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/code_page_437.h"
#include "tests/support/sample_database.h"
#include "tests/support/test_database.h"

namespace kinfolio {
namespace {

// Runs kinfolio-find with the arguments (UTF-8), each quoted for the shell.
ShellRun runFind(const std::vector<std::string>& arguments) {
    // The program is run from the build folder, so these tests cover the command line, the exit
    // status and the printed bytes together.
    std::string command = shellQuoted(std::string(KINFOLIO_BINARY_DIR) + "/kinfolio-find");
    for (const std::string& argument : arguments) {
        command += " " + shellQuoted(argument);
    }
    // An empty standard input keeps a run from ever waiting for the terminal of whoever runs the
    // tests.
    return runShellCommand(command + " </dev/null");
}

PersonEntry person(const std::string& given1, const std::string& surname, char sex = 'M') {
    // The database holds code page 437, so the ä of Schäfer must become its single byte here; the
    // expected outputs below are UTF-8 again.
    return testPerson(utf8ToCp437(given1), utf8ToCp437(surname), sex);
}

// A person's RIN is the place in this list counted from 1: John Smith is 1, Gone Smith 8 and the
// John without a surname 13. Append new people at the end, or the numbers in the expected lines
// shift.
FamilyDatabase families() {
    FamilyDatabase family;
    // The sex D marks Gone Smith as deleted, so RIN 8 must appear in no result. The lower-case
    // smith at RIN 10 tests comparison without case, and Schäfer beside Schaefer tells the accent
    // rule from the Soundex rule.
    family.people = {
        person("John", "Smith"),    person("Anna", "Smith", 'F'),  person("Peter", "Smyth"),
        person("Hans", "Schmidt"),  person("Gottlieb", "Schäfer"), person("Karl", "Schaefer"),
        person("Tom", "Goldsmith"), person("Gone", "Smith", 'D'),  person("Adam", "Smith"),
        person("John", "smith"),    person("Lars", "Jorgensen"),   person("Victoria", ""),
        person("John", ""),
    };
    // Only this person has dates, so one record shows the filled columns and the others the blank
    // form.
    family.people[0].birth.date = testDate(12, 1, 1900);
    family.people[0].death.date = testDate(3, 3, 1970);
    // The second given name lets --given=MARIA show that more than the first name is searched.
    family.people[1].given2 = "Maria";
    family.people[1].title = "Dr.";
    return family;
}

TEST(FindProgram, ListsTheIndividualsByStoredSoundAlikeOrPartialName) {
    const TestDatabase database(families());
    const std::string dir = database.directory.path;
    // The tail of a line without dates: both blank date columns, each with its leading tab, and
    // the newline.
    const std::string none = "\t___ ____ _____\t___ ____ _____\n";
    // The order is by name first, which puts RIN 9 (Adam) ahead of 1; the two called John tie and
    // fall back on RIN, 1 before 10.
    const std::string smiths = "9\tAdam SMITH\tM" + none + "2\tAnna Maria SMITH Dr.\tF" + none +
                               "1\tJohn SMITH\tM\t12 Jan 1900\t3 Mar 1970\n" + "10\tJohn SMITH\tM" +
                               none;
    struct Case {
        std::vector<std::string> arguments;
        std::string output;
    };
    // Smith, Smyth and Schmidt share the Soundex code S530, while Goldsmith starts with G and is
    // found only by --partial. In the same way schafer is not inside Schaefer, so --partial finds
    // RIN 5 alone where --soundex finds 6 as well. Karl with Smyth finds nobody, since the only
    // Karl is a Schaefer (S160). The last case shows that a surname of blanks counts as empty.
    const std::vector<Case> cases = {
        // The case of a to z aside, ordered by name and then RIN; the deleted record is left out.
        {{dir, "SMITH"}, smiths},
        {{dir, "--soundex", "Smith"},
         "4\tHans SCHMIDT\tM" + none + smiths + "3\tPeter SMYTH\tM" + none},
        {{dir, "--partial", "smi"}, "7\tTom GOLDSMITH\tM" + none + smiths},
        // Accents aside: ä is a.
        {{dir, "--soundex", "Schafer"},
         "6\tKarl SCHAEFER\tM" + none + "5\tGottlieb SCHäFER\tM" + none},
        {{dir, "--partial", "schafer"}, "5\tGottlieb SCHäFER\tM" + none},
        {{dir, "Schäfer"}, "5\tGottlieb SCHäFER\tM" + none},
        // A letter that code page 437 lacks is taken as the importer stores it.
        {{dir, "Jørgensen"}, "11\tLars JORGENSEN\tM" + none},
        // A given name in any of the three places, matched as the surname is.
        {{dir, "--given", "john", "Smith"},
         "1\tJohn SMITH\tM\t12 Jan 1900\t3 Mar 1970\n10\tJohn SMITH\tM" + none},
        {{dir, "--given=MARIA", "Smith"}, "2\tAnna Maria SMITH Dr.\tF" + none},
        {{dir, "--soundex", "--given", "Karl", "Smyth"}, ""},
        {{dir, "--soundex", "--given", "Jon", "Smyth"},
         "1\tJohn SMITH\tM\t12 Jan 1900\t3 Mar 1970\n10\tJohn SMITH\tM" + none},
        // A given name alone takes any surname, none included; an empty surname is none.
        {{dir, "--given", "john"},
         "13\tJohn\tM" + none + "1\tJohn SMITH\tM\t12 Jan 1900\t3 Mar 1970\n10\tJohn SMITH\tM" +
             none},
        {{dir, "--given", "Victoria"}, "12\tVictoria\tM" + none},
        {{dir, "--given", "Victoria", ""}, "12\tVictoria\tM" + none},
        {{dir, "--given", "Victoria", "Smith"}, ""},
        {{dir, "  "}, "13\tJohn\tM" + none + "12\tVictoria\tM" + none},
    };
    for (const Case& item : cases) {
        const ShellRun run = runFind(item.arguments);
        // The first argument is the same temporary folder in each case, so the second one is shown
        // to tell the cases apart.
        EXPECT_EQ(run.output, item.output) << item.arguments[1];
        // The expected status follows from the expected text: an empty list must end with 1, any
        // other with 0.
        EXPECT_EQ(run.status, item.output.empty() ? 1 : 0) << item.arguments[1];
    }
}

TEST(FindProgram, FindsSoundAlikeNamesOfTheSampleFamily) {
    const TemporaryDirectory database;
    // A fatal failure inside the helper ends only the helper; this wrapper ends the test too,
    // instead of searching a database that was not made.
    ASSERT_NO_FATAL_FAILURE(importSampleDatabase(database.path));

    // Typed without the umlaut, and spelled as it sounds.
    const ShellRun schaefer = runFind({database.path, "--soundex", "Shafer"});
    EXPECT_EQ(schaefer.status, 0);
    std::vector<std::string> names;
    // Each round takes one line and goes on after its newline, so the output must end in a
    // newline, as line() writes it.
    for (size_t start = 0; start < schaefer.output.size();) {
        const size_t end = schaefer.output.find('\n', start);
        const std::string line = schaefer.output.substr(start, end - start);
        // The name lies between the first and second tab. In a line starting 5, tab, Gottlieb
        // SCHäFER, tab, the tabs are at 1 and 19, which gives 17 bytes from position 2, the ä
        // taking two.
        names.push_back(line.substr(line.find('\t') + 1,
                                    line.find('\t', line.find('\t') + 1) - line.find('\t') - 1));
        start = end + 1;
    }
    // Shafer and Schäfer both have the code S160. Comparing the whole list checks the order and
    // that nobody else is found, while the RINs stay out of the test.
    EXPECT_EQ(names,
              (std::vector<std::string>{"Ernst SCHäFER", "Gottlieb SCHäFER", "Lina SCHäFER"}));

    const ShellRun albrecht = runFind({database.path, "--partial", "--given", "friedrich", "albr"});
    EXPECT_EQ(albrecht.status, 0);
    // The tabs on both sides pin the complete name and the sex, but leave the RIN and the dates
    // open.
    EXPECT_NE(albrecht.output.find("\tJohann Friedrich ALBRECHT\tM\t"), std::string::npos)
        << albrecht.output;
    // ALBRIGHT holds albr too, so only the given name can keep such a person out of the list.
    EXPECT_EQ(albrecht.output.find("ALBRIGHT"), std::string::npos) << albrecht.output;
}

TEST(FindProgram, RefusesWrongCommandLinesAndSaysWhatIsWrongWithTheDatabase) {
    TestDatabase damaged(families());
    // The cut is made in the image in memory; rewrite() has to follow for the program to meet it
    // on disk.
    damaged.image.individuals.resize(10);  // shorter than the header
    damaged.rewrite();
    const TemporaryDirectory empty;
    const std::string usage =
        "usage: kinfolio-find DIR [--soundex|--partial] [--given TEXT] [SURNAME]\n";
    // The status is written out here because statuses 2 and 3 both come with a message, so it
    // cannot be derived from the output.
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string output;
    };
    // The first five cases name no folder or an empty one, and must still end with 2: the command
    // line is judged before the database is looked for, which would give 3.
    const std::vector<Case> cases = {
        {{}, 2, usage},
        {{empty.path}, 2, "kinfolio-find: name a surname, or --given\n" + usage},
        {{empty.path, "--given", "", "a", "b"}, 2, usage},
        {{empty.path, "--soundex", "--partial", "Smith"},
         2,
         "kinfolio-find: --soundex and --partial exclude each other\n" + usage},
        {{empty.path, "--exact", "Smith"}, 2, "kinfolio-find: unknown option --exact\n" + usage},
        {{empty.path, "Smith"},
         3,
         "kinfolio-find: " + empty.path + ": no database here: " + empty.path +
             "/NAME2.DAT is missing\n"},
        {{empty.path, "--given", "Victoria"},
         3,
         "kinfolio-find: " + empty.path + ": no database here: " + empty.path +
             "/NAME2.DAT is missing\n"},
        {{empty.path + "/none", "Smith"},
         3,
         "kinfolio-find: " + empty.path + "/none: no such directory\n"},
        {{damaged.directory.path, "Smith"},
         3,
         "kinfolio-find: " + damaged.directory.path + ": the database is damaged (error 62)\n"},
    };
    for (const Case& item : cases) {
        const ShellRun run = runFind(item.arguments);
        EXPECT_EQ(run.status, item.status) << run.output;
        // The program sends these messages to standard error, so the comparison relies on the
        // run's output holding that stream as well.
        EXPECT_EQ(run.output, item.output);
    }
    const ShellRun help = runFind({"--help"});
    EXPECT_EQ(help.status, 0);
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the help opens with the usage line.
    EXPECT_EQ(help.output.rfind(usage, 0), 0u) << help.output;
    EXPECT_NE(help.output.find("--soundex"), std::string::npos);
}

}  // namespace
}  // namespace kinfolio
