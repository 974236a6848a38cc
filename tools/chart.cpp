// kinfolio-chart DIR RIN (--ancestors | --descendants) [--generations N]
//     [--format text|utf8|pdf|svg] [--paper letter|a4] [-o FILE]
// The pedigree chart or the descendant chart of one individual.
#include <array>
#include <charconv>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/program_error.h"
#include "db/database.h"
#include "db/database_counts.h"
#include "db/individual_record.h"
#include "platform/output_file.h"
#include "platform/signal_cleanup.h"
#include "report/chart_drawing.h"
#include "report/chart_text.h"
#include "report/chart_tree.h"
#include "tools/support/tool_command_line.h"

namespace {

using namespace kinfolio;

// The help text promises these numbers to callers, so the two must change together.
constexpr int exitDone = 0;
constexpr int exitProblems = 1;
constexpr int exitNothingWritten = 2;

constexpr size_t shownProblems = 20;
// The help text spells out this default and the upper limit as plain numbers; a change here or to
// mostChartGenerations needs the same change there.
constexpr int defaultGenerations = 4;

constexpr std::string_view usage =
    "usage: kinfolio-chart DIR RIN (--ancestors | --descendants) [--generations N]\n"
    "           [--format text|utf8|pdf|svg] [--paper letter|a4] [-o FILE]\n";

constexpr std::string_view help =
    "Writes the pedigree chart (--ancestors) or the descendant chart (--descendants) of the\n"
    "individual RIN of the database in DIR. The database is only read.\n"
    "\n"
    "  --ancestors      the individual and their ancestors, numbered as an Ahnentafel (the\n"
    "                   individual 1, the father of n 2n, the mother 2n + 1), four generations\n"
    "                   a chart; a person whose parents go on gets \"continued on chart K\"\n"
    "  --descendants    the individual, their spouses and the children of each marriage,\n"
    "                   indented by generation and numbered as a register (1, 1.1, 1.1.1)\n"
    "  --generations N  1 to 10 generations, the individual's the first (default 4)\n"
    "  --format FORMAT  text: code page 437 with CR LF, as the program's output file (the\n"
    "                         default)\n"
    "                   utf8: the same lines in UTF-8 with LF, joined by box drawing\n"
    "                   pdf:  drawn on landscape pages, the fonts embedded\n"
    "                   svg:  the same drawing, the pages one below the other\n"
    "  --paper PAPER    pdf and svg: letter (US Letter, the default) or a4\n"
    "  -o FILE          the chart into FILE, which appears only when it is complete; without\n"
    "                   it (or with -o -) on the standard output\n"
    "  --help           this text\n"
    "\n"
    "A person met a second time is written as \"see\" and the number of their first place; a\n"
    "loop in the links ends with a marker and a line on standard error. Exit status: 0 when the\n"
    "chart was written, 1 for a RIN out of range or deleted (nothing written) and when parts of\n"
    "the database could not be read or linked (listed on standard error; the chart holds\n"
    "everything else), 2 for a wrong command line and when the database cannot be read or the\n"
    "output cannot be written (nothing written).\n";

// Used by the shared command line helpers. The messages written in this file spell the tool's name
// themselves, so renaming it means changing both.
constexpr ToolTexts texts{.name = "kinfolio-chart", .usage = usage, .help = help};

enum class ChartKind { ancestors, descendants };
enum class ChartFormat { text, utf8, pdf, svg };

// The default kind never decides a chart, since parseArguments demands exactly one of the two
// switches. An empty outputFile means standard output, as "-" does.
struct Arguments {
    std::string directory;
    int32_t rin = 0;
    ChartKind kind = ChartKind::ancestors;
    int generations = defaultGenerations;
    ChartFormat format = ChartFormat::text;
    ChartPaper paper = ChartPaper::letter;
    std::string outputFile;
};

// Accepts the text only when the number uses it up: "12x" stops at the x and is refused, as are
// "+5", " 5", an empty text and a value too large for int. "-3" passes, so the callers check the
// range.
std::optional<int> wholeNumber(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<ChartFormat> formatNamed(std::string_view name) {
    if (name == "text") {
        return ChartFormat::text;
    }
    if (name == "utf8") {
        return ChartFormat::utf8;
    }
    if (name == "pdf") {
        return ChartFormat::pdf;
    }
    if (name == "svg") {
        return ChartFormat::svg;
    }
    return std::nullopt;
}

// The command line, or nothing after a message on standard error.
std::optional<Arguments> parseArguments(const std::vector<std::string>& words) {
    Arguments arguments;
    std::vector<std::string> positional;
    // Counts switches rather than different kinds, so --ancestors given twice is refused just like
    // both kinds together.
    int kinds = 0;
    auto fail = [](const std::string& why) {
        reportWrongCommandLine(texts, why);
        return std::nullopt;
    };
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        const bool valued =
            word == "--generations" || word == "--format" || word == "--paper" || word == "-o";
        // Checked before the branches, so that their words[++i] stays inside the list. The next
        // word is taken as the value whatever it looks like: "-o --paper" names a file called
        // --paper.
        if (valued && i + 1 >= words.size()) {
            return fail(word + " needs a value");
        }
        if (word == "--ancestors") {
            arguments.kind = ChartKind::ancestors;
            ++kinds;
        } else if (word == "--descendants") {
            arguments.kind = ChartKind::descendants;
            ++kinds;
        } else if (word == "--generations") {
            // After the increment words[i] is the value itself, which is what the message below
            // quotes.
            const std::optional<int> count = wholeNumber(words[++i]);
            if (!count || *count < 1 || *count > mostChartGenerations) {
                return fail("--generations takes a number from 1 to " +
                            std::to_string(mostChartGenerations) + ": " + words[i]);
            }
            arguments.generations = *count;
        } else if (word == "--format") {
            const std::optional<ChartFormat> format = formatNamed(words[++i]);
            if (!format) {
                return fail("unknown format " + words[i]);
            }
            arguments.format = *format;
        } else if (word == "--paper") {
            const std::string& paper = words[++i];
            if (paper != "letter" && paper != "a4") {
                return fail("unknown paper " + paper + " (letter or a4)");
            }
            // The paper is accepted with the text formats too, where chartBytes does not use it.
            arguments.paper = paper == "a4" ? ChartPaper::a4 : ChartPaper::letter;
        } else if (word == "-o") {
            arguments.outputFile = words[++i];
        } else if (word.starts_with("-") && word.size() > 1) {
            // A lone "-" is not an option and counts as a positional word. A negative RIN such as
            // "-3" ends here as an unknown option, whereas 0 gets through and is refused by the
            // range check in run.
            return fail("unknown option " + word);
        } else {
            positional.push_back(word);
        }
    }
    if (positional.size() != 2) {
        return fail("name one database folder and one RIN");
    }
    const std::optional<int> rin = wholeNumber(positional[1]);
    if (!rin) {
        return fail("a RIN is a number: " + positional[1]);
    }
    if (kinds != 1) {
        return fail("give either --ancestors or --descendants");
    }
    arguments.directory = positional[0];
    arguments.rin = *rin;
    return arguments;
}

// Builds the tree of the chosen kind and renders it to bytes without writing anything. The
// problems met while building are appended, so those already in the list stay first.
std::string chartBytes(const Arguments& arguments, const ChartSource& source,
                       std::vector<std::string>& problems) {
    const auto take = [&](const std::vector<std::string>& found) {
        problems.insert(problems.end(), found.begin(), found.end());
    };
    // Both this and drawing get a value for any format; drawn decides which of the two is used.
    // For svg, for example, textForm falls to codePage437 and is ignored.
    const auto textForm =
        arguments.format == ChartFormat::utf8 ? ChartTextForm::utf8 : ChartTextForm::codePage437;
    const auto drawing =
        arguments.format == ChartFormat::pdf ? ChartDrawing::pdf : ChartDrawing::svg;
    const bool drawn = arguments.format == ChartFormat::pdf || arguments.format == ChartFormat::svg;
    if (arguments.kind == ChartKind::ancestors) {
        const Pedigree pedigree = buildPedigree(source, arguments.rin, arguments.generations);
        take(pedigree.problems);
        return drawn ? pedigreeDrawing(pedigree, drawing, arguments.paper)
                     : pedigreeText(pedigree, textForm);
    }
    const Descendants descendants = buildDescendants(source, arguments.rin, arguments.generations);
    take(descendants.problems);
    return drawn ? descendantsDrawing(descendants, drawing, arguments.paper)
                 : descendantsText(descendants, textForm);
}

// Prints at most shownProblems lines and then the total: 25 problems give 20 lines and "25
// problems (5 not shown)", while exactly 20 give no summary.
void reportProblems(const std::vector<std::string>& problems) {
    for (size_t i = 0; i < problems.size() && i < shownProblems; ++i) {
        std::cerr << "kinfolio-chart: " << problems[i] << "\n";
    }
    if (problems.size() > shownProblems) {
        std::cerr << "kinfolio-chart: " << problems.size() << " problems ("
                  << problems.size() - shownProblems << " not shown)\n";
    }
}

// Runs in a fixed order: refuse an unsuitable output, load and check the RIN, build the whole
// chart in memory, write it, then list the problems. Each early return comes before any chart byte
// is written, except where the writing itself fails.
int run(const Arguments& arguments) {
    const std::string folder = databaseFolder(arguments.directory);
    const bool toStandardOutput = arguments.outputFile.empty() || arguments.outputFile == "-";
    // Asked before the database is loaded, and only for standard output; a file given with -o is
    // handled through StagedFile below.
    if (toStandardOutput && refuseDatabaseOutput(texts, folder)) {
        return exitNothingWritten;
    }
    // Declared outside the try block because the database ends with that block, and the rest of
    // the function works from source.
    ChartSource source;
    try {
        const Database database = loadDatabase(folder);
        // The range is checked before the individual is read, so readIndividual is asked only for
        // a RIN from 1 to the count. With a count of 48, both 0 and 49 are refused.
        const DatabaseCounts counts = readDatabaseCounts(database);
        // The refusals of the program's RIN prompt, in its words.
        if (arguments.rin < 1 || arguments.rin > counts.individualCount) {
            std::cerr << "kinfolio-chart: RIN " << arguments.rin << ": RINs must be between 1 and "
                      << counts.individualCount << ".\n";
            return exitProblems;
        }
        // A sex of 'D' marks a deleted record, which still occupies its RIN and so passes the
        // range check.
        if (readIndividual(database, arguments.rin).sex == 'D') {
            std::cerr << "kinfolio-chart: RIN " << arguments.rin
                      << ": Individual record is deleted.\n";
            return exitProblems;
        }
        source = chartSource(database);
    } catch (const ProgramError& error) {
        std::cerr << "kinfolio-chart: " << arguments.directory << ": "
                  << databaseFailureWords(error) << "; nothing written\n";
        return exitNothingWritten;
    }
    // A RIN can be within the count and yet be absent from the source. The link problems are
    // listed first, as there will be no chart to report them with.
    if (!chartHasPerson(source, arguments.rin)) {
        reportProblems(source.links.problems);
        std::cerr << "kinfolio-chart: RIN " << arguments.rin
                  << " cannot be read from the database; nothing written\n";
        return exitNothingWritten;
    }

    std::vector<std::string> problems = source.links.problems;
    // The chart is complete in memory before any output is opened, so nothing of it is written
    // while it is still being built.
    const std::string bytes = chartBytes(arguments, source, problems);
    try {
        if (toStandardOutput) {
            // The flush pushes the bytes out before the stream is tested; without it a failure
            // such as a full disk could surface only at exit, after the status was chosen.
            std::cout << bytes << std::flush;
            if (!std::cout) {
                std::cerr << "kinfolio-chart: the standard output cannot be written\n";
                return exitNothingWritten;
            }
        } else {
            // This Database serves only to give the names of the database's own files, which
            // StagedFile receives along with the output name.
            const std::array<std::string, 4> names = Database(folder).fileNames();
            StagedFile file(arguments.outputFile, {names.begin(), names.end()});
            file.write(bytes);
            // Reached only when write did not throw; after a ProgramError the commit is skipped
            // and the tool ends with status 2.
            file.commit();
        }
    } catch (const ProgramError& error) {
        std::cerr << "kinfolio-chart: " << outputFailureWords(error) << "\n";
        return exitNothingWritten;
    }
    // Listed only once the chart is out, since the failures above return first. Any problem turns
    // the status into 1 even though the chart was written.
    reportProblems(problems);
    return problems.empty() ? exitDone : exitProblems;
}

}  // namespace

// Help and version are answered before parsing, so they need neither a folder nor a RIN. The
// signal handling is set up before run, which is where the staged file is created.
int main(int argc, char** argv) {
    const std::vector<std::string> words = commandWords(argc, argv);
    if (answerHelpOrVersion(words, texts)) {
        return exitDone;
    }
    const std::optional<Arguments> arguments = parseArguments(words);
    if (!arguments) {
        return exitNothingWritten;
    }
    removeStagedOnSignals("kinfolio-chart: interrupted; no unfinished file is left\n");
    return run(*arguments);
}
