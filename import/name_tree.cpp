#include "import/name_tree.h"

#include <algorithm>
#include <deque>
#include <initializer_list>
#include <limits>
#include <numeric>
#include <unordered_map>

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

NameStoreImage buildNameStore(const std::vector<std::string>& texts) {
    const std::vector<std::string_view> views(texts.begin(), texts.end());
    return buildNameStore(views);
}

NameStoreImage buildNameStore(std::span<const std::string_view> texts) {
    // Each spelling once, in the order first given, and the spelling of each text: a database
    // repeats its names and places many times over, and only the few distinct ones need the order
    // of the tree.
    constexpr size_t noSpelling = std::numeric_limits<size_t>::max();
    std::vector<std::string_view> spellings;
    std::vector<size_t> spellingOfText(texts.size(), noSpelling);
    {
        std::unordered_map<std::string_view, size_t> spellingNumbers;
        for (size_t i = 0; i < texts.size(); ++i) {
            if (!texts[i].empty()) {
                const auto [found, added] =
                    spellingNumbers.emplace(storedSpelling(texts[i]), spellings.size());
                if (added) {
                    spellings.push_back(found->first);
                }
                spellingOfText[i] = found->second;
            }
        }
    }
    // The texts of the tree, in its order: the lookup compares a-z as A-Z, so spellings that
    // differ only in case are one text, and its node keeps the first one given (which a stable
    // sort leaves in front).
    auto inTreeOrder = [](std::string_view a, std::string_view b) {
        return compareNameTexts(a, b) < 0;
    };
    std::vector<size_t> order(spellings.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return inTreeOrder(spellings[a], spellings[b]); });
    std::vector<std::string_view> given;  // one per text of the tree
    std::vector<size_t> givenOf(spellings.size());
    for (const size_t spelling : order) {
        if (given.empty() || compareNameTexts(given.back(), spellings[spelling]) != 0) {
            given.push_back(spellings[spelling]);
        }
        givenOf[spelling] = given.size() - 1;
    }
    // An 18-byte text whose last byte cannot number its right child is cut to 17 bytes. Cut, it
    // may come before a text that came before it, or read as another text: the nodes are sorted
    // again, and of texts that read the same the one first in the order above keeps the node.
    std::vector<std::string_view> stored(given.begin(), given.end());
    std::vector<bool> claimed(256, false);
    for (std::string_view& text : stored) {
        if (const int32_t link = lastByteLink(text); link != 0) {
            if (link < 2 || claimed[static_cast<size_t>(link)]) {
                text = text.substr(0, static_cast<size_t>(nameTextLength));
            } else {
                claimed[static_cast<size_t>(link)] = true;
            }
        }
    }
    std::vector<size_t> storedOrder(stored.size());
    std::iota(storedOrder.begin(), storedOrder.end(), size_t{0});
    std::stable_sort(storedOrder.begin(), storedOrder.end(),
                     [&](size_t a, size_t b) { return inTreeOrder(stored[a], stored[b]); });
    std::vector<std::string_view> sorted;  // the node texts in the order of the tree
    std::vector<size_t> nodeOf(given.size());
    for (const size_t text : storedOrder) {
        if (sorted.empty() || compareNameTexts(sorted.back(), stored[text]) != 0) {
            sorted.push_back(stored[text]);
        }
        nodeOf[text] = sorted.size() - 1;
    }
    if (sorted.size() > static_cast<size_t>(highestNameRef)) {
        raiseError(ErrorCode::overflow);
    }

    NameStoreImage image;
    image.bytes.assign(static_cast<size_t>(nameNodeLength), 0);  // record 1: no node
    image.nodes.assign(texts.size(), NameRef{0});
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
    auto spellingNode = [&](size_t spelling) {
        return static_cast<NameRef>(numbers[nodeOf[givenOf[spelling]]]);
    };
    for (size_t i = 0; i < texts.size(); ++i) {
        if (spellingOfText[i] != noSpelling) {
            image.nodes[i] = spellingNode(spellingOfText[i]);
        }
    }
    // The map of spellings, filled in its own order so that each goes in at its end.
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return spellings[a] < spellings[b]; });
    for (const size_t spelling : order) {
        image.refs.emplace_hint(image.refs.end(), spellings[spelling], spellingNode(spelling));
    }
    return image;
}

}  // namespace kinfolio
