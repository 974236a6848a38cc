#pragma once
// Building the name store: every text once, in a balanced sorted tree with root node 1. Texts
// that differ only in the case of a to z are one text in the tree's order: they share one node,
// which holds the first spelling given.
//
// A 17-character text fills bytes 3 to 19 of its node and has no ending zero of its own: the
// reader finds the low byte of rightLink instead. Such a node therefore gets either no right
// child or a right child whose number is a multiple of 256. The builder first picks, near the
// middle of each range, a root that is not such a text; where that fails it numbers the right
// child 256, 512, ... (records left unused by that numbering are zero bytes, in no tree).
//
// A text of 18 bytes keeps its last byte c in rightLink, whose high byte is then zero: its right
// child is numbered c, or, when it has none, record c + 1 is left as zero bytes (a node of empty
// text, which no lookup stops at and no list shows). Node 1 is the root, and one number is one
// node, so an 18-byte text whose last byte is below 2, or is the last byte of an 18-byte text
// before it in the tree's order, is cut to 17 bytes.

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "db/individual_record.h"
#include "db/name_store.h"

namespace kinfolio {

struct NameStoreImage {
    std::vector<uint8_t> bytes;  // NAME2.DAT; record 1 (NameRef 0) is zero bytes
    // The node of each spelling given; found by a text's view too.
    std::map<std::string, NameRef, std::less<>> refs;
    // The node of each text given, in the order given; 0 for an empty text.
    std::vector<NameRef> nodes;
};

// Texts longer than 18 bytes are cut to 17; empty texts are left out (they are NameRef 0).
// More texts than the store can number raise error 6. The texts are read, not kept.
NameStoreImage buildNameStore(std::span<const std::string_view> texts);
NameStoreImage buildNameStore(const std::vector<std::string>& texts);

// A text as it is given to the store: cut to 17 bytes unless it has 18 (which the store may still
// cut, see above). refs holds each text in this form.
inline std::string_view storedSpelling(std::string_view text) {
    return text.size() == static_cast<size_t>(nameTextLength) + 1
               ? text
               : text.substr(0, static_cast<size_t>(nameTextLength));
}

}  // namespace kinfolio
