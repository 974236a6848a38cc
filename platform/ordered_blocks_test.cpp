#include "platform/ordered_blocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "base/program_error.h"
#include "tests/support/test_helpers.h"

namespace kinfolio {
namespace {

// A block's text, made slowly for some blocks so that later ones are often done first.
void makeSlowly(unsigned /*worker*/, size_t block, std::string& bytes) {
    std::this_thread::sleep_for(std::chrono::microseconds(block * 7 % 5 * 300));
    bytes += std::to_string(block) + ",";
}

std::string inOrder(size_t count) {
    std::string text;
    for (size_t block = 0; block < count; ++block) {
        text += std::to_string(block) + ",";
    }
    return text;
}

// Each block is made by one of the threads, and a thread makes one block at a time, so room kept
// for each thread is never shared.
TEST(OrderedBlocks, TakenInBlockOrderWhateverOrderTheyAreMadeIn) {
    for (const unsigned threads : {0U, 1U, 3U, 8U}) {
        std::string taken;
        std::vector<std::atomic<bool>> busy(std::max(threads, 1U));
        std::atomic<bool> sharedRoom = false;
        makeInOrder(
            60, threads,
            [&](unsigned worker, size_t block, std::string& bytes) {
                ASSERT_LT(worker, busy.size());
                sharedRoom = sharedRoom || busy[worker].exchange(true);
                makeSlowly(worker, block, bytes);
                busy[worker] = false;
            },
            [&](std::string& bytes) { taken += bytes; });
        EXPECT_EQ(taken, inOrder(60)) << threads << " threads";
        EXPECT_FALSE(sharedRoom) << threads << " threads";
    }
}

// A block that fails gives what it made before the failure, then the failure; nothing after it
// is taken, as when the blocks are made one after the other.
TEST(OrderedBlocks, FailureComesAfterTheBytesMadeBeforeIt) {
    for (const unsigned threads : {1U, 4U}) {
        std::string taken;
        const std::optional<ErrorCode> error = errorCodeOf([&] {
            makeInOrder(
                40, threads,
                [](unsigned worker, size_t block, std::string& bytes) {
                    makeSlowly(worker, block, bytes);
                    if (block == 7) {
                        raiseError(ErrorCode::badRecordNumber);
                    }
                },
                [&](std::string& bytes) { taken += bytes; });
        });
        EXPECT_EQ(error, ErrorCode::badRecordNumber);
        EXPECT_EQ(taken, inOrder(8)) << threads << " threads";
    }
}

// A caller that stops taking (interrupted, or its file failed) stops the threads: they make only
// the few blocks they may make ahead, and the failure goes on to the caller.
TEST(OrderedBlocks, CallerThatStopsTakingStopsTheThreads) {
    std::atomic<size_t> made = 0;
    size_t taken = 0;
    EXPECT_THROW(makeInOrder(
                     1000, 3,
                     [&](unsigned worker, size_t block, std::string& bytes) {
                         ++made;
                         makeSlowly(worker, block, bytes);
                     },
                     [&](std::string&) {
                         if (++taken == 3) {
                             throw std::runtime_error("interrupted");
                         }
                     }),
                 std::runtime_error);
    EXPECT_LE(made.load(), 3U + 3U * 2U + 3U);
}

// Blocks the caller fills and hands over one after the other are made in place and taken in the
// order they were handed over, most of them while the caller goes on handing over the next.
TEST(OrderedBlocks, BlocksHandedOverAreMadeInPlaceAndTakenInTheirOrder) {
    for (const unsigned threads : {0U, 1U, 3U}) {
        std::string taken;
        size_t takenBeforeTheEnd = 0;
        OrderedBlocks blocks(
            threads,
            [](unsigned worker, size_t block, std::string& bytes) {
                EXPECT_EQ(bytes, "block " + std::to_string(block));
                bytes.clear();
                makeSlowly(worker, block, bytes);
            },
            [&](std::string& bytes) { taken += bytes; });
        for (size_t block = 0; block < 50; ++block) {
            std::string& bytes = blocks.next();
            bytes = "block " + std::to_string(block);
            blocks.handOver();
        }
        takenBeforeTheEnd = taken.size();
        blocks.finish();
        EXPECT_EQ(taken, inOrder(50)) << threads << " threads";
        // At most two blocks a thread are under way when the last is handed over.
        EXPECT_GE(takenBeforeTheEnd, inOrder(50 - 2 * std::max(threads, 1U)).size())
            << threads << " threads";
    }
}

}  // namespace
}  // namespace kinfolio
