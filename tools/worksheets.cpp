// kinfolio-worksheets DIR (--all | --rin LIST) [--notes] [--compressed]
//     [--format text|utf8|pdf|html] (-o FILE | --split OUTDIR)
// The worksheets of many individuals at once, in one file or one file each.
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/program_error.h"
#include "base/utf8_path.h"
#include "db/database.h"
#include "platform/output_file.h"
#include "platform/signal_cleanup.h"
#include "platform/standard_error.h"
#include "report/print_stream_pdf.h"
#include "report/worksheet_batch.h"
#include "tools/support/progress_bar.h"
#include "tools/support/tool_command_line.h"

namespace {

using namespace kinfolio;

// Turns a command line into a batch of worksheets. main parses the words into Arguments, run loads
// the database and settles the list of RINs, and writeWorksheets sends that list through
// WorksheetBatch to the standard output, to one staged file or to one staged file for each RIN.
// Every listed RIN is checked before an output is opened, so a refused list writes nothing.
// Failures travel as two exception types, OutputFailure and ProgramError, which run turns into
// different exit statuses.
constexpr int exitDone = 0;
constexpr int exitRefused = 1;
constexpr int exitUsage = 2;
constexpr int exitDatabase = 3;
constexpr int exitOutput = 4;

constexpr std::string_view usage =
    "usage: kinfolio-worksheets DIR (--all | --rin LIST) [--notes] [--compressed]\n"
    "           [--format text|utf8|pdf|html] (-o FILE | --split OUTDIR)\n";

constexpr std::string_view help =
    "Writes the worksheets of the individuals of the database in DIR, as the program writes\n"
    "them, into one file or into one file each. The database is only read.\n"
    "\n"
    "  --all            every individual the program accepts: in range and not deleted\n"
    "  --rin LIST       the RINs of the list, in its order, such as 1,5-9,120\n"
    "  --notes          each worksheet ends with the individual's notes\n"
    "  --compressed     pdf: compressed print\n"
    "  --format FORMAT  text: the bytes of the program's output file (code page 437, CR LF;\n"
    "                         the default)\n"
    "                   utf8: the same lines in UTF-8 with LF line ends\n"
    "                   pdf:  the pages a dot-matrix printer prints, each worksheet on a new\n"
    "                         sheet (US Letter)\n"
    "                   html: one page, a section for each worksheet\n"
    "  -o FILE          all worksheets into FILE, one after the other; - is the standard\n"
    "                   output\n"
    "  --split OUTDIR   each worksheet into OUTDIR/RIN.txt (.pdf, .html); OUTDIR is made\n"
    "                   when it does not exist\n"
    "  --help           this text\n"
    "\n"
    "A file appears under its name only when it is complete. A worksheet that a damaged\n"
    "record keeps from being made is left out, with one line on standard error, and the\n"
    "others are written. Exit status: 0 when all was written, 1 for a RIN out of range or\n"
    "deleted (nothing written) or a worksheet left out, 2 for a wrong command line, 3 when\n"
    "the database is missing or cannot be read (or needs more memory than there is), 4 when\n"
    "the output cannot be written.\n";

constexpr ToolTexts texts{.name = "kinfolio-worksheets", .usage = usage, .help = help};

// Once parseArguments has returned it, either all is set or rins came from --rin, not both, and
// just one of outputFile and splitFolder is not empty. An outputFile of "-" means the standard
// output.
struct Arguments {
    std::string directory;
    bool all = false;
    // Stays empty with --all. Otherwise it holds the lists of all --rin options one after the
    // other, in the order given and with duplicates kept.
    std::vector<int32_t> rins;
    bool notes = false;
    bool compressed = false;
    BatchFormat format = BatchFormat::text;
    std::string outputFile;
    std::string splitFolder;
};

// A failure of the output, apart from the failures of the database met while writing: the
// message after the program's name.
struct OutputFailure {
    std::string message;
};

// Put this around output calls alone. A ProgramError of the database caught in here would end with
// exitOutput instead of exitDatabase. Other exceptions, such as std::bad_alloc, pass through
// unchanged.
template <typename Action>
void onOutput(Action action) {
    try {
        action();
    } catch (const ProgramError& error) {
        throw OutputFailure{outputFailureWords(error)};
    }
}

// A number of a RIN list; nothing unless the text is all digits and fits.
std::optional<int32_t> listNumber(std::string_view text) {
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use: "12x" gives 12 with end at the x, so
    // the comparison with the end of the text refuses it. A number too large for int32_t, such as
    // 2147483648, comes back as an error.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// The most RINs the lists of a command line may name together.
constexpr size_t mostListedRins = size_t{1} << 20;

// "1,5-9,120": single RINs and ranges, in the order given; a list that names more than
// mostListedRins ends after the first of those past it.
std::optional<std::vector<int32_t>> rinList(std::string_view list) {
    constexpr int32_t mostInOneRange = 1 << 20;
    std::vector<int32_t> rins;
    while (true) {
        const size_t comma = list.find(',');
        // Without a comma the count is npos and the item is the whole rest. "1," leaves an empty
        // last item, which listNumber refuses.
        const std::string_view item = list.substr(0, comma);
        const size_t dash = item.find('-');
        const std::optional<int32_t> first = listNumber(item.substr(0, dash));
        // A single RIN is handled as a range of one, with last equal to first.
        const std::optional<int32_t> last =
            dash == std::string_view::npos ? first : listNumber(item.substr(dash + 1));
        // first is the text before the first dash, so it cannot be negative, and with last not
        // below it the subtraction cannot overflow. The range 1-1048576 differs by 1048575 and
        // passes; 1-1048577 is refused.
        if (!first || !last || *last < *first || *last - *first >= mostInOneRange) {
            return std::nullopt;
        }
        for (int32_t rin = *first; rin <= *last && rins.size() <= mostListedRins; ++rin) {
            rins.push_back(rin);
        }
        // A list that has grown too long is returned at once, its remaining items unread. It then
        // holds one RIN more than allowed, which is how parseArguments recognises it.
        if (comma == std::string_view::npos || rins.size() > mostListedRins) {
            return rins;
        }
        list.remove_prefix(comma + 1);
    }
}

// The command line, or nothing after a message on standard error.
std::optional<Arguments> parseArguments(const std::vector<std::string>& words) {
    Arguments arguments;
    std::vector<std::string> positional;
    bool listed = false;
    // Returning std::nullopt lets each check report and leave parseArguments in one statement.
    auto fail = [](const std::string& why) {
        reportWrongCommandLine(texts, why);
        return std::nullopt;
    };
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        const bool valued =
            word == "--rin" || word == "--format" || word == "-o" || word == "--split";
        // Tested once here so that the branches below can take words[++i] without a bounds check.
        // The value is taken whatever it looks like, which is what lets "-o -" through.
        if (valued && i + 1 >= words.size()) {
            return fail(word + " needs a value");
        }
        if (word == "--all") {
            arguments.all = true;
        } else if (word == "--notes") {
            arguments.notes = true;
        } else if (word == "--compressed") {
            arguments.compressed = true;
        } else if (word == "--rin") {
            const auto rins = rinList(words[++i]);
            if (!rins) {
                return fail("a RIN list is numbers and ranges such as 1,5-9,120: " + words[i]);
            }
            arguments.rins.insert(arguments.rins.end(), rins->begin(), rins->end());
            // Counts the lists together: 1-600000 and 700001-1300000 each pass rinList, but their
            // 1200000 RINs are refused here.
            if (arguments.rins.size() > mostListedRins) {
                return fail("the RIN lists name more than " + std::to_string(mostListedRins) +
                            " RINs");
            }
            listed = true;
        } else if (word == "--format") {
            const auto format = batchFormatNamed(words[++i]);
            if (!format) {
                return fail("unknown format " + words[i]);
            }
            // Settled while parsing, so a build without PDF pages says so before the database is
            // loaded.
            if (*format == BatchFormat::pdf && !pdfPagesAvailable()) {
                std::cerr << "kinfolio-worksheets: PDF pages are made by the Linux build only; use "
                             "--format text, utf8 or html\n";
                return std::nullopt;
            }
            arguments.format = *format;
        } else if (word == "-o") {
            arguments.outputFile = words[++i];
        } else if (word == "--split") {
            // A lone "-" is not an option and falls through to the positional words.
            arguments.splitFolder = words[++i];
        } else if (word.starts_with("-") && word.size() > 1) {
            return fail("unknown option " + word);
        } else {
            positional.push_back(word);
        }
    }
    if (positional.size() != 1) {
        return fail("name one database folder");
    }
    // Equal means both were given or neither was, and both cases are wrong.
    if (arguments.all == listed) {
        return fail("give either --all or --rin");
    }
    // The same test for the output. An empty value counts as not given, and of a repeated option
    // the last value holds.
    if (arguments.outputFile.empty() == arguments.splitFolder.empty()) {
        return fail("give either -o FILE or --split OUTDIR");
    }
    arguments.directory = positional[0];
    return arguments;
}

// The switch has no default: a format without a case of its own ends in .txt, as text and utf8 do.
std::string extension(BatchFormat format) {
    switch (format) {
        case BatchFormat::pdf:
            return ".pdf";
        case BatchFormat::html:
            return ".html";
        case BatchFormat::text:
        case BatchFormat::utf8:
            break;
    }
    return ".txt";
}

// The four files of the database, as the readers name them.
std::vector<std::string> databaseFiles(const BatchSettings& settings) {
    const std::array<std::string, 4> names = settings.database.fileNames();
    return {names.begin(), names.end()};
}

// The standard output as the one output file: written as the worksheets are made.
void writeStandardOutput(std::string_view bytes) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) {
        throw OutputFailure{"cannot write the standard output: " +
                            std::string(std::strerror(errno))};
    }
}

