#pragma once
// The bytes of one printed worksheet, kept in a temporary file instead of memory, so that a
// worksheet of any length keeps the program's memory flat and can still be sent again whole.
//
// The file has no name (it is removed from its folder, $TMPDIR or /tmp, as soon as it is made),
// so nothing is left behind however the program ends.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace kinfolio {

class JobSpool {
  public:
    JobSpool() = default;
    ~JobSpool();
    JobSpool(const JobSpool&) = delete;
    JobSpool& operator=(const JobSpool&) = delete;

    // Adds the bytes at the end. The file is made at the first bytes; a failure raises 61 when
    // the disk is full, else 57.
    void append(std::string_view bytes);
    // Hands every byte kept so far to send, in order, in pieces; stops and gives false as soon as
    // send gives false. A failure to read them back raises 57.
    bool replay(const std::function<bool(std::string_view)>& send);
    // Forgets the bytes (the next worksheet starts empty).
    void clear();

    bool empty() const { return size_ == 0; }
    int64_t size() const { return size_; }
    // The first bytes kept (up to headLength), which tell what kind of document the job is.
    std::string_view head() const { return head_; }

    static constexpr size_t headLength = 16;

  private:
    std::FILE* file_ = nullptr;
    int64_t size_ = 0;
    std::string head_;
};

}  // namespace kinfolio
