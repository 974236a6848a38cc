#include "platform/job_spool.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/temporary_directory.h"

namespace kinfolio {
namespace {

// The spool gives back every byte in order, also after a replay and more bytes, and again after
// a clear; it leaves no file in its folder.
TEST(JobSpool, GivesBackEveryByteInOrderAndLeavesNoFile) {
    TemporaryDirectory folder;
    const char* before = std::getenv("TMPDIR");
    const std::string saved = before != nullptr ? before : "";
    setenv("TMPDIR", folder.path.c_str(), 1);
    std::string expected;
    JobSpool spool;
    for (int i = 0; i < 3000; ++i) {
        const std::string line = "line " + std::to_string(i) + std::string(40, '\xdb') + "\r\n";
        spool.append(line);
        expected += line;
    }
    auto replayed = [&spool] {
        std::string bytes;
        EXPECT_TRUE(spool.replay([&bytes](std::string_view piece) {
            bytes += piece;
            return true;
        }));
        return bytes;
    };
    EXPECT_EQ(replayed(), expected);
    spool.append("\x0c\r\n");
    expected += "\x0c\r\n";
    EXPECT_EQ(replayed(), expected);
    EXPECT_EQ(spool.size(), static_cast<int64_t>(expected.size()));
    EXPECT_TRUE(std::filesystem::is_empty(folder.path));
    before != nullptr ? setenv("TMPDIR", saved.c_str(), 1) : unsetenv("TMPDIR");

    int pieces = 0;
    EXPECT_FALSE(spool.replay([&pieces](std::string_view) { return ++pieces < 2; }));
    EXPECT_EQ(pieces, 2);
    spool.clear();
    EXPECT_TRUE(spool.empty());
    spool.append("next");
    EXPECT_EQ(replayed(), "next");
}

}  // namespace
}  // namespace kinfolio
