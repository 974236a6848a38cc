#include "import/name_tree.h"

#include <algorithm>
#include <deque>
#include <initializer_list>
#include <set>
#include <unordered_set>

#include "base/program_error.h"
#include "db/name_store.h"
#include "db/record_coding.h"

namespace kinfolio {

namespace {

constexpr int noNode = -1;
constexpr int32_t highestNameRef = 32766;  // 32767 + 1 is no record number

struct TreeShape {
    std::vector<int> left, right;  // child indices into the sorted texts, noNode for none
};

bool runsIntoRightLink(std::string_view text) {
    return text.size() == static_cast<size_t>(nameTextLength);
}

// The middle of lo..hi, or a neighbour of it when the middle is a text that would need a right
// child numbered as a multiple of 256. The last of a range has no right child, so it always does.
int chooseRoot(const std::vector<std::string_view>& texts, int lo, int hi) {
    const int mid = lo + (hi - lo) / 2;
    for (int offset : {0, 1, -1, 2, -2}) {
        const int candidate = mid + offset;
        if (candidate < lo || candidate > hi) {
            continue;
        }
        if (!runsIntoRightLink(texts[static_cast<size_t>(candidate)]) || candidate == hi) {
            return candidate;
        }
    }
    return mid;
}

int buildRange(const std::vector<std::string_view>& texts, int lo, int hi, TreeShape& shape) {
    if (lo > hi) {
        return noNode;
    }
    const int root = chooseRoot(texts, lo, hi);
    shape.left[static_cast<size_t>(root)] = buildRange(texts, lo, root - 1, shape);
    shape.right[static_cast<size_t>(root)] = buildRange(texts, root + 1, hi, shape);
    return root;
}

// The number an 18-byte text keeps in its right link: its last byte. 0 for any other text.
int32_t lastByteLink(std::string_view text) {
    return text.size() == static_cast<size_t>(nameTextLength) + 1
               ? static_cast<uint8_t>(text.back())
               : 0;
}

// Node numbers in breadth-first order from the root (node 1), a right child of a 17-character
// text taking the next free multiple of 256, a right child of an 18-byte text the number of its
// last byte.
std::vector<int32_t> numberNodes(const std::vector<std::string_view>& texts, const TreeShape& shape,
                                 int root) {
    const size_t count = texts.size();
    std::vector<bool> needsMultiple(count, false);
    std::vector<int32_t> exactNumber(count, 0);
    std::vector<bool> claimed(256, false);
    for (size_t i = 0; i < count; ++i) {
        if (runsIntoRightLink(texts[i]) && shape.right[i] != noNode) {
            needsMultiple[static_cast<size_t>(shape.right[i])] = true;
        }
        if (const int32_t link = lastByteLink(texts[i]); link != 0) {
            claimed[static_cast<size_t>(link)] = true;
            if (shape.right[i] != noNode) {
                exactNumber[static_cast<size_t>(shape.right[i])] = link;
            }
        }
    }
    const auto reserved =
        static_cast<int32_t>(std::count(needsMultiple.begin(), needsMultiple.end(), true));

    std::vector<int32_t> numbers(count, 0);
    int32_t nextMultiple = 256;
    int32_t nextOrdinary = 2;
    auto isReserved = [&](int32_t number) {
        return (number % 256 == 0 && number / 256 <= reserved) ||
               (number < 256 && claimed[static_cast<size_t>(number)]);
    };
    std::deque<int> queue{root};
    while (!queue.empty()) {
        const auto node = static_cast<size_t>(queue.front());
        queue.pop_front();
        if (static_cast<int>(node) == root) {
            numbers[node] = 1;
        } else if (exactNumber[node] != 0) {
            numbers[node] = exactNumber[node];
        } else if (needsMultiple[node]) {
            numbers[node] = nextMultiple;
            nextMultiple += 256;
        } else {
            while (isReserved(nextOrdinary)) {
                ++nextOrdinary;
            }
            numbers[node] = nextOrdinary++;
        }
        if (numbers[node] > highestNameRef) {
            raiseError(ErrorCode::overflow);
        }
        for (int child : {shape.left[node], shape.right[node]}) {
            if (child != noNode) {
                queue.push_back(child);
            }
        }
    }
    return numbers;
}

}  // namespace

std::string_view storedSpelling(std::string_view text) {
    return text.size() == static_cast<size_t>(nameTextLength) + 1
               ? text
               : text.substr(0, static_cast<size_t>(nameTextLength));
}

NameStoreImage buildNameStore(const std::vector<std::string>& texts) {
    const std::vector<std::string_view> views(texts.begin(), texts.end());
    return buildNameStore(views);
}

NameStoreImage buildNameStore(std::span<const std::string_view> texts) {
    // Each spelling once, in the order first given: a database repeats its names and places many
    // times over, and only the few distinct ones need the order of the tree.
    std::vector<std::string_view> spellings;
    {
        std::unordered_set<std::string_view> seen;
        for (const std::string_view text : texts) {
            if (!text.empty() && seen.insert(storedSpelling(text)).second) {
                spellings.push_back(storedSpelling(text));
            }
        }
    }
    // One node per text in the order of the tree, so that the lookup, which compares with a-z as
    // A-Z, finds the one node every spelling of the text refers to. The node keeps the first
    // spelling given.
    struct TreeOrder {
        bool operator()(std::string_view a, std::string_view b) const {
            return compareNameTexts(a, b) < 0;
        }
    };
    std::set<std::string_view, TreeOrder> given(spellings.begin(), spellings.end());
    // An 18-byte text whose last byte cannot number its right child is cut to 17 bytes.
    std::map<std::string_view, std::string_view, TreeOrder> nodeTextOf;
    std::vector<bool> claimed(256, false);
    for (const std::string_view text : given) {
        std::string_view stored = text;
        if (const int32_t link = lastByteLink(text); link != 0) {
            if (link < 2 || claimed[static_cast<size_t>(link)]) {
                stored = stored.substr(0, static_cast<size_t>(nameTextLength));
            } else {
                claimed[static_cast<size_t>(link)] = true;
            }
        }
        nodeTextOf.emplace(text, stored);
    }
    std::map<std::string_view, size_t, TreeOrder> nodeOf;
    for (const auto& [text, stored] : nodeTextOf) {
        nodeOf.emplace(stored, 0);
    }
    if (nodeOf.size() > static_cast<size_t>(highestNameRef)) {
        raiseError(ErrorCode::overflow);
    }
    std::vector<std::string_view> sorted;
    for (auto& [text, index] : nodeOf) {
        index = sorted.size();
        sorted.push_back(text);
    }

    NameStoreImage image;
    image.bytes.assign(static_cast<size_t>(nameNodeLength), 0);  // record 1: no node
    if (sorted.empty()) {
        return image;
    }

    TreeShape shape{std::vector<int>(sorted.size(), noNode),
                    std::vector<int>(sorted.size(), noNode)};
    const int root = buildRange(sorted, 0, static_cast<int>(sorted.size()) - 1, shape);
    const std::vector<int32_t> numbers = numberNodes(sorted, shape, root);

    int32_t highest = *std::max_element(numbers.begin(), numbers.end());
    for (const std::string_view text : sorted) {
        highest = std::max(highest, lastByteLink(text));  // a zero record for a missing child
    }
    image.bytes.resize(static_cast<size_t>(highest + 1) * nameNodeLength, 0);
    auto numberOf = [&](int index) {
        return index == noNode ? NameRef{0}
                               : static_cast<NameRef>(numbers[static_cast<size_t>(index)]);
    };
    for (size_t i = 0; i < sorted.size(); ++i) {
        NameNode node;
        node.leftLink = numberOf(shape.left[i]);
        const int32_t lastByte = lastByteLink(sorted[i]);
        node.rightLink = lastByte != 0 ? static_cast<NameRef>(lastByte) : numberOf(shape.right[i]);
        std::copy_n(sorted[i].begin(), std::min(sorted[i].size(), node.text.size()),
                    node.text.begin());
        const auto bytes = encodeNameNode(node);
        std::copy(bytes.begin(), bytes.end(),
                  image.bytes.begin() + static_cast<std::ptrdiff_t>(numbers[i]) * nameNodeLength);
    }
    for (const std::string_view spelling : spellings) {
        image.refs.emplace(
            spelling,
            static_cast<NameRef>(numbers[nodeOf.find(nodeTextOf.find(spelling)->second)->second]));
    }
    return image;
}

}  // namespace kinfolio