// Returns exitDone or exitRefused; harder failures leave as exceptions for run to sort.
// writeOutput runs one batch into any sink, and writeFile puts a staged file around it.
int writeWorksheets(const Arguments& arguments, const BatchSettings& settings,
                    const std::vector<int32_t>& rins) {
    const std::vector<std::string> database = databaseFiles(settings);
    PrinterControl control;
    ProgressBar progress(rins.size(), "worksheets");
    // Both counts run on over all the files of a split. done is what earlier batches covered, so
    // the progress of the current batch is added to it.
    size_t done = 0;
    size_t skipped = 0;
    // The worksheets into one output, those that cannot be made left out; a file of which not
    // one worksheet could be made is not made at all.
    auto writeOutput = [&](const std::function<void(std::string_view)>& sink,
                           const std::vector<int32_t>& some) {
        WorksheetBatch batch(settings, control, sink);
        const size_t skippedBefore = skipped;
        // Set before writeAll so that a worksheet that cannot be made is reported and counted here
        // while the batch goes on.
        batch.skipUnwritable([&](int32_t rin, const ProgramError& failure) {
            std::cerr << "kinfolio-worksheets: RIN " << rin
                      << " is left out: " << databaseFailureWords(failure) << "\n";
            ++skipped;
        });
        batch.writeAll(some, [&](size_t count) { progress.done(done + count); });
        // Left-out worksheets count as done too, so the total still reaches rins.size().
        done += some.size();
        // Must come before the return, because writeFile commits right after it and anything
        // finish still sends has to reach the staged file first.
        batch.finish();
        // Only this call's skips count. Of three worksheets, two left out gives true and three
        // left out gives false, so that file is not committed. An empty list gives true, and its
        // file is made.
        return some.empty() || skipped - skippedBefore < some.size();
    };
    auto writeFile = [&](const std::string& path, const std::vector<int32_t>& some) {
        // A pointer, so that the file is constructed inside onOutput yet lives until writeFile
        // ends.
        std::unique_ptr<StagedFile> file;
        onOutput([&] { file = std::make_unique<StagedFile>(path, database); });
        // The sink wraps each write by itself. Wrapping the whole of writeOutput would turn
        // database failures met while making worksheets into output failures.
        if (writeOutput([&](std::string_view bytes) { onOutput([&] { file->write(bytes); }); },
                        some)) {
            onOutput([&] { file->commit(); });
        }
    };
    if (arguments.outputFile == "-") {
        // The result is not needed: there is no file to hold back.
        writeOutput(writeStandardOutput, rins);
        // fwrite may only have filled the buffer, so an error such as a full disk can first show
        // at this flush.
        if (std::fflush(stdout) != 0) {
            throw OutputFailure{"cannot write the standard output: " +
                                std::string(std::strerror(errno))};
        }
    } else if (!arguments.outputFile.empty()) {
        writeFile(arguments.outputFile, rins);
    } else {
        std::error_code made;
        const std::filesystem::path folder = utf8Path(arguments.splitFolder);
        // An existing folder gives false with no error, so only false together with an error is a
        // failure. One level is made: for "a/b" without "a" the path is reported as not found.
        if (!std::filesystem::create_directory(folder, made) && made) {
            throw OutputFailure{outputFailureWords(ProgramError(
                made == std::errc::no_such_file_or_directory ? ErrorCode::pathNotFound
                                                             : ErrorCode::permissionDenied,
                arguments.splitFolder))};
        }
        // Each RIN is a batch of its own with its own staged file: RIN 120 as html goes to
        // OUTDIR/120.html. When a later one fails, the files already committed stay.
        for (int32_t rin : rins) {
            writeFile(
                arguments.splitFolder + "/" + std::to_string(rin) + extension(settings.format),
                {rin});
        }
    }
    return skipped == 0 ? exitDone : exitRefused;
}

