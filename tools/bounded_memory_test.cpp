// The tools on databases made to exhaust them, each run as a process whose peak resident memory
// is measured (which holds under the sanitizers too, whose reserved address space a limit on it
// would refuse):
//   a multiplying family  marriages that share one chain of children and children that share
//                         one chain of marriages, so a worksheet runs to width^4 entries
//   a sparse file         an INDIV2.DAT of 2 GiB (a hole on disk) whose header counts 48
// Every tool stays well under its bound, ends with its status and message, and leaves nothing
// beside its output.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "db/database_files.h"
#include "import/database_writer.h"
#include "tests/support/multiplying_family.h"
#include "tests/support/sample_database.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/test_helpers.h"

namespace kinfolio {
namespace {

namespace fs = std::filesystem;

// The most resident memory a tool may take on any of these databases, the sanitizers' own share
// included; their quarantine of freed memory is kept small, so that what is measured is what the
// tool holds.
constexpr long boundKilobytes = 64L * 1024;

struct MeasuredRun {
    int status = -1;  // the exit status; -1 when the tool ended by a signal
    int signal = 0;
    long peakKilobytes = 0;
    bool stopped = false;  // killed for going far past the bound
    std::string errors;    // its standard error
    std::string output;    // its standard output
};

// The peak resident memory of a running process since it started its program (VmHWM), in
// kilobytes; 0 before it runs the tool (until then it is a copy of this process) and once it
// cannot be read. The rusage of the child would not do: it starts from the memory of this
// process, which the fork copies.
long peakKilobytes(pid_t process, const std::string& tool) {
    std::ifstream status("/proc/" + std::to_string(process) + "/status");
    std::string line;
    constexpr size_t nameLength = 15;  // the kernel keeps so much of a program's name
    if (!std::getline(status, line) ||
        line.substr(line.find_first_not_of(" \t", 5)) != tool.substr(0, nameLength)) {
        return 0;
    }
    while (std::getline(status, line)) {
        if (line.starts_with("VmHWM:")) {
            return std::stol(line.substr(6));
        }
    }
    return 0;
}

// Runs the tool of the build with the arguments, standard input empty, and measures it. A tool
// that goes to twice the bound is stopped there, so that a fault fails the test at once instead
// of taking the machine's memory.
MeasuredRun runMeasured(const std::string& tool, const std::vector<std::string>& arguments) {
    const TemporaryDirectory streams;
    const std::string errors = streams.file("stderr");
    const std::string output = streams.file("stdout");
    const std::string path = std::string(KINFOLIO_BINARY_DIR) + "/" + tool;
    std::vector<std::string> words = {path};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    // The environment of the tool, made before the fork.
    std::vector<std::string> variables;
    std::string sanitizer = "ASAN_OPTIONS=quarantine_size_mb=4";
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string_view text = *variable;
        if (text.starts_with("ASAN_OPTIONS=")) {
            sanitizer = std::string(text) + ":quarantine_size_mb=4";
        } else {
            variables.emplace_back(text);
        }
    }
    variables.push_back(sanitizer);
    std::vector<char*> envp;
    for (std::string& variable : variables) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);
    MeasuredRun run;
    const pid_t child = ::fork();
    if (child < 0) {
        return run;
    }
    if (child == 0) {
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 ||
            ::dup2(err, 2) < 0) {
            ::_exit(127);
        }
        ::execve(path.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    // The peak is read until the tool ends: it only grows, so at most the growth of its last
    // few milliseconds goes unseen.
    int status = 0;
    for (;;) {
        // Read while the process is there (a zombie has no memory to read).
        const long peak = peakKilobytes(child, tool);
        run.peakKilobytes = std::max(run.peakKilobytes, peak);
        if (peak > 2 * boundKilobytes) {
            run.stopped = true;
            ::kill(child, SIGKILL);
        }
        const pid_t ended = ::waitpid(child, &status, WNOHANG);
        if (ended == child) {
            break;
        }
        if (ended < 0) {
            return run;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    run.errors = readFileBytes(errors);
    run.output = readFileBytes(output);
    return run;
}

// The names in a folder, sorted.
std::vector<std::string> folderNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The sample family with an INDIV2.DAT of 2 GiB: the records, then a hole.
void makeSparse(const std::string& folder) {
    importSampleDatabase(folder);
    const std::string file = folder + "/" + std::string(individualFileName);
    ASSERT_EQ(::truncate(file.c_str(), off_t{2} << 30), 0);
}

struct MemoryRow {
    const char* name;
    const char* tool;
    std::vector<std::string> arguments;  // DB stands for the database folder, OUT for the output
    int status;
    std::string message;            // a line of its standard error or output
    std::vector<std::string> left;  // the names beside the output afterwards
};

class BoundedMemory : public ::testing::Test {
  protected:
    TemporaryDirectory folder_;
};

void expectBounded(const MemoryRow& row, const std::string& database, const std::string& out) {
    SCOPED_TRACE(row.name);
    std::vector<std::string> arguments;
    for (const std::string& argument : row.arguments) {
        arguments.push_back(argument == "DB"    ? database
                            : argument == "OUT" ? out + "/file"
                                                : argument);
    }
    const MeasuredRun run = runMeasured(row.tool, arguments);
    EXPECT_FALSE(run.stopped) << "stopped at twice the bound";
    EXPECT_EQ(run.signal, 0);
    EXPECT_LT(run.peakKilobytes, boundKilobytes);
    EXPECT_EQ(run.status, row.status) << run.errors;
    EXPECT_NE((run.errors + run.output).find(row.message), std::string::npos)
        << run.errors << run.output.substr(0, 2000);
    EXPECT_EQ(folderNames(out), row.left);
}

// Marriages that share their children: the export lists each child once, and the worksheets go
// out as they are made.
TEST_F(BoundedMemory, MultiplyingFamily) {
    const std::string wide = folder_.file("wide");
    fs::create_directory(wide);
    writeDatabaseFiles(wide, multiplyingFamily(2000));
    const std::string deep = folder_.file("deep");
    fs::create_directory(deep);
    writeDatabaseFiles(deep, multiplyingFamily(24, "Many\x01notes"));
    const std::vector<std::pair<std::string, MemoryRow>> rows = {
        {wide,
         {"the export",
          "kinfolio-export",
          {"DB", "OUT"},
          1,
          "kinfolio-export: marriage 2: the children run into those of marriage 1 at RIN 3, and "
          "end there\n",
          {"file"}}},
        {deep,
         {"a worksheet of 330,000 grandchildren",
          "kinfolio-worksheets",
          {"DB", "--rin", "1,3", "--notes", "-o", "OUT"},
          0,
          "",
          {"file"}}},
    };
    for (const auto& [database, row] : rows) {
        const TemporaryDirectory out;
        expectBounded(row, database, out.path);
    }
}

// A file of 2 GiB whose header counts the sample's 48 individuals: only those are read.
TEST_F(BoundedMemory, SparseFile) {
    const std::string database = folder_.file("sparse");
    makeSparse(database);
    const std::vector<MemoryRow> rows = {
        {"the worksheets",
         "kinfolio-worksheets",
         {"DB", "--all", "--notes", "-o", "OUT"},
         0,
         "",
         {"file"}},
        {"the export", "kinfolio-export", {"DB", "OUT"}, 0, "Exported 47 individuals", {"file"}},
        {"the dump",
         "kinfolio-dump",
         {"DB"},
         0,
         "INDIV2.DAT: 2147483648 bytes, 23342214 records of 92 (the last one cut short); header",
         {}},
        {"the dump's word on the rest",
         "kinfolio-dump",
         {"DB"},
         0,
         "; the 2147479140 bytes past record 49 are not shown (past the header count)\n",
         {}},
    };
    for (const MemoryRow& row : rows) {
        const TemporaryDirectory out;
        expectBounded(row, database, out.path);
    }
}

}  // namespace
}  // namespace kinfolio
