#include "report/ordered_blocks.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace kinfolio {

namespace {

// Blocks a thread may make ahead of the one the caller takes.
constexpr size_t blocksAheadPerThread = 2;

// The text of one block and how its making ended; block b lives in slot b % slots.size(). Each
// slot has a cache line of its own: a thread adding to its text changes the text's length at
// every step, which must not slow down the threads filling the slots beside it.
struct alignas(64) Slot {
    std::string bytes;  // kept with its room for the blocks that follow in the same slot
    std::exception_ptr failure;
    bool ready = false;
};

struct Blocks {
    Blocks(const std::function<void(size_t, std::string&)>& maker, size_t blocks, size_t ahead)
        : make(maker), count(blocks), slots(ahead) {}

    const std::function<void(size_t, std::string&)>& make;
    size_t count;
    std::vector<Slot> slots;
    std::mutex mutex;
    std::condition_variable changed;
    size_t nextToMake = 0;
    size_t taken = 0;  // blocks the caller has taken; their slots are free again
    bool stop = false;

    // One thread's part: the next block whose slot is free, until every block is made.
    void makeBlocks() {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [this] {
                return stop || nextToMake >= count || nextToMake < taken + slots.size();
            });
            if (stop || nextToMake >= count) {
                return;
            }
            const size_t block = nextToMake++;
            Slot& slot = slots[block % slots.size()];
            // Nobody else touches the slot until it is ready.
            lock.unlock();
            slot.bytes.clear();
            slot.failure = nullptr;
            try {
                make(block, slot.bytes);
            } catch (...) {
                slot.failure = std::current_exception();
            }
            lock.lock();
            slot.ready = true;
            changed.notify_all();
        }
    }
};

// Stops the threads and waits for them, however the caller leaves.
struct Joiner {
    Blocks& blocks;
    std::vector<std::thread> threads;

    ~Joiner() {
        {
            const std::lock_guard lock(blocks.mutex);
            blocks.stop = true;
        }
        blocks.changed.notify_all();
        for (std::thread& thread : threads) {
            thread.join();
        }
    }
};

}  // namespace

void makeInOrder(size_t count, unsigned threads,
                 const std::function<void(size_t block, std::string& bytes)>& make,
                 const std::function<void(std::string& bytes)>& take) {
    if (threads <= 1 || count <= 1) {
        std::string bytes;
        for (size_t block = 0; block < count; ++block) {
            bytes.clear();
            std::exception_ptr failure;
            try {
                make(block, bytes);
            } catch (...) {
                failure = std::current_exception();
            }
            take(bytes);
            if (failure) {
                std::rethrow_exception(failure);
            }
        }
        return;
    }
    Blocks blocks(make, count, size_t{threads} * blocksAheadPerThread);
    Joiner joiner{blocks, {}};
    for (unsigned n = 0; n < threads; ++n) {
        joiner.threads.emplace_back([&blocks] { blocks.makeBlocks(); });
    }
    for (size_t block = 0; block < count; ++block) {
        Slot& slot = blocks.slots[block % blocks.slots.size()];
        {
            std::unique_lock lock(blocks.mutex);
            blocks.changed.wait(lock, [&slot] { return slot.ready; });
        }
        // The slot is the caller's until it is given back below.
        take(slot.bytes);
        if (slot.failure) {
            std::rethrow_exception(slot.failure);
        }
        {
            const std::lock_guard lock(blocks.mutex);
            slot.ready = false;
            ++blocks.taken;
        }
        blocks.changed.notify_all();
    }
}

}  // namespace kinfolio
