// kinfolio-import on damaged and unusual files, as a user runs it: what it prints, its exit
// status, and that a database is either written whole or not at all.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "db/database_files.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/test_helpers.h"

namespace kinfolio {
namespace {

namespace fs = std::filesystem;

// The names in a folder, sorted.
std::vector<std::string> entriesOf(const std::string& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Runs the importer as a separate process on small family files built in memory, and checks its
// exit status, its exact words and what it leaves on disk. The fixture's import method puts the
// text into a temporary folder, runs the program there and returns an ImportRun, whose cleaned
// output can be compared with fixed text. After that, written and entries look at the folder
// itself. Runs within one test share that folder, so a database written by the first would make
// the importer refuse the second.
struct ImportRun {
    ShellRun run;
    std::string output;  // the run's output with the folder's path written as DIR
};

class ImporterOnFiles : public ::testing::Test {
  protected:
    // Writes the file, runs the importer on it with the options, into DIR/db (or the output
    // given), through the command that comes before it when one is given.
    ImportRun import(const std::string& text, const std::string& options = "",
                     const std::string& before = "", const std::string& output = "db") {
        writeFileBytes(directory_.file("in.ged"), text);
        ImportRun result;
        result.run = runShellCommand(before + " " + std::string(KINFOLIO_BINARY_DIR) +
                                     "/kinfolio-import " + options + " " +
                                     directory_.file("in.ged") + " " + directory_.file(output));
        result.output = result.run.output;
        for (size_t at = 0; (at = result.output.find(directory_.path, at)) != std::string::npos;) {
            result.output.replace(at, directory_.path.size(), "DIR");
        }
        return result;
    }
    bool written() const { return fs::exists(directory_.file("db/INDIV2.DAT")); }
    // Nothing but the input and the database folder: no temporary folder is left behind.
    std::vector<std::string> entries() const { return entriesOf(directory_.path); }

    // The four database files of DIR/db, as bytes.
    std::array<std::string, 4> databaseBytes() const {
        std::array<std::string, 4> bytes;
        for (size_t i = 0; i < bytes.size(); ++i) {
            const std::string path = directory_.file("db/" + std::string(databaseFileNames[i]));
            bytes[i] = fs::is_regular_file(path) ? readFileBytes(path) : "not a file";
        }
        return bytes;
    }
    // The entries of DIR/db, hidden ones too.
    std::vector<std::string> databaseEntries() const {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(directory_.file("db"))) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    TemporaryDirectory directory_;
};

const std::string head = "0 HEAD\n1 CHAR UTF-8\n";
// The "?" written for the ʿ of the Arabic ain and for the € sign are named, the "?" of the note is
// not.
const std::string unwritten =
    "; 2 \"?\" are written for characters that have no form in code page 437, not even in their "
    "nearest letters: U+02BF \"ʿ\" (line 8: \"عيشة\" as \"?ysht\"), U+20AC \"€\" (line 11: "
    "\"€\" as \"?\")";
const std::string twoPeople =
    "0 @I1@ INDI\n1 NAME Anna /Rønne/\n1 SEX F\n1 FAMS @F1@\n"
    "0 @I2@ INDI\n1 NAME Łukasz عيشة /Ελένη/\n1 SEX M\n1 FAMS @F1@\n1 NOTE 12 € ?\n"
    "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I1@\n";

TEST_F(ImporterOnFiles, CharactersCodePage437LacksAreToldOnceOrRefusedWhenStrict) {
    const ImportRun run = import(head + twoPeople + "0 TRLR\n");
    EXPECT_EQ(run.run.status, 1);
    EXPECT_EQ(run.output,
              "DIR/in.ged: warning: 12 characters are not in code page 437 and written as the "
              "nearest letters, such as \"ø\" as \"o\", \"Ελένη\" as \"Elene\", \"Ł\" as \"L\", "
              "\"عيشة\" as \"?ysht\", \"€\" as \"?\"" +
                  unwritten +
                  "\n"
                  "Wrote 2 individuals and 1 marriage to DIR/db, with 1 warning\n");
    EXPECT_TRUE(written());

    fs::remove_all(directory_.file("db"));
    const ImportRun strict = import(head + twoPeople + "0 TRLR\n", "--strict");
    EXPECT_EQ(strict.run.status, 2);
    EXPECT_EQ(strict.output,
              "DIR/in.ged: line 4: 12 characters are not in code page 437, such as \"ø\" as "
              "\"o\", \"Ελένη\" as \"Elene\", \"Ł\" as \"L\", \"عيشة\" as \"?ysht\", \"€\" as "
              "\"?\"" +
                  unwritten +
                  "; without --strict they are written as the nearest letters\n"
                  "kinfolio-import: no database written: 1 error in DIR/in.ged\n");
    EXPECT_EQ(entries(), std::vector<std::string>{"in.ged"});
}

TEST_F(ImporterOnFiles, AFileCutShortIsRefusedUnlessForcedAndThenItsLostLinksAreCounted) {
    const std::string cut = head + twoPeople + "1 CHIL @I3@\n1 CHIL @I4@\n0 @I3";
    const ImportRun refused = import(cut);
    EXPECT_EQ(refused.run.status, 2);
    EXPECT_EQ(refused.output,
              "DIR/in.ged: the file ends at line 17 without 0 TRLR, inside the record @F1@ of "
              "line 12; it was cut short (give --force to import what was read)\n"
              "kinfolio-import: no database written: 1 error in DIR/in.ged\n");
    EXPECT_EQ(entries(), std::vector<std::string>{"in.ged"});

    const ImportRun forced = import(cut, "--force");
    EXPECT_EQ(forced.run.status, 1);
    EXPECT_EQ(forced.output,
              "DIR/in.ged: warning: the file ends at line 17 without 0 TRLR, inside the record "
              "@F1@ of line 12; what was read is written: that record may be incomplete and the "
              "records after it are missing\n"
              "DIR/in.ged: warning: 2 links lead to records that are not in the file and are "
              "left out: @I3@ (line 15), @I4@ (line 16)\n"
              "DIR/in.ged: warning: 12 characters are not in code page 437 and written as the "
              "nearest letters, such as \"ø\" as \"o\", \"Ελένη\" as \"Elene\", \"Ł\" as \"L\", "
              "\"عيشة\" as \"?ysht\", \"€\" as \"?\"" +
                  unwritten +
                  "\n"
                  "Wrote 2 individuals and 1 marriage to DIR/db, with 3 warnings\n");
    EXPECT_TRUE(written());
}

TEST_F(ImporterOnFiles, EachKindOfWarningIsPrintedTenTimesAtMost) {
    std::string text = head;
    for (int i = 1; i <= 25; ++i) {
        text += "0 @I" + std::to_string(i) + "@ INDI\n1 NAME A /B/\n1 SEX M\n1 BIRT\n2 DATE " +
                "31 FEB 18" + std::to_string(10 + i) + "\n";
    }
    text += "0 @I26@ INDI\n1 SEX M\n1 DEAT\n2 DATE BET 1800 AND 1810\n0 TRLR\n";
    const ImportRun run = import(text);
    EXPECT_EQ(run.run.status, 1);
    std::string expected;
    for (int i = 1; i <= 10; ++i) {
        expected += "DIR/in.ged: warning: line " + std::to_string(5 * i + 2) +
                    ": the date \"31 FEB 18" + std::to_string(10 + i) +
                    "\" has no such day; it is stored as \"FEB 18" + std::to_string(10 + i) +
                    "\"\n";
    }
    expected +=
        "DIR/in.ged: warning: line 131: the range \"BET 1800 AND 1810\" is stored as \"ABT "
        "1805\"\n"
        "DIR/in.ged: ... and 15 more impossible day warnings\n"
        "DIR/in.ged: give --report FILE to list every warning\n"
        "Wrote 26 individuals and 0 marriages to DIR/db, with 26 warnings\n";
    EXPECT_EQ(run.output, expected);
}

// Past the first thousand warnings of a kind only their number is kept, so that a file of millions
// of faulty lines takes no more memory than its text; the count still holds them all.
TEST_F(ImporterOnFiles, WarningsPastTheKeptOnesAreCounted) {
    std::string text = head + "0 @I1@ INDI\n";
    for (int i = 0; i < 1500; ++i) {
        text += "1 SEX X\n";
    }
    const ImportRun run = import(text + "0 TRLR\n");
    EXPECT_EQ(run.run.status, 1);
    EXPECT_TRUE(
        run.output.ends_with("DIR/in.ged: ... and 1490 more sex warnings\n"
                             "DIR/in.ged: give --report FILE to list every warning\n"
                             "Wrote 1 individual and 0 marriages to DIR/db, with 1500 "
                             "warnings\n"))
        << run.output;
}

TEST_F(ImporterOnFiles, AFailedWriteIsToldInWordsAndLeavesNothingBehind) {
    // An ordinary file takes the place of the output folder. It holds no database file, so the
    // importer passes its early check and fails only when it comes to write.
    writeFileBytes(directory_.file("db"), "a file, not a folder");
    const ImportRun run = import(head + "0 @I1@ INDI\n1 SEX M\n0 TRLR\n");
    EXPECT_EQ(run.run.status, 2);
    EXPECT_EQ(run.output,
              "kinfolio-import: no database written: cannot write into DIR/db: it is not a "
              "folder\n");
    EXPECT_EQ(entries(), (std::vector<std::string>{"db", "in.ged"}));
    // The file in the way must keep its contents, not just its name.
    EXPECT_EQ(readFileBytes(directory_.file("db")), "a file, not a folder");
}

const std::string oldFamily = head + "0 @I1@ INDI\n1 NAME Old /Line/\n1 SEX M\n0 TRLR\n";
const std::string newFamily =
    head + "0 @I1@ INDI\n1 NAME New /Line/\n1 SEX F\n1 NOTE Not the old one.\n0 TRLR\n";
const std::vector<std::string> databaseAndMine = {"INDIV2.DAT", "MARR2.DAT", "NAME2.DAT",
                                                  "NOTES2.DAT", "mine.txt"};

TEST_F(ImporterOnFiles, ADatabaseFileThatIsAFolderStopsTheReplaceBeforeAnythingIsMoved) {
    ASSERT_EQ(import(oldFamily).run.status, 0);
    fs::remove(directory_.file("db/NAME2.DAT"));
    fs::create_directory(directory_.file("db/NAME2.DAT"));
    writeFileBytes(directory_.file("db/NAME2.DAT/mine.txt"), "kept");
    const std::array<std::string, 4> before = databaseBytes();
    const ImportRun run = import(newFamily, "--replace");
    EXPECT_EQ(run.run.status, 2);
    EXPECT_EQ(run.output,
              "kinfolio-import: no database written: DIR/db/NAME2.DAT is a folder, not a database "
              "file, and is left as it is; DIR/db still holds the old database\n");
    EXPECT_EQ(databaseBytes(), before);
    EXPECT_EQ(readFileBytes(directory_.file("db/NAME2.DAT/mine.txt")), "kept");
    EXPECT_EQ(databaseEntries(),
              (std::vector<std::string>{"INDIV2.DAT", "MARR2.DAT", "NAME2.DAT", "NOTES2.DAT"}));
}

// A folder the user may not write into is named as read-only, not as a file that is refused.
// The superuser, whom file modes do not bind, runs the importer as the user nobody.
TEST_F(ImporterOnFiles, AReadOnlyFolderIsToldAsAFolderThatCannotBeWritten) {
    ASSERT_EQ(import(oldFamily).run.status, 0);
    writeFileBytes(directory_.file("db/mine.txt"), "the user's own file");
    const std::array<std::string, 4> before = databaseBytes();
    fs::permissions(directory_.path, fs::perms::owner_all | fs::perms::group_read |
                                         fs::perms::group_exec | fs::perms::others_read |
                                         fs::perms::others_exec);
    fs::create_directory(directory_.file("locked"));
    for (const char* folder : {"db", "locked"}) {
        fs::permissions(directory_.file(folder), fs::perms::owner_read | fs::perms::owner_exec |
                                                     fs::perms::group_read | fs::perms::group_exec |
                                                     fs::perms::others_read |
                                                     fs::perms::others_exec);
    }
    const std::string asUser =
        ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "";
    const ImportRun replace = import(newFamily, "--replace", asUser);
    EXPECT_EQ(replace.run.status, 2);
    EXPECT_EQ(replace.output,
              "kinfolio-import: no database written: the folder DIR/db cannot be written: it is "
              "read-only; DIR/db still holds the old database\n");
    EXPECT_EQ(databaseBytes(), before);
    EXPECT_EQ(databaseEntries(), databaseAndMine);

    const ImportRun made = import(newFamily, "", asUser, "locked/db");
    EXPECT_EQ(made.run.status, 2);
    EXPECT_EQ(made.output,
              "kinfolio-import: no database written: the folder DIR/locked cannot be written: it "
              "is read-only\n");
    EXPECT_TRUE(fs::is_empty(directory_.file("locked")));
}

// SIGINT, SIGTERM and SIGHUP, sent by strace as the importer enters a system call of its
// write, end it with 128 and the signal's number, the folder as it was and nothing left over.
TEST_F(ImporterOnFiles, AStopSignalWhileWritingUndoesTheWriteAndEndsWithItsStatus) {
    ASSERT_EQ(runShellCommand("command -v strace").status, 0)
        << "strace is missing: scripts/install-deps.sh installs it";
    if (runShellCommand("strace -f -qq -o /dev/null true").status != 0) {
        GTEST_SKIP() << "strace cannot trace a process on this machine";
    }
    struct Case {
        const char* signal;
        const char* call;  // the system call the signal comes at, and its count
        int count;
        bool replace;
        int status;
    };
    const Case cases[] = {
        {"SIGINT", "rename", 1, true, 130},   // as the first old file leaves
        {"SIGTERM", "rename", 2, true, 143},  // with one old file out
        {"SIGHUP", "rename", 6, true, 129},   // with two new files in
        {"SIGTERM", "mkdir", 1, false, 143},  // as the new folder's copy is made
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.signal) + " at " + test.call + " " +
                     std::to_string(test.count));
        fs::remove_all(directory_.file("db"));
        if (test.replace) {
            ASSERT_EQ(import(oldFamily).run.status, 0);
            writeFileBytes(directory_.file("db/mine.txt"), "the user's own file");
        }
        const std::array<std::string, 4> before = databaseBytes();
        // Leak checking does not work under ptrace.
        const std::string strace =
            "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" strace -f -qq -o "
            "/dev/null -e trace=" +
            std::string(test.call) + " -e inject=" + test.call + ":signal=" + test.signal +
            ":when=" + std::to_string(test.count);
        const ImportRun run = import(newFamily, test.replace ? "--replace" : "", strace);
        EXPECT_EQ(run.run.status, test.status);
        EXPECT_EQ(run.output, std::string("kinfolio-import: interrupted; no database written") +
                                  (test.replace ? "; DIR/db still holds the old database" : "") +
                                  "\n");
        if (test.replace) {
            EXPECT_EQ(databaseBytes(), before);
            EXPECT_EQ(databaseEntries(), databaseAndMine);
            EXPECT_EQ(readFileBytes(directory_.file("db/mine.txt")), "the user's own file");
        } else {
            EXPECT_FALSE(fs::exists(directory_.file("db")));
        }
        const std::vector<std::string> left = test.replace
                                                  ? std::vector<std::string>{"db", "in.ged"}
                                                  : std::vector<std::string>{"in.ged"};
        EXPECT_EQ(entries(), left);
    }
}

TEST_F(ImporterOnFiles, MoreNamesThanTheNameStoreAddressesAreRefusedInWords) {
    std::string text = head;
    int word = 0;
    // Each call gives a word not used before. The order of the calls within one expression does
    // not matter, only that no word repeats.
    const auto next = [&word] { return "W" + std::to_string(++word); };
    // Every individual brings 4 words in the name and 4 in each of 4 places, so 1700 * 20 = 34,000
    // different words have to be stored.
    for (int i = 1; i <= 1700; ++i) {
        text += "0 @I" + std::to_string(i) + "@ INDI\n1 NAME " + next() + " " + next() + " " +
                next() + " /" + next() + "/\n1 SEX M\n";
        for (const char* event : {"BIRT", "CHR", "DEAT", "BURI"}) {
            text += std::string("1 ") + event + "\n2 PLAC " + next() + ", " + next() + ", " +
                    next() + ", " + next() + "\n";
        }
    }
    const ImportRun run = import(text + "0 TRLR\n");
    EXPECT_EQ(run.run.status, 2);
    EXPECT_EQ(run.output,
              "kinfolio-import: no database written: the file holds more distinct names and "
              "places, or more note text, than a database can address\n");
    // The database is built in memory before the folder is touched, so an overflow there leaves no
    // output folder behind.
    EXPECT_EQ(entries(), std::vector<std::string>{"in.ged"});
}

// The memory an importer may take on any input: ample for every file a database can hold, and a
// fraction of what the unbounded reading of a hostile one took.
constexpr rlim_t memoryLimit = rlim_t{512} << 20;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif
#else
constexpr bool sanitized = false;
#endif

struct LimitedRun {
    int status = -1;
    std::string output;
    long peakKilobytes = 0;  // the most memory the commands held at once
};

// A command line run by the shell with its address space limited to memoryLimit, no standard
// input, and its output gathered. AddressSanitizer reserves far more address space than that
// at its start, so a sanitized build runs without the limit and its peak is held to twice the
// limit instead (the sanitizer's shadow memory and quarantine come on top of the program's own).
LimitedRun runUnderMemoryLimit(const std::string& commandLine) {
    const TemporaryDirectory outputDirectory;
    const std::string outputFile = outputDirectory.file("output.txt");
    LimitedRun run;
    const pid_t child = ::fork();
    if (child == 0) {
        const rlimit limit{memoryLimit, memoryLimit};
        const int output = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int input = ::open("/dev/null", O_RDONLY);
        if ((!sanitized && ::setrlimit(RLIMIT_AS, &limit) != 0) || output < 0 || input < 0 ||
            ::dup2(input, 0) < 0 || ::dup2(output, 1) < 0 || ::dup2(output, 2) < 0) {
            ::_exit(126);
        }
        ::execl("/bin/sh", "sh", "-c", commandLine.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child > 0 && ::wait4(child, &status, 0, &usage) == child) {
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.peakKilobytes = usage.ru_maxrss;
    }
    run.output = readFileBytes(outputFile);
    return run;
}

// Writes a file a piece at a time, so that a large one is never held whole by the test.
void writeInPieces(const std::string& path, const std::function<void(std::ofstream&)>& write) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    write(out);
}

void writeRepeated(std::ofstream& out, char byte, size_t count) {
    const std::string piece(1 << 20, byte);
    for (size_t left = count; left > 0;) {
        const size_t length = std::min(left, piece.size());
        out.write(piece.data(), static_cast<std::streamsize>(length));
        left -= length;
    }
}

// Inputs larger than any database can hold, each refused early, in words, with nothing written
// and the memory bounded: endless devices and pipes, a file too large by its size, a line longer
// than the note store, notes that grow past it by CONC lines or by pointers to one shared note.
TEST(ImporterProgram, RefusesWhatNoDatabaseCanHoldInBoundedMemory) {
    const std::string program = std::string(KINFOLIO_BINARY_DIR) + "/kinfolio-import";
    if (!std::filesystem::exists(program)) {
        GTEST_SKIP() << program << " is not built";
    }
    const struct {
        const char* what;
        std::function<void(const std::string& path)> makeInput;  // DIR/in.ged; none: no file
        std::string arguments;
        std::string output;
    } cases[] = {
        {"a device without end", nullptr, "/dev/zero DIR/db",
         "kinfolio-import: no database written: /dev/zero gives more than 268,435,456 bytes, "
         "more than any family file a database can hold; it is not read\n"},
        {"a pipe without end", nullptr, "/dev/stdin DIR/db < /dev/zero",
         "kinfolio-import: no database written: /dev/stdin gives more than 268,435,456 bytes, "
         "more than any family file a database can hold; it is not read\n"},
        {"a file larger than any database holds",
         [](const std::string& path) {
             writeFileBytes(path, "0 HEAD\n");
             std::filesystem::resize_file(path, 300'000'000);  // sparse: no time, no disk
         },
         "DIR/in.ged DIR/db",
         "kinfolio-import: no database written: DIR/in.ged is 300,000,000 bytes, more than any "
         "family file a database can hold (at most 268,435,456 bytes); it is not read\n"},
        {"a NOTE line of 100 MB",
         [](const std::string& path) {
             writeInPieces(path, [&](std::ofstream& out) {
                 out << head << "0 @I1@ INDI\n1 NOTE ";
                 writeRepeated(out, 'a', 100'000'000);
                 out << "\n0 TRLR\n";
             });
         },
         "DIR/in.ged DIR/db",
         "DIR/in.ged: line 4: the line is 100,000,007 bytes long, longer than all the text the "
         "notes of a database can hold (8,322,818 bytes)\n"
         "kinfolio-import: no database written: 1 error in DIR/in.ged\n"},
        {"CONC lines past the note store",
         [](const std::string& path) {
             writeInPieces(path, [&](std::ofstream& out) {
                 out << head << "0 @I1@ INDI\n1 NOTE a\n";
                 for (int line = 0; line < 100; ++line) {
                     out << "2 CONC ";
                     writeRepeated(out, 'b', 100'000);
                     out << "\n";
                 }
                 out << "0 TRLR\n";
             });
         },
         "DIR/in.ged DIR/db",
         "DIR/in.ged: line 88: the note comes to more than 8,322,818 bytes, more note text than "
         "a database can address\n"
         "kinfolio-import: no database written: 1 error in DIR/in.ged\n"},
        {"one shared note pointed to past the note store",
         [](const std::string& path) {
             writeInPieces(path, [&](std::ofstream& out) {
                 out << head << "0 @N1@ NOTE ";
                 writeRepeated(out, 'c', 1'000'000);
                 out << "\n";
                 for (int person = 1; person <= 20; ++person) {
                     out << "0 @I" << person << "@ INDI\n1 NOTE @N1@\n1 NOTE @N1@\n";
                 }
                 out << "0 TRLR\n";
             });
         },
         "DIR/in.ged DIR/db",
         "DIR/in.ged: line 16: with the notes of @I5@ the notes come to more than 8,322,818 "
         "bytes, more note text than a database can address\n"
         "kinfolio-import: no database written: 1 error in DIR/in.ged\n"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        const TemporaryDirectory directory;
        if (test.makeInput) {
            test.makeInput(directory.file("in.ged"));
        }
        const LimitedRun run =
            runUnderMemoryLimit(program + " " + inFolder(test.arguments, directory.path));
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.output, inFolder(test.output, directory.path));
        EXPECT_FALSE(std::filesystem::exists(directory.file("db")));
        EXPECT_EQ(entriesOf(directory.path),
                  test.makeInput ? std::vector<std::string>{"in.ged"} : std::vector<std::string>{});
        EXPECT_LE(static_cast<rlim_t>(run.peakKilobytes) << 10,
                  sanitized ? 2 * memoryLimit : memoryLimit);
    }
}

}  // namespace
}  // namespace kinfolio
