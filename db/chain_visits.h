#pragma once
// The records a chain of the database has passed (children by their sibling links, marriages by
// a spouse's next marriage, note blocks by their next block), so that a chain that comes back to
// a record ends there, wherever the links lead. Every walk of a chain keeps one.

#include <algorithm>
#include <array>
#include <cstddef>
#include <set>

namespace kinfolio {

// Chains are short, so the first few numbers are looked up in place, without a tree of their
// own; a long chain goes on in a tree.
template <typename Number>
class ChainVisits {
  public:
    // True the first time the number comes.
    bool firstVisit(Number number) {
        if (tree_.empty()) {
            const auto end = first_.begin() + static_cast<std::ptrdiff_t>(count_);
            if (std::find(first_.begin(), end, number) != end) {
                return false;
            }
            if (count_ < first_.size()) {
                first_[count_++] = number;
                return true;
            }
            tree_.insert(first_.begin(), first_.end());
        }
        return tree_.insert(number).second;
    }

  private:
    std::array<Number, 16> first_{};
    size_t count_ = 0;
    std::set<Number> tree_;
};

}  // namespace kinfolio
