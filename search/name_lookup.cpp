#include "search/name_lookup.h"

#include <span>
#include <vector>

#include "db/name_store.h"
#include "db/record_coding.h"
#include "platform/record_file.h"

namespace kinfolio {

namespace {

constexpr std::string_view notFoundMessage = "Name not found in NAME2.DAT.  Hit <Enter>";
constexpr int messageRow = 23;
constexpr int messageWidth = 60;

// Node numbers that a walk can visit: the positive 16-bit values.
constexpr size_t nodeNumberCount = 32768;

}  // namespace

NameRef storedNameRef(const Database& database, std::string_view text) {
    const DatabaseFileReader store = database.open(DatabaseFile::names, nameNodeLength);
    std::vector<bool> visited(nodeNumberCount, false);
    NameRef node = 1;
    while (node != 0) {
        // A negative node number gives a record number of 0 or less, which the read refuses.
        if (node > 0) {
            if (visited[static_cast<size_t>(node)]) {
                return 0;  // the links loop: the text is on no path through the tree
            }
            visited[static_cast<size_t>(node)] = true;
        }
        const std::vector<uint8_t> bytes = store.record(wordRecordNumber(node));
        const std::span<const uint8_t, nameNodeLength> record(bytes.data(), bytes.size());
        const int order = compareNameTexts(text, nodeText(record));
        if (order == 0) {
            return node;
        }
        const NameNode links = decodeNameNode(record);
        node = order < 0 ? links.leftLink : links.rightLink;
    }
    return 0;
}

NameRef findNameRef(Console& console, const Database& database, std::string_view text) {
    const NameRef ref = storedNameRef(database, text);
    if (ref == 0) {
        writeAt(console, messageRow, 1, notFoundMessage);
        waitForKey(console);
        blankAt(console, messageRow, 1, messageWidth);
    }
    return ref;
}

}  // namespace kinfolio