int run(const Arguments& arguments) {
    BatchSettings settings;
    const std::string folder = databaseFolder(arguments.directory);
    settings.database = Database(folder);
    settings.includeNotes = arguments.notes;
    settings.compressedPrint = arguments.compressed;
    settings.format = arguments.format;
    settings.threads = batchThreads();

    std::vector<int32_t> rins;
    try {
        // The order matters: acceptedRins and rinRefusal work from settings, which needs its
        // database and counts by then.
        settings.database = loadDatabase(folder);
        settings.counts = readDatabaseCounts(settings.database);
        rins = arguments.all ? acceptedRins(settings) : arguments.rins;
        bool refused = false;
        // With --all the RINs come from acceptedRins already, so the loop gets an empty list.
        for (int32_t rin : arguments.all ? std::vector<int32_t>{} : rins) {
            if (const auto refusal = rinRefusal(settings, rin)) {
                std::cerr << "kinfolio-worksheets: RIN " << rin
                          << (*refusal == RinRefusal::deleted
                                  ? " is a deleted record\n"
                                  : " is out of range, the database holds RINs 1 to " +
                                        std::to_string(highestBatchRin(settings)) + "\n");
                // Only noted, so that the loop goes on and one run names every refused RIN of the
                // list.
                refused = true;
            }
        }
        if (refused) {
            return exitRefused;
        }
    } catch (const ProgramError& error) {
        std::cerr << "kinfolio-worksheets: " << arguments.directory << ": "
                  << databaseFailureWords(error) << "\n";
        return exitDatabase;
    }

    // Output files get the database's file names through StagedFile. The standard output is
    // already open when the program starts, so it is checked here, before the first byte.
    if (arguments.outputFile == "-" && refuseDatabaseOutput(texts, folder)) {
        return exitOutput;
    }
    // Output calls turn their failures into OutputFailure, so a ProgramError arriving here is
    // about the database: a full disk ends with 4, an unreadable record with 3.
    try {
        return writeWorksheets(arguments, settings, rins);
    } catch (const OutputFailure& failure) {
        std::cerr << "kinfolio-worksheets: " << failure.message << "\n";
        return exitOutput;
    } catch (const ProgramError& error) {
        std::cerr << "kinfolio-worksheets: " << arguments.directory << ": "
                  << databaseFailureWords(error) << "\n";
        return exitDatabase;
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> words = utf8CommandWords(argc, argv);
    // Answered before parsing, so help needs no otherwise valid command line.
    if (answerHelpOrVersion(words, texts)) {
        return exitDone;
    }
    std::optional<Arguments> arguments;
    try {
        arguments = parseArguments(words);
    } catch (const std::bad_alloc&) {
        std::cerr << "kinfolio-worksheets: not enough memory for the command line\n";
        return exitUsage;
    }
    if (!arguments) {
        return exitUsage;
    }
    // A progress bar on the terminal is cleared first.
    const std::string interrupted =
        "kinfolio-worksheets: interrupted; no unfinished file is left\n";
    // Set up before run, which makes the staged files. The added bytes go back to the start of the
    // line and erase it, and are left out when standard error is not a terminal.
    removeStagedOnSignals(standardErrorIsTerminal() ? "\r\x1b[K" + interrupted : interrupted);
    try {
        return run(*arguments);
    } catch (const std::bad_alloc&) {
        // The unfinished file is gone with the stack.
        std::cerr << "kinfolio-worksheets: " << arguments->directory
                  << ": not enough memory for these worksheets; no unfinished file is left\n";
        return exitDatabase;
    }
}
