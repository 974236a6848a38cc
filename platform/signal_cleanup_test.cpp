// An interrupt ends a program at once without its staged file: run in a child process, which
// the signal ends.

#include "platform/signal_cleanup.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/output_file.h"
#include "tests/support/test_helpers.h"

namespace kinfolio {
namespace {

// The child's part: a staged file half written, then a wait for the signal. It tells the parent
// on ready once the file is there, and writes its standard error into errors.
[[noreturn]] void stageAndWait(const std::string& path, int ready, int errors) {
    ::dup2(errors, STDERR_FILENO);
    removeStagedOnSignals("ended by a signal\n");
    StagedFile file(path, {});
    file.write("half a worksheet");
    StagedFile second(path + ".second", {});  // every staged file is removed, not only the last
    second.write("more");
    if (::write(ready, "r", 1) != 1) {
        ::_exit(1);
    }
    for (;;) {
        ::pause();
    }
}

TEST(SignalCleanup, EachInterruptRemovesTheStagedFilesAndEndsWithItsStatus) {
    for (const auto& [signal, status] : {std::pair{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}}) {
        SCOPED_TRACE(signal);
        const TemporaryDirectory folder;
        int ready[2];
        int errors[2];
        ASSERT_EQ(::pipe(ready), 0);
        ASSERT_EQ(::pipe(errors), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            stageAndWait(folder.file("sheets.txt"), ready[1], errors[1]);
        }
        ::close(ready[1]);
        ::close(errors[1]);
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path), {}), 2);
        ::kill(child, signal);
        int ended = 0;
        ASSERT_EQ(::waitpid(child, &ended, 0), child);
        ASSERT_TRUE(WIFEXITED(ended));
        EXPECT_EQ(WEXITSTATUS(ended), status);
        std::string message(100, '\0');
        const ssize_t got = ::read(errors[0], message.data(), message.size());
        message.resize(got > 0 ? static_cast<size_t>(got) : 0);
        EXPECT_EQ(message, "ended by a signal\n");
        EXPECT_TRUE(std::filesystem::is_empty(folder.path));
        ::close(ready[0]);
        ::close(errors[0]);
    }
}

}  // namespace
}  // namespace kinfolio
