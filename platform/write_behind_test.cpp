#include "platform/write_behind.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "base/program_error.h"
#include "tests/support/test_helpers.h"

namespace kinfolio {
namespace {

// Buffers of different lengths and bytes, so that a lost, doubled or reordered one shows.
std::vector<std::string> numberedBuffers(int count) {
    std::vector<std::string> buffers;
    for (int n = 0; n < count; ++n) {
        buffers.push_back(
            std::to_string(n) + ":" +
            std::string(static_cast<size_t>(1 + n * 37 % 500), static_cast<char>('a' + n % 26)));
    }
    return buffers;
}

TEST(WriteBehind, WritesEveryBufferOnceInTheOrderHandedOver) {
    const std::vector<std::string> buffers = numberedBuffers(200);
    std::string written;
    std::string expected;
    {
        WriteBehind behind([&](std::string_view bytes) {
            // A slow write now and then, so that the caller also waits for one under way.
            if (written.size() % 7 == 0) {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            written.append(bytes);
        });
        for (const std::string& buffer : buffers) {
            std::string handed = buffer;
            behind.handOver(handed);
            EXPECT_TRUE(handed.empty());
            expected += buffer;
        }
        behind.wait();
        EXPECT_EQ(written, expected);
    }
    EXPECT_EQ(written, expected);  // nothing more at the end
}

TEST(WriteBehind, FailureIsRaisedToTheCallerAndNothingAfterItIsWritten) {
    std::vector<std::string> written;
    WriteBehind behind([&](std::string_view bytes) {
        if (bytes == "second") {
            raiseError(ErrorCode::diskFull, "out.txt");
        }
        written.emplace_back(bytes);
    });
    std::string first = "first";
    behind.handOver(first);
    std::string second = "second";
    behind.handOver(second);
    // The failure comes at the next hand-over or wait, whichever comes first, and again after.
    std::string third = "third";
    std::optional<ErrorCode> raised = errorCodeOf([&] { behind.handOver(third); });
    if (!raised) {
        raised = errorCodeOf([&] { behind.wait(); });
    }
    EXPECT_EQ(raised, ErrorCode::diskFull);
    EXPECT_EQ(errorCodeOf([&] { behind.wait(); }), ErrorCode::diskFull);
    EXPECT_EQ(written, std::vector<std::string>{"first"});
}

}  // namespace
}  // namespace kinfolio
