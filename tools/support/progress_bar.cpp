/*
 * Redraws one line of standard error in place while a run goes on, at most about ten times a
 * second, and wipes it when the bar is destroyed.
 */
#include "tools/support/progress_bar.h"

#include <iostream>

#include "platform/standard_error.h"

namespace kinfolio {

ProgressBar::ProgressBar(size_t total, std::string unit)
    : total_(total),
      unit_(std::move(unit)),
      shown_(standardErrorIsTerminal()),
      start_(Clock::now()) {}

ProgressBar::~ProgressBar() {
    if (drawn_) {
        std::cerr << "\r\x1b[K" << std::flush;
    }
}

void ProgressBar::done(size_t count) {
    const auto now = Clock::now();
    if (!shown_ || now - start_ < std::chrono::seconds(1) ||
        now - lastDrawn_ < std::chrono::milliseconds(100)) {
        return;
    }
    constexpr size_t width = 40;
    // A total of 0 shows a full bar instead of dividing by zero; 25 of 200 gives 25 * 40 / 200 = 5
    // marks.
    const size_t filled = total_ == 0 ? width : count * width / total_;
    std::cerr << "\r[" << std::string(filled, '#') << std::string(width - filled, ' ') << "] "
              << count << "/" << total_ << " " << unit_ << std::flush;
    lastDrawn_ = now;
    drawn_ = true;
}

}  // namespace kinfolio
