// kinfolio-find DIR [--soundex|--partial] [--given TEXT] [SURNAME]: the individuals of a database
// by name, one line each, for finding a RIN without the search form.
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/code_page_437.h"
#include "base/code_page_437_transliteration.h"
#include "base/program_error.h"
#include "search/individual_finder.h"
#include "tools/support/tool_command_line.h"

namespace {

using namespace kinfolio;

// These values are what a script sees, and find_test.cpp checks them as bare numbers, so they
// change together with the help text and the tests.
constexpr int exitFound = 0;
constexpr int exitNoneFound = 1;
constexpr int exitUsage = 2;
constexpr int exitDatabase = 3;

constexpr std::string_view usage =
    "usage: kinfolio-find DIR [--soundex|--partial] [--given TEXT] [SURNAME]\n";

constexpr std::string_view help =
    "Lists the individuals of the database in DIR whose surname is SURNAME, one line each:\n"
    "RIN, full name, sex, birth date and death date, separated by tabs, ordered by name and\n"
    "then by RIN. Names are compared without regard to the case of a to z. Deleted records\n"
    "are left out. The database is only read. An empty SURNAME (\"\") finds the individuals\n"
    "without a surname; with --given, SURNAME may be left out to take any surname.\n"
    "\n"
    "  --soundex     also surnames that sound alike (the same American Soundex code;\n"
    "                accented letters count as their base letter)\n"
    "  --partial     surnames that hold SURNAME anywhere, accents aside\n"
    "  --given TEXT  only individuals with TEXT as one of their given names, matched the\n"
    "                same way as the surname\n"
    "  --help        this text\n"
    "\n"
    "Exit status: 0 when someone was found, 1 when nobody was, 2 for a wrong command line,\n"
    "3 when the database is missing or cannot be read.\n";

constexpr ToolTexts texts{.name = "kinfolio-find", .usage = usage, .help = help};

// A name typed on the command line as the importer stores names: letters that code page 437
// lacks become their nearest Latin letters (Jørgensen as Jorgensen).
std::string commandLineText(const std::string& utf8) {
    // The finder compares with stored bytes, so the UTF-8 of the command line has to be converted
    // before it enters a FindRequest; line() makes the opposite conversion for output.
    return transliterateToCp437(utf8).bytes;
}

// The directory stays in UTF-8 as typed, while the names inside the request are already in code
// page 437.
struct Arguments {
    std::string directory;
    FindRequest request;
};

// The command line, or nothing after a message on standard error.
std::optional<Arguments> parseArguments(const std::vector<std::string>& words) {
    Arguments arguments;
    std::vector<std::string> positional;
    bool soundex = false;
    bool partial = false;
    // Options may stand before, between or after the positional words, which are only collected
    // here and judged by their number after the loop.
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word == "--soundex") {
            soundex = true;
        } else if (word == "--partial") {
            partial = true;
        } else if (word == "--given" && i + 1 < words.size()) {
            // The next word is taken whatever it looks like, even one that starts with dashes. As
            // the last word, --given has nothing to take and falls through to the unknown option
            // message.
            arguments.request.given = commandLineText(words[++i]);
        } else if (word.starts_with("--given=")) {
            // The prefix --given= is 8 characters long, so --given=MARIA leaves MARIA.
            arguments.request.given = commandLineText(word.substr(8));
        } else if (word == "--") {
            // Everything after a bare -- is positional, which lets a surname or folder begin with
            // two dashes.
            positional.insert(positional.end(), words.begin() + static_cast<long>(i) + 1,
                              words.end());
            break;
        } else if (word.starts_with("--")) {
            reportWrongCommandLine(texts, "unknown option " + word);
            return std::nullopt;
        } else {
            positional.push_back(word);
        }
    }
    if (soundex && partial) {
        reportWrongCommandLine(texts, "--soundex and --partial exclude each other");
        return std::nullopt;
    }
    // The surname counts as given by its place, not its content: DIR "" has two words and asks for
    // people without a surname, while DIR alone has one.
    const bool surnameGiven = positional.size() == 2;
    // One positional word is enough only with a given name that is not empty, so DIR --given "" is
    // refused just like DIR alone.
    if (!surnameGiven && !(positional.size() == 1 && !arguments.request.given.empty())) {
        // Only a lone DIR gets a hint; with no words, or three and more, the usage text is the
        // whole answer.
        reportWrongCommandLine(texts, positional.size() == 1 ? "name a surname, or --given" : "");
        return std::nullopt;
    }
    arguments.directory = positional[0];
    // Without this test a surname left out would look like an empty one, and --given john would no
    // longer take any surname.
    if (surnameGiven) {
        arguments.request.surname = commandLineText(positional[1]);
    }
    arguments.request.matching = soundex   ? NameMatching::soundsAlike
                                 : partial ? NameMatching::partial
                                           : NameMatching::stored;
    return arguments;
}

std::string line(const FoundIndividual& individual) {
    return std::to_string(individual.rin) + "\t" + cp437ToUtf8(individual.fullName) + "\t" +
           cp437ToUtf8(std::string(1, individual.sex)) + "\t" + cp437ToUtf8(individual.birthDate) +
           "\t" + cp437ToUtf8(individual.deathDate) + "\n";
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> words = utf8CommandWords(argc, argv);
    // Help comes before parsing because --help stands without a DIR, which parseArguments would
    // refuse.
    if (answerHelpOrVersion(words, texts)) {
        return exitFound;
    }
    const std::optional<Arguments> arguments = parseArguments(words);
    if (!arguments) {
        return exitUsage;
    }
    const std::string databaseDir = databaseFolder(arguments->directory);
    if (refuseDatabaseOutput(texts, databaseDir)) {
        return exitUsage;
    }
    try {
        // The whole list is there before the first line is printed, so a database error thrown by
        // the search leaves no partial list on standard output.
        const std::vector<FoundIndividual> found = findIndividuals(databaseDir, arguments->request);
        for (const FoundIndividual& individual : found) {
            std::cout << line(individual);
        }
        std::cout.flush();
        return found.empty() ? exitNoneFound : exitFound;
    } catch (const ProgramError& error) {
        // The message names the folder as the user typed it, not the form that databaseFolder
        // returned.
        std::cerr << "kinfolio-find: " << arguments->directory << ": "
                  << databaseFailureWords(error, DamageWords::numberOnly) << "\n";
        return exitDatabase;
    }
}
