/*
 * Passes buffers one at a time from a caller to a writer thread. full_ says whose turn it is:
 * while it is true writing_ belongs to the thread, otherwise to the caller, and one condition
 * variable wakes both sides.
 */
#include "platform/write_behind.h"

#include <utility>

namespace kinfolio {

WriteBehind::WriteBehind(Write write) : write_(std::move(write)), thread_([this] { run(); }) {}

WriteBehind::~WriteBehind() {
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void WriteBehind::handOver(std::string& bytes) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !full_; });
    // Raised before the swap, so after an earlier failure the new bytes stay with the caller.
    raiseFailure();
    writing_.swap(bytes);
    bytes.clear();
    full_ = true;
    lock.unlock();
    changed_.notify_all();
}

void WriteBehind::wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !full_; });
    raiseFailure();
}

void WriteBehind::raiseFailure() {
    if (failure_) {
        std::rethrow_exception(failure_);
    }
}

void WriteBehind::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return full_ || stop_; });
        if (stop_) {
            return;
        }
        // The caller touches writing_ only when it is not full, so it is written unlocked.
        lock.unlock();
        std::exception_ptr failure;
        if (!failure_) {
            try {
                write_(writing_);
            } catch (...) {
                failure = std::current_exception();
            }
        }
        lock.lock();
        // The failure is stored before full_ is cleared, under the same lock, so a caller that
        // wakes is sure to see it.
        if (failure) {
            failure_ = failure;
        }
        full_ = false;
        changed_.notify_all();
    }
}

}  // namespace kinfolio
