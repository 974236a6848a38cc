#include "platform/ordered_blocks.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace kinfolio {

namespace {

// Blocks under way for each thread: handed over and not yet taken.
constexpr size_t blocksAheadPerThread = 2;

// The text of one block and how its making ended; block b lives in slot b % slots.size().
struct Slot {
    std::string bytes;  // kept with its room for the blocks that follow in the same slot
    std::exception_ptr failure;
    bool ready = false;
};

}  // namespace

struct OrderedBlocks::State {
    State(Make maker, Take taker, size_t ahead)
        : make(std::move(maker)), take(std::move(taker)), slots(ahead) {}

    Make make;
    Take take;
    std::vector<Slot> slots;
    std::vector<std::thread> threads;  // none: every block is made on the caller's thread
    std::mutex mutex;
    // Each wakes only the threads that can go on: a block handed over one thread that makes
    // blocks, the block the caller waits for the caller.
    std::condition_variable handedOver;
    std::condition_variable blockReady;
    size_t handed = 0;  // blocks handed over
    size_t nextToMake = 0;
    size_t taken = 0;  // blocks the caller has taken; their slots are free again
    bool stop = false;

    Slot& slotOf(size_t block) { return slots[block % slots.size()]; }

    // One thread's part: the next block handed over, until the caller stops them.
    void makeBlocks(unsigned worker) {
        std::unique_lock lock(mutex);
        for (;;) {
            handedOver.wait(lock, [this] { return stop || nextToMake < handed; });
            if (stop) {
                return;
            }
            const size_t block = nextToMake++;
            Slot& slot = slotOf(block);
            // Nobody else touches the slot until it is ready.
            lock.unlock();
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

    // The oldest block not yet taken, once it is made.
    void takeOldest() {
        Slot& slot = slotOf(taken);
        {
            std::unique_lock lock(mutex);
            blockReady.wait(lock, [&slot] { return slot.ready; });
        }
        // The slot is the caller's until the next block is handed over into it.
        take(slot.bytes);
        const std::exception_ptr failure = std::exchange(slot.failure, nullptr);
        {
            const std::lock_guard lock(mutex);
            slot.ready = false;
            ++taken;
        }
        if (failure) {
            std::rethrow_exception(failure);
        }
    }

    bool oldestReady() {
        const std::lock_guard lock(mutex);
        return taken < handed && slotOf(taken).ready;
    }

    void stopThreads() {
        {
            const std::lock_guard lock(mutex);
            stop = true;
        }
        handedOver.notify_all();
        for (std::thread& thread : threads) {
            thread.join();
        }
        threads.clear();
    }
};

OrderedBlocks::OrderedBlocks(unsigned threads, Make make, Take take)
    : state_(std::make_unique<State>(std::move(make), std::move(take),
                                     std::max(threads, 1U) * blocksAheadPerThread)) {
    for (unsigned n = 0; threads > 1 && n < threads; ++n) {
        try {
            State& state = *state_;
            state_->threads.emplace_back([&state, n] { state.makeBlocks(n); });
        } catch (const std::system_error&) {
            break;  // the system gives no more threads: those there are do the work
        }
    }
}

OrderedBlocks::~OrderedBlocks() {
    state_->stopThreads();
}

std::string& OrderedBlocks::next() {
    return state_->slotOf(state_->handed).bytes;
}

void OrderedBlocks::handOver() {
    State& state = *state_;
    if (state.threads.empty()) {
        const size_t block = state.handed++;
        Slot& slot = state.slotOf(block);
        std::exception_ptr failure;
        try {
            state.make(0, block, slot.bytes);
        } catch (...) {
            failure = std::current_exception();
        }
        ++state.taken;
        state.take(slot.bytes);
        if (failure) {
            std::rethrow_exception(failure);
        }
        return;
    }
    {
        const std::lock_guard lock(state.mutex);
        ++state.handed;
    }
    state.handedOver.notify_one();
    // The slot of the next block must be free before the caller fills it.
    while (state.handed - state.taken >= state.slots.size() || state.oldestReady()) {
        state.takeOldest();
    }
}

void OrderedBlocks::finish() {
    while (state_->taken < state_->handed) {
        state_->takeOldest();
    }
}

void makeInOrder(size_t count, unsigned threads,
                 const std::function<void(unsigned worker, size_t block, std::string& bytes)>& make,
                 const std::function<void(std::string& bytes)>& take) {
    OrderedBlocks blocks(static_cast<unsigned>(std::min<size_t>(threads, count)), make, take);
    for (size_t block = 0; block < count; ++block) {
        blocks.next().clear();
        blocks.handOver();
    }
    blocks.finish();
}

}  // namespace kinfolio
