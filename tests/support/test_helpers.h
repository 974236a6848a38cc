#pragma once
// Small helpers shared by the tests.

#ifndef _WIN32
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "base/program_error.h"
#include "tests/support/temporary_directory.h"

namespace kinfolio {

// An error code in a test's output: its number.
inline void PrintTo(ErrorCode code, std::ostream* os) {
    *os << "error " << errorNumber(code);
}

// The code of the ProgramError the action raises, none when it raises none.
inline std::optional<ErrorCode> errorCodeOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const ProgramError& error) {
        return error.code;
    }
    return std::nullopt;
}

#ifndef _WIN32
// Runs the action in a child process, as the unprivileged user "nobody" when the tests run as
// the superuser (whom file permissions do not bind), and gives the code of the ProgramError it
// raised: 0 for none, -1 when the child could not be started or could not drop its rights.
// The directories on the way to the files must be open to that user.
inline int errorCodeAsOrdinaryUser(const std::function<void()>& action) {
    const pid_t child = ::fork();
    if (child < 0) {
        return -1;
    }
    if (child == 0) {
        constexpr uid_t nobody = 65534;
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0)) {
            ::_exit(255);
        }
        const std::optional<ErrorCode> code = errorCodeOf(action);
        ::_exit(code ? errorNumber(*code) & 0x7F : 0);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 255) {
        return -1;
    }
    return WEXITSTATUS(status);
}
#endif

// The whole content of a file, as bytes; nothing when the file cannot be opened.
inline std::optional<std::string> readFileIfPresent(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The whole content of a file, as bytes; empty when it cannot be read.
inline std::string readFileBytes(const std::filesystem::path& path) {
    return readFileIfPresent(path).value_or(std::string());
}

// Makes the file hold exactly the bytes, created or emptied first.
inline void writeFileBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The text with each "DIR" written as the folder: the expected words of a message about files in
// a test's own folder.
inline std::string inFolder(std::string text, const std::string& folder) {
    for (size_t at = text.find("DIR"); at != std::string::npos;
         at = text.find("DIR", at + folder.size())) {
        text.replace(at, 3, folder);
    }
    return text;
}

// Runs the code of a scope with the directory as the current directory, as "A:" and "B:" name
// the current directory; the one before is the current directory again afterwards.
class CurrentDirectory {
  public:
    explicit CurrentDirectory(const std::filesystem::path& directory)
        : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(directory);
    }
    CurrentDirectory(const CurrentDirectory&) = delete;
    CurrentDirectory& operator=(const CurrentDirectory&) = delete;
    ~CurrentDirectory() { std::filesystem::current_path(previous_); }

  private:
    std::filesystem::path previous_;
};

// The POSIX shell and processes.
#ifndef _WIN32
// The text in single quotes, as one word of a shell command line (the text holds no quote).
inline std::string shellQuoted(const std::string& text) {
    return "'" + text + "'";
}

// A command line run by the shell: its exit status (-1 when it did not end normally) and what
// it wrote to its standard output and standard error, together.
struct ShellRun {
    int status = -1;
    std::string output;
};

inline ShellRun runShellCommand(const std::string& commandLine) {
    const TemporaryDirectory outputDirectory;
    const std::string outputFile = outputDirectory.file("output.txt");
    const int result =
        std::system(("(" + commandLine + ") >" + shellQuoted(outputFile) + " 2>&1").c_str());
    ShellRun run;
    run.status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    run.output = readFileBytes(outputFile);
    return run;
}
#endif

}  // namespace kinfolio
