#pragma once
// Work cut into blocks that threads make side by side, taken by the caller in the order of the
// blocks: the caller sees the same bytes, in the same order, as if it had made every block
// itself, one after the other.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace kinfolio {

// Blocks the caller hands over one after the other, each made into its text on one of
// `threads` threads (1 or fewer: on the caller's thread, as it is handed over) and given to take
// on the caller's thread in the order they were handed over, so that the caller can go on with
// the next blocks while the threads make the ones before. make gets the block's number (from 0)
// and its bytes as the caller filled them, to make into its text in place; it learns which of
// the threads makes the block (0 to threads - 1), so a caller can keep room for the work of each
// thread; the blocks of one thread are made one at a time. Only a few blocks for each thread are
// under way at once: handing over one more first takes the oldest when there are that many. When
// make raises, take still gets what the block made up to then, and the failure comes out of the
// call that took it; what take raises comes out of that call too, and the blocks under way are
// then finished and dropped when the OrderedBlocks ends.
class OrderedBlocks {
  public:
    using Make = std::function<void(unsigned worker, size_t block, std::string& bytes)>;
    using Take = std::function<void(std::string& bytes)>;
    OrderedBlocks(unsigned threads, Make make, Take take);
    ~OrderedBlocks();
    OrderedBlocks(const OrderedBlocks&) = delete;
    OrderedBlocks& operator=(const OrderedBlocks&) = delete;

    // The bytes of the next block, for the caller to fill before handing it over; they keep the
    // room of a block taken before.
    std::string& next();
    // Hands the next block over, and takes the blocks made by now.
    void handOver();
    // Takes every block handed over, waiting for those not yet made.
    void finish();

    struct State;

  private:
    std::unique_ptr<State> state_;
};

// Makes blocks 0 to count - 1 with make, each into a text of its own (empty when make begins),
// on `threads` threads as OrderedBlocks does, and gives each text to take, on the caller's
// thread, in block order. When make raises, take still gets what the block made up to then, and
// the failure goes on from there, as it would have without threads; when take raises, the blocks
// under way are finished and dropped.
void makeInOrder(size_t count, unsigned threads,
                 const std::function<void(unsigned worker, size_t block, std::string& bytes)>& make,
                 const std::function<void(std::string& bytes)>& take);

}  // namespace kinfolio
