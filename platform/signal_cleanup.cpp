/*
 * Keeps staged paths and one message in fixed static storage, so that a signal handler can read
 * them without a lock or allocation. A registration claims a free slot, fills it and only then
 * marks it registered; release frees it again. The atomic states and the atomic length tell the
 * handler what is complete.
 */
#include "platform/signal_cleanup.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <string>
#include <utility>

#include "platform/signal_cleanup_table.h"

namespace kinfolio {

namespace {

// A path of the table: free, being written by its owner, or registered (read by the handler).
enum SlotState : int { freeSlot, fillingSlot, registeredSlot };

struct Slot {
    std::atomic<int> state{freeSlot};
    std::array<char, 4096> path{};
};

// Enough for every staged path one tool has at once.
std::array<Slot, 16> slots;

std::array<char, 512> message{};
std::atomic<size_t> messageLength{0};

// An atomic that fell back on a lock could deadlock a handler that interrupted the lock's holder.
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<size_t>::is_always_lock_free);

}  // namespace

void forEachStagedPath(void (*remove)(const char* path)) {
    for (Slot& slot : slots) {
        if (slot.state.load() == registeredSlot) {
            remove(slot.path.data());
        }
    }
}

void keepSignalMessage(std::string_view text) {
    // Length zero hides the buffer while it is overwritten; text beyond 512 bytes is cut.
    messageLength.store(0);
    const size_t length = std::min(text.size(), message.size());
    std::copy_n(text.begin(), length, message.begin());
    messageLength.store(length);
}

std::string_view messageKept() {
    return {message.data(), messageLength.load()};
}

StagedRegistration::StagedRegistration(const std::string& path) {
    // The path needs room for its null, so 4095 bytes is the longest kept; a longer one leaves
    // slot_ at -1.
    if (path.size() >= Slot{}.path.size()) {
        return;
    }
    for (size_t index = 0; index < slots.size(); ++index) {
        Slot& slot = slots[index];
        int expected = freeSlot;
        // The exchange succeeds for one claimant alone, so two threads cannot fill the same slot.
        if (slot.state.compare_exchange_strong(expected, fillingSlot)) {
            std::copy(path.begin(), path.end(), slot.path.begin());
            slot.path[path.size()] = '\0';
            slot.state.store(registeredSlot);
            slot_ = static_cast<int>(index);
            return;
        }
    }
}

StagedRegistration::StagedRegistration(StagedRegistration&& other) noexcept
    : slot_(std::exchange(other.slot_, -1)) {}

StagedRegistration& StagedRegistration::operator=(StagedRegistration&& other) noexcept {
    if (this != &other) {
        release();
        slot_ = std::exchange(other.slot_, -1);
    }
    return *this;
}

void StagedRegistration::release() {
    if (slot_ >= 0) {
        slots[static_cast<size_t>(slot_)].state.store(freeSlot);
        slot_ = -1;
    }
}

}  // namespace kinfolio
