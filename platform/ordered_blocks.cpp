#include "platform/ordered_blocks.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace kinfolio {

namespace {

// Blocks a thread may make ahead of the one the caller takes.
constexpr size_t blocksAheadPerThread = 2;

// The text of one block and how its making ended; block b lives in slot b % slots.size().
struct Slot {
    std::string bytes;  // kept with its room for the blocks that follow in the same slot
    std::exception_ptr failure;
    bool ready = false;
};

struct Blocks {
    using Make = std::function<void(unsigned, size_t, std::string&)>;
    Blocks(const Make& maker, size_t blocks, size_t ahead)
        : make(maker), count(blocks), slots(ahead) {}

    const Make& make;
    size_t count;
    std::vector<Slot> slots;
    std::mutex mutex;
    // Each wakes only the threads that can go on: a slot freed one thread that makes blocks, the
    // block the caller waits for the caller.
    std::condition_variable slotFree;
    std::condition_variable blockReady;
    size_t nextToMake = 0;
    size_t taken = 0;  // blocks the caller has taken; their slots are free again
    bool stop = false;

    // One thread's part: the next block whose slot is free, until every block is made.
    void makeBlocks(unsigned worker) {
        std::unique_lock lock(mutex);
        for (;;) {
            slotFree.wait(lock, [this] {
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
                make(worker, block, slot.bytes);
            } catch (...) {
                slot.failure = std::current_exception();
            }
            lock.lock();
            slot.ready = true;
            if (block == taken) {
                blockReady.notify_one();
            }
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
        blocks.slotFree.notify_all();
        for (std::thread& thread : threads) {
            thread.join();
        }
    }
};

// Every block on the caller's thread, one after the other.
void makeOneAfterAnother(size_t count, const Blocks::Make& make,
                         const std::function<void(std::string& bytes)>& take) {
    std::string bytes;
    for (size_t block = 0; block < count; ++block) {
        bytes.clear();
        std::exception_ptr failure;
        try {
            make(0, block, bytes);
        } catch (...) {
            failure = std::current_exception();
        }
        take(bytes);
        if (failure) {
            std::rethrow_exception(failure);
        }
    }
}

void takeInOrder(Blocks& blocks, const std::function<void(std::string& bytes)>& take) {
    for (size_t block = 0; block < blocks.count; ++block) {
        Slot& slot = blocks.slots[block % blocks.slots.size()];
        {
            std::unique_lock lock(blocks.mutex);
            blocks.blockReady.wait(lock, [&slot] { return slot.ready; });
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
        blocks.slotFree.notify_one();
    }
}

}  // namespace

void makeInOrder(size_t count, unsigned threads,
                 const std::function<void(unsigned worker, size_t block, std::string& bytes)>& make,
                 const std::function<void(std::string& bytes)>& take) {
    threads = static_cast<unsigned>(std::min<size_t>(threads, count));
    if (threads > 1) {
        Blocks blocks(make, count, size_t{threads} * blocksAheadPerThread);
        Joiner joiner{blocks, {}};
        for (unsigned n = 0; n < threads; ++n) {
            try {
                joiner.threads.emplace_back([&blocks, n] { blocks.makeBlocks(n); });
            } catch (const std::system_error&) {
                break;  // the system gives no more threads: those there are do the work
            }
        }
        if (!joiner.threads.empty()) {
            takeInOrder(blocks, take);
            return;
        }
    }
    makeOneAfterAnother(count, make, take);
}

}  // namespace kinfolio
