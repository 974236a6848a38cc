#include "db/name_catalogue.h"

#include <algorithm>
#include <array>

#include "base/program_error.h"
#include "base/text.h"
#include "db/name_store.h"
#include "db/record_coding.h"
#include "platform/record_file.h"

namespace kinfolio {

namespace {

// The node's record, or nothing when it lies wholly past the end of the store. A short last
// record is completed with zero bytes, as the record reader does.
bool nodeRecord(std::span<const uint8_t> store, NameRef node,
                std::array<uint8_t, nameNodeLength>& record) {
    const int32_t recordNumber = wordRecordNumber(node);
    if (recordNumber <= 0) {
        raiseError(ErrorCode::badRecordNumber);
    }
    const size_t start = static_cast<size_t>(recordNumber - 1) * nameNodeLength;
    if (start >= store.size()) {
        return false;
    }
    record.fill(0);
    const size_t length = std::min<size_t>(nameNodeLength, store.size() - start);
    std::copy_n(store.begin() + static_cast<std::ptrdiff_t>(start), length, record.begin());
    return true;
}

}  // namespace

std::vector<StoredName> storedNamesOf(std::span<const uint8_t> store) {
    // An in-order walk with its own stack: a degenerate tree of 32767 nodes is as deep as that.
    std::vector<StoredName> names;
    std::vector<bool> visited(32768, false);
    struct Pending {
        NameRef node;
        NameNode links;
        std::string text;
    };
    std::vector<Pending> stack;
    NameRef node = 1;
    for (;;) {
        while (node != 0) {
            if (node > 0 && visited[static_cast<size_t>(node)]) {
                break;  // the links loop back
            }
            std::array<uint8_t, nameNodeLength> record{};
            if (!nodeRecord(store, node, record)) {
                break;
            }
            visited[static_cast<size_t>(node)] = true;
            const std::span<const uint8_t, nameNodeLength> bytes(record);
            stack.push_back({node, decodeNameNode(bytes), trimTrailingBlanks(nodeText(bytes))});
            node = stack.back().links.leftLink;
        }
        if (stack.empty()) {
            return names;
        }
        Pending pending = std::move(stack.back());
        stack.pop_back();
        if (!pending.text.empty()) {
            names.push_back({pending.node, std::move(pending.text)});
        }
        node = pending.links.rightLink;
    }
}

std::vector<StoredName> readStoredNames(const Database& database) {
    const DatabaseFileReader file = database.open(DatabaseFile::names, nameNodeLength);
    const int64_t size = file.byteSize();
    if (size < 0) {
        raiseError(ErrorCode::deviceIo);
    }
    const std::vector<uint8_t> store = file.leadingBytes(static_cast<size_t>(size));
    return storedNamesOf(store);
}

}  // namespace kinfolio
