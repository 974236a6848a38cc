// kinfolio-site DIR OUTDIR: the whole database as a static family website.
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/program_error.h"
#include "db/database.h"
#include "db/database_counts.h"
#include "platform/output_file.h"
#include "platform/signal_cleanup.h"
#include "platform/standard_error.h"
#include "report/site_folder.h"
#include "report/site_writer.h"
#include "tools/support/progress_bar.h"
#include "tools/support/tool_command_line.h"

namespace {

using namespace kinfolio;
namespace fs = std::filesystem;

// The help text below states these numbers to the user, so a change here has to be made there too.
// Status 1 still means that the whole site was written.
constexpr int exitDone = 0;
constexpr int exitProblems = 1;
constexpr int exitUsage = 2;
constexpr int exitDatabase = 3;
constexpr int exitOutput = 4;

constexpr std::string_view usage = "usage: kinfolio-site DIR OUTDIR\n";

constexpr std::string_view help =
    "Writes the database in DIR as a family website into OUTDIR: a page for every\n"
    "individual who is not deleted (OUTDIR/people/RIN.html) with the events, parents,\n"
    "marriages, children, grandchildren, a pedigree of four generations and the notes;\n"
    "an index of every surname with a search by part of a name or by its sound\n"
    "(OUTDIR/index.html). The pages open from the disk or from any web server and load\n"
    "nothing from elsewhere. OUTDIR is made when it does not exist; it may not be the\n"
    "database's folder or lie inside it. The database is only read.\n"
    "\n"
    "  --help  this text\n"
    "\n"
    "A page appears under its name only when it is complete. Damaged records are marked on\n"
    "the pages and listed on standard error, one line each. Exit status: 0 when all was\n"
    "written, 1 when it was written with damaged records, 2 for a wrong command line,\n"
    "3 when the database is missing or cannot be read, 4 when the site cannot be written.\n";

constexpr ToolTexts texts{.name = "kinfolio-site", .usage = usage, .help = help};

// True when the folder is the database's folder or lies inside it, by the folders themselves
// (through links and other spellings).
bool liesInside(const std::string& folder, const std::string& databaseDir) {
    std::error_code error;
    // An empty name stands for the current folder, which an empty path would not resolve to.
    const fs::path outer = fs::weakly_canonical(databaseDir.empty() ? "." : databaseDir, error);
    if (error) {
        return false;
    }
    // Unlike canonical, weakly_canonical accepts a path whose last parts do not exist, as OUTDIR
    // need not be there yet.
    const fs::path inner = fs::weakly_canonical(folder, error);
    if (error) {
        return false;
    }
    // Compares part by part, not as text: with the database in /data/db, /data/db/site matches on
    // every part of the outer path and is inside, while /data/db2 differs at its last part though
    // it begins with the same letters.
    auto part = inner.begin();
    for (auto it = outer.begin(); it != outer.end(); ++it, ++part) {
        if (it->empty()) {
            continue;  // the trailing separator of a folder
        }
        // An inner path that runs out first is a folder above the database, such as /data for
        // /data/db, and does not count as inside.
        if (part == inner.end() || *part != *it) {
            return false;
        }
    }
    return true;
}

// Refuses a wrong OUTDIR before anything is loaded, then loads the whole database before the
// site's folder is touched, so a database that cannot be loaded ends the run with status 3 and no
// page made. Messages give the folder as the user typed it, not the form made for loading.
int run(const std::string& directory, const std::string& outdir) {
    const std::string folder = databaseFolder(directory);
    if (liesInside(outdir, directory)) {
        std::cerr << "kinfolio-site: " << outdir << " is the database's folder or lies inside it;"
                  << " name a folder outside " << directory << "\n";
        return exitUsage;
    }
    Database database;
    DatabaseCounts counts;
    try {
        database = loadDatabase(folder);
        counts = readDatabaseCounts(database);
    } catch (const ProgramError& error) {
        std::cerr << "kinfolio-site: " << directory << ": " << databaseFailureWords(error) << "\n";
        return exitDatabase;
    }
    const std::array<std::string, 4> names = database.fileNames();
    try {
        SiteFolder site(outdir, {names.begin(), names.end()});
        // The number of pages is known only once writeSite reports progress, so the first call
        // makes the bar.
        std::optional<ProgressBar> bar;
        const SiteReport report = writeSite(database, counts, site, [&](size_t done, size_t all) {
            if (!bar) {
                bar.emplace(all, "pages");
            }
            bar->done(done);
        });
        // Ends the bar before the problem lines go to standard error.
        bar.reset();
        // Reached only when writeSite has returned: a run that fails on the way throws past this
        // line and removes no older page here.
        site.removeOlderPages();
        for (const std::string& problem : report.problems) {
            std::cerr << "kinfolio-site: " << problem << "\n";
        }
        // Damaged records do not stop the run; they only turn status 0 into 1.
        return report.problems.empty() ? exitDone : exitProblems;
    } catch (const StagedFileError& error) {
        // The type of the error decides the status: a page that cannot be written gives 4, while
        // trouble with the database that shows only during writing still gives 3, as it does on
        // loading.
        std::cerr << "kinfolio-site: " << outputFailureWords(error) << "\n";
        return exitOutput;
    } catch (const ProgramError& error) {
        std::cerr << "kinfolio-site: " << directory << ": " << databaseFailureWords(error) << "\n";
        return exitDatabase;
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> words = utf8CommandWords(argc, argv);
    // Has to come before the loop below, which would refuse --help as an unknown option.
    if (answerHelpOrVersion(words, texts)) {
        return exitDone;
    }
    std::vector<std::string> positional;
    for (const std::string& word : words) {
        // A lone "-" passes as a folder name. A folder whose name begins with a dash can be given
        // as ./-name.
        if (word.starts_with("-") && word.size() > 1) {
            reportWrongCommandLine(texts, "unknown option " + word);
            return exitUsage;
        }
        positional.push_back(word);
    }
    if (positional.size() != 2) {
        reportWrongCommandLine(texts, "name the database folder and the folder of the site");
        return exitUsage;
    }
    const std::string interrupted = "kinfolio-site: interrupted; no unfinished file is left\n";
    // On a terminal the message first returns to the start of the line and erases it, so it does
    // not run on from a half-drawn progress bar; in a log those control characters would only be
    // noise. This is set up before run, which is where files begin to be staged.
    removeStagedOnSignals(standardErrorIsTerminal() ? "\r\x1b[K" + interrupted : interrupted);
    return run(positional[0], positional[1]);
}
