/*
 * Runs a program inside a private tmux server so that a test can type keys, read the screen and
 * learn how the program ended. Keys, captures and resizing go through tmux(), which starts one
 * short-lived tmux command per call. The process id, exit status, terminal modes and raw output
 * come instead from files in the state directory, filled by the wrapper script and by pipe-pane.
 * The waits poll one of these two sources until it satisfies them or a deadline passes. tearDown
 * cleans up both for the destructor and for a constructor whose start command failed.
 */
#include "tests/support/tmux_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "tests/support/temporary_directory.h"
#include "tests/support/test_helpers.h"

// POSIX leaves the declaration of this variable to the program.
extern char** environ;

namespace kinfolio {

namespace {

using Clock = std::chrono::steady_clock;

// Bounds a single tmux command, not a wait for the program. A wait looks at its own deadline only
// between commands, so a slow command can carry it past its timeout.
constexpr std::chrono::milliseconds commandTimeout{8000};
constexpr std::chrono::milliseconds pollInterval{20};
constexpr const char* sessionName = "kinfolio";

// The program's wrapper: records its pid (the inner sh execs the program), its exit status and
// the terminal modes around it, then keeps the pane open. $1 is the state directory.
constexpr const char* wrapperScript = R"(state=$1; shift
stty -g > "$state/modes-before" 2>/dev/null
sh -c 'echo $$ > "$0.new" && mv "$0.new" "$0" && exec "$@"' "$state/pid" "$@"
status=$?
stty -g > "$state/modes-after" 2>/dev/null
echo $status > "$state/status.new" && mv "$state/status.new" "$state/status"
exec sleep 86400
)";

// Looks for tmux before it is started, so that a missing one gets a clear message rather than a
// bare status 127 from the child.
bool onPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream directories(path == nullptr ? "/usr/bin:/bin" : path);
    std::string directory;
    while (std::getline(directories, directory, ':')) {
        // Empty entries in PATH are passed over, and the file has to be executable as well as
        // present.
        if (!directory.empty() && access((directory + "/" + name).c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

// The environment of the tmux commands, and so of the server and its panes: the test's own
// without the variables of an enclosing tmux, in a UTF-8 locale.
std::vector<std::string> tmuxEnvironment() {
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view variable = *entry;
        // The "=" belongs to the comparison: TMUX_TMPDIR, for one, also begins with TMUX but is
        // kept. LC_ALL is dropped because it is added below, and two entries of one name would
        // leave open which of them counts.
        if (variable.starts_with("TMUX=") || variable.starts_with("TMUX_PANE=") ||
            variable.starts_with("LC_ALL=")) {
            continue;
        }
        result.emplace_back(variable);
    }
    result.emplace_back("LC_ALL=C.UTF-8");
    return result;
}

struct CommandResult {
    int status = -1;
    std::string output;  // standard output and error together
};

// Runs a command without a shell and waits at most the timeout for it.
CommandResult runCommand(const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment) {
    // exec wants arrays of pointers that end in a null pointer. The pointers lead into the
    // caller's strings, which outlive this call, and the arrays are built before the fork so that
    // the child need not allocate them.
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& variable : environment) {
        envp.push_back(const_cast<char*>(variable.c_str()));
    }
    envp.push_back(nullptr);

    std::array<int, 2> pipeEnds{};
    // Close-on-exec shuts the pipe's own descriptors in the started command; the copies that dup2
    // makes as its standard output and error do not carry the flag and stay open.
    if (pipe2(pipeEnds.data(), O_CLOEXEC) != 0) {
        throw std::runtime_error("cannot make a pipe: " + std::string(std::strerror(errno)));
    }
    const pid_t child = fork();
    if (child < 0) {
        throw std::runtime_error("cannot start " + arguments[0]);
    }
    if (child == 0) {
        const int nothing = open("/dev/null", O_RDONLY);
        dup2(nothing, STDIN_FILENO);
        dup2(pipeEnds[1], STDOUT_FILENO);
        dup2(pipeEnds[1], STDERR_FILENO);
        execvpe(argv[0], argv.data(), envp.data());
        // Reached only when exec failed. _exit leaves alone the stdio buffers and exit handlers
        // copied from the test process, and 127 is the shell's status for a command not found.
        _exit(127);
    }
    // As long as the parent held this end open, reading would never come to an end of file.
    close(pipeEnds[1]);
    CommandResult result;
    const auto deadline = Clock::now() + commandTimeout;
    bool timedOut = false;
    for (;;) {
        // Worked out anew in each round, so a command that keeps writing a little cannot push its
        // deadline back.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd output{pipeEnds[0], POLLIN, 0};
        // Both a timeout and an interrupted call go round again; the test of the deadline above
        // decides whether to give up.
        if (poll(&output, 1, static_cast<int>(left.count())) <= 0) {
            continue;
        }
        std::array<char, 4096> buffer{};
        const ssize_t got = read(pipeEnds[0], buffer.data(), buffer.size());
        // Zero means that the last writer has closed the pipe, which is the usual way out of the
        // loop.
        if (got <= 0) {
            break;
        }
        result.output.append(buffer.data(), static_cast<size_t>(got));
    }
    close(pipeEnds[0]);
    if (timedOut) {
        // Killed before the waitpid below, which has no timeout and would block on a command that
        // hangs. The child is reaped before the exception is thrown, so no zombie is left behind.
        kill(child, SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (timedOut) {
        throw std::runtime_error(arguments[0] + " " + arguments.back() + " did not end within " +
                                 std::to_string(commandTimeout.count()) + " ms");
    }
    // As a shell reports it: a command ended by signal 9 gives 137.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

}  // namespace

// The checks come before anything is created, because the destructor does not run for an object
// whose constructor throws.
TmuxSession::TmuxSession(TmuxProgram program) {
    if (!onPath("tmux")) {
        throw std::runtime_error(
            "tmux is not installed: the terminal tests need it (scripts/install-deps.sh "
            "installs it)");
    }
    if (program.command.empty()) {
        throw std::runtime_error("TmuxSession: no program given");
    }
    // Only a name with a slash can be checked as a path; a bare name is left to the shell's search
    // of PATH.
    if (program.command[0].find('/') != std::string::npos &&
        access(program.command[0].c_str(), X_OK) != 0) {
        throw std::runtime_error(program.command[0] +
                                 " does not exist or cannot be run: is it built?");
    }
    stateDirectory_ =
        makeTemporaryDirectory((std::filesystem::temp_directory_path() / "").string());
    // An empty name is how makeTemporaryDirectory is taken to report failure.
    if (stateDirectory_.empty()) {
        throw std::runtime_error("cannot make a temporary directory for tmux");
    }
    socketPath_ = stateDirectory_ + "/socket";

    // One tmux call with several commands, each ";" being an argument of its own. The options have
    // to be set before new-session, since the pane takes its TERM from default-terminal when it is
    // created, and a server without a session would by default exit between separate calls.
    std::vector<std::string> start = {"start-server",
                                      ";",
                                      "set-option",
                                      "-g",
                                      "default-terminal",
                                      program.terminalType,
                                      ";",
                                      "set-option",
                                      "-g",
                                      "status",
                                      "off",
                                      ";",
                                      "new-session",
                                      "-d",
                                      "-s",
                                      sessionName,
                                      "-x",
                                      std::to_string(program.columns),
                                      "-y",
                                      std::to_string(program.rows)};
    if (!program.workingDirectory.empty()) {
        start.insert(start.end(), {"-c", program.workingDirectory});
    }
    for (const auto& [name, value] : program.environment) {
        start.insert(start.end(), {"-e", name + "=" + value});
    }
    // After -c and the script, "sh" becomes $0 and the state directory $1. The script shifts the
    // directory away, so "$@" is then exactly the program and its arguments, with no further
    // quoting needed.
    start.insert(start.end(), {"/bin/sh", "-c", wrapperScript, "sh", stateDirectory_});
    start.insert(start.end(), program.command.begin(), program.command.end());
    // Copies what the pane outputs into a file for terminalOutput. It is part of the same call so
    // that recording begins as near to the program's start as possible.
    start.insert(start.end(), {";", "pipe-pane", "-O", "-t", sessionName,
                               "cat > '" + stateDirectory_ + "/output'"});
    // Set before the call, because a start that fails halfway can leave a server running, which
    // tearDown then has to end.
    serverStarted_ = true;
    try {
        tmux(start);
    } catch (const std::runtime_error&) {
        tearDown();
        throw;
    }
}

TmuxSession::~TmuxSession() {
    tearDown();
}

void TmuxSession::tearDown() {
    // A program still running is asked to end as on a closed terminal, then killed: the tmux
    // server closes its terminals only a second or more after it was told to end.
    const auto pidText = readFileIfPresent(stateDirectory_ + "/pid");
    const int pid = pidText ? std::atoi(pidText->c_str()) : 0;
    // A pid of 0 would signal the test's own process group. A status file means the program has
    // ended, and its pid may by then belong to another process.
    if (pid > 0 && !readFileIfPresent(stateDirectory_ + "/status") && kill(pid, SIGHUP) == 0) {
        // 25 rounds of 20 ms make the half second of grace, cut short as soon as the status file
        // appears.
        for (int i = 0; i < 25 && !readFileIfPresent(stateDirectory_ + "/status"); ++i) {
            std::this_thread::sleep_for(pollInterval);
        }
        if (!readFileIfPresent(stateDirectory_ + "/status")) {
            kill(pid, SIGKILL);
        }
    }
    if (serverStarted_) {
        serverStarted_ = false;
        try {
            tmux({"kill-server"});
        } catch (const std::runtime_error&) {
            // The server is gone already or does not answer: nothing is left to end.
        }
    }
    // Last, since the steps above still need the socket and the files in this directory.
    removeTemporaryDirectory(stateDirectory_);
}

std::string TmuxSession::tmux(std::vector<std::string> arguments) const {
    // The private socket keeps the session apart from the user's own tmux, and /dev/null as the
    // configuration file keeps the user's settings out of the tests.
    arguments.insert(arguments.begin(), {"tmux", "-S", socketPath_, "-f", "/dev/null"});
    const CommandResult result = runCommand(arguments, tmuxEnvironment());
    if (result.status != 0) {
        std::string command;
        // Index 5 is the first argument after the five put in front. At most three are named,
        // which keeps the long start command with its script out of the message.
        for (size_t i = 5; i < arguments.size() && i < 8; ++i) {
            command += " " + arguments[i];
        }
        throw std::runtime_error("tmux" + command + " failed (" + std::to_string(result.status) +
                                 "): " + result.output);
    }
    return result.output;
}

void TmuxSession::sendKeys(const std::vector<std::string>& keys) {
    if (keys.empty()) {
        return;
    }
    std::vector<std::string> arguments = {"send-keys", "-t", sessionName};
    arguments.insert(arguments.end(), keys.begin(), keys.end());
    tmux(arguments);
}

void TmuxSession::typeText(std::string_view text) {
    // With -l tmux does not look for key names: "Enter" is typed as five letters here, where
    // sendKeys would press the key.
    tmux({"send-keys", "-t", sessionName, "-l", std::string(text)});
}

TmuxScreen TmuxSession::capture() const {
    // Size and contents are asked for in one call, so that they describe the same moment even
    // around a resize. The answer begins with a line such as "80 25" and the capture follows it;
    // -e keeps the colours and -N the trailing spaces of each line.
    const std::string output =
        tmux({"display-message", "-p", "-t", sessionName, "#{pane_width} #{pane_height}", ";",
              "capture-pane", "-p", "-e", "-N", "-t", sessionName});
    const size_t firstLineEnd = output.find('\n');
    int columns = 0;
    int rows = 0;
    std::istringstream(output.substr(0, firstLineEnd)) >> columns >> rows;
    return parseCapture(std::string_view(output).substr(firstLineEnd + 1), columns, rows);
}

testing::AssertionResult TmuxSession::waitUntil(
    const std::function<bool(const TmuxScreen&)>& condition, std::string_view what,
    std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        // Looked at before the deadline is tested, so the condition is tried at least once even
        // with a timeout of zero, and a failure prints the screen that was tried last.
        const TmuxScreen screen = capture();
        if (condition(screen)) {
            return testing::AssertionSuccess();
        }
        if (Clock::now() >= deadline) {
            return testing::AssertionFailure() << "waited " << timeout.count() << " ms for " << what
                                               << "; the terminal shows:\n"
                                               << screen.text();
        }
        std::this_thread::sleep_for(pollInterval);
    }
}

testing::AssertionResult TmuxSession::waitForText(int row, std::string_view text,
                                                  std::chrono::milliseconds timeout) {
    const std::string wanted(text);
    return waitUntil(
        [&](const TmuxScreen& screen) {
            return screen.rowText(row).find(wanted) != std::string::npos;
        },
        "\"" + wanted + "\" on row " + std::to_string(row), timeout);
}

testing::AssertionResult TmuxSession::waitForTextAnywhere(std::string_view text,
                                                          std::chrono::milliseconds timeout) {
    const std::string wanted(text);
    return waitUntil(
        [&](const TmuxScreen& screen) { return screen.text().find(wanted) != std::string::npos; },
        "\"" + wanted + "\" on the screen", timeout);
}

testing::AssertionResult TmuxSession::waitForScreen(const ScreenModel& expected,
                                                    std::chrono::milliseconds timeout) {
    std::string differences;
    // Each try overwrites differences, so after a timeout they belong to the same screen that
    // waitUntil has put in its message.
    testing::AssertionResult shown = waitUntil(
        [&](const TmuxScreen& screen) {
            differences = screenDifferences(screen, expected);
            return differences.empty();
        },
        "the screen of the model", timeout);
    if (!shown) {
        shown << "cells that differ:\n" << differences;
    }
    return shown;
}

void TmuxSession::resize(int columns, int rows) {
    tmux({"resize-window", "-t", sessionName, "-x", std::to_string(columns), "-y",
          std::to_string(rows)});
}

int TmuxSession::programPid(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        if (const auto text = readFileIfPresent(stateDirectory_ + "/pid")) {
            // The inner shell writes its own pid and then becomes the program through exec, which
            // keeps the pid. The file is renamed into place when complete, so a number read here
            // is never half written.
            return std::atoi(text->c_str());
        }
        if (Clock::now() >= deadline) {
            throw std::runtime_error("the program did not start within " +
                                     std::to_string(timeout.count()) + " ms");
        }
        std::this_thread::sleep_for(pollInterval);
    }
}

void TmuxSession::sendSignal(int signalNumber) {
    // programPid waits for the program to start, so a signal may be sent straight after the
    // session is constructed.
    if (kill(programPid(), signalNumber) != 0) {
        throw std::runtime_error("cannot send signal " + std::to_string(signalNumber) +
                                 " to the program: " + std::strerror(errno));
    }
}

std::optional<int> TmuxSession::waitForExit(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        // The wrapper writes this file after the modes, so once a status is returned
        // terminalModesRestored has both of its records to compare.
        if (const auto text = readFileIfPresent(stateDirectory_ + "/status")) {
            return std::atoi(text->c_str());
        }
        if (Clock::now() >= deadline) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(pollInterval);
    }
}

testing::AssertionResult TmuxSession::terminalModesRestored() const {
    const auto before = readFileIfPresent(stateDirectory_ + "/modes-before");
    const auto after = readFileIfPresent(stateDirectory_ + "/modes-after");
    if (!before || !after) {
        return testing::AssertionFailure() << "the terminal modes were not recorded (has the "
                                              "program ended?)";
    }
    // The stty -g texts are compared whole, so a change in any setting they hold counts.
    if (*before != *after) {
        return testing::AssertionFailure() << "terminal modes before: " << trimmed(*before)
                                           << "\nterminal modes after:  " << trimmed(*after);
    }
    return testing::AssertionSuccess();
}

std::string TmuxSession::terminalOutput() const {
    // Empty as long as the file does not exist, which waitForOutput treats as bytes that have not
    // come yet.
    return readFileIfPresent(stateDirectory_ + "/output").value_or("");
}

testing::AssertionResult TmuxSession::waitForOutput(std::string_view bytes,
                                                    std::chrono::milliseconds timeout) const {
    const auto deadline = Clock::now() + timeout;
    // Searches all output since the start, so bytes that came before this call satisfy it at once.
    // To wait for a repeated sequence, a test has to tell the occurrences apart itself.
    while (terminalOutput().find(bytes) == std::string::npos) {
        if (Clock::now() >= deadline) {
            return testing::AssertionFailure()
                   << "waited " << timeout.count() << " ms for the terminal to receive "
                   << testing::PrintToString(std::string(bytes));
        }
        std::this_thread::sleep_for(pollInterval);
    }
    return testing::AssertionSuccess();
}

std::string TmuxSession::paneFormat(std::string_view format) const {
    // The answer ends with a line end, which would spoil a comparison with a value such as "1";
    // trailing spaces of the value go with it.
    return trimmed(tmux({"display-message", "-p", "-t", sessionName, std::string(format)}));
}

}  // namespace kinfolio
