#pragma once
// Work cut into blocks that threads make side by side, taken by the caller in the order of the
// blocks: the caller sees the same bytes, in the same order, as if it had made every block
// itself, one after the other.

#include <cstddef>
#include <functional>
#include <string>

namespace kinfolio {

// Makes blocks 0 to count - 1 with make, each into a text of its own, on `threads` threads (1 or
// fewer: on the caller's thread alone), and gives each text to take, on the caller's thread, in
// block order. make learns which of the threads makes the block (0 to threads - 1), so a caller
// can keep room for the work of each thread; the blocks of one thread are made one at a time. Only
// a few blocks for each thread are made ahead of the one taken. When make raises, take still gets
// what the block made up to then, and the failure goes on from there, as it would have without
// threads; when take raises, the blocks under way are finished and dropped.
void makeInOrder(size_t count, unsigned threads,
                 const std::function<void(unsigned worker, size_t block, std::string& bytes)>& make,
                 const std::function<void(std::string& bytes)>& take);

}  // namespace kinfolio
