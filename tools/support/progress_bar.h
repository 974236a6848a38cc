#pragma once
// A bar on standard error for a tool's long run, drawn only when standard error is a terminal
// and only from the moment the run has taken a second; it is cleared when the run ends.

#include <chrono>
#include <cstddef>
#include <string>

namespace kinfolio {

class ProgressBar {
  public:
    // total things to do, named in the bar by unit ("worksheets", "pages").
    ProgressBar(size_t total, std::string unit);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    // count of the things done so far.
    void done(size_t count);

  private:
    using Clock = std::chrono::steady_clock;

    size_t total_;
    std::string unit_;
    bool shown_;
    bool drawn_ = false;
    Clock::time_point start_;
    Clock::time_point lastDrawn_{};
};

}  // namespace kinfolio
