#pragma once
// Writing behind the caller: full buffers go to a thread of their own, which writes them in the
// order they came, while the caller fills the next one. With one core the two take turns, and the
// bytes still arrive in order.

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace kinfolio {

class WriteBehind {
  public:
    // Writes bytes whole, or raises.
    using Write = std::function<void(std::string_view bytes)>;

    explicit WriteBehind(Write write);
    // Waits for the write under way; a buffer whose write has not begun is dropped, and nothing
    // is raised here.
    ~WriteBehind();
    WriteBehind(const WriteBehind&) = delete;
    WriteBehind& operator=(const WriteBehind&) = delete;

    // Takes the bytes for writing and gives them back empty, with the room of a buffer written
    // before. Waits while the previous buffer is still being written; raises the failure of an
    // earlier write, after which nothing more is written.
    void handOver(std::string& bytes);
    // Waits until everything handed over is written; raises the failure of any of it.
    void wait();

  private:
    void run();
    void raiseFailure();

    Write write_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string writing_;  // the buffer being written, or the room of the last one
    bool full_ = false;    // writing_ holds bytes not yet written
    bool stop_ = false;
    std::exception_ptr failure_;
    std::thread thread_;  // last, so that it starts after everything it uses
};

}  // namespace kinfolio
