#include "import/database_reading.h"

#include <algorithm>
#include <array>
#include <optional>

#include "db/individual_record.h"
#include "db/marriage_record.h"
#include "db/name_store.h"
#include "db/notes.h"
#include "platform/ordered_blocks.h"
#include "platform/processors.h"

namespace kinfolio {

namespace {

// The file as far as its addressable records reach.
std::vector<uint8_t> heldFile(const DatabaseFileReader& reader, DatabaseFile file,
                              int recordLength) {
    return reader.leadingBytes(heldFileBytes(file, recordLength, reader.byteSize()));
}

}  // namespace

DatabaseImage readDatabaseImage(const Database& database) {
    DatabaseImage image;
    struct File {
        DatabaseFile file;
        int recordLength;
        std::vector<uint8_t>& bytes;
    };
    const std::array<File, 4> files = {{
        {DatabaseFile::individuals, individualRecordLength, image.individuals},
        {DatabaseFile::marriages, marriageRecordLength, image.marriages},
        {DatabaseFile::names, nameNodeLength, image.names},
        {DatabaseFile::notes, noteBlockLength, image.notes},
    }};
    // The files are read side by side; a failure is that of the first file that fails, as when
    // they are read in turn.
    workSideBySide(files.size(), std::min(usableProcessors(), 4U), [&](unsigned, size_t index) {
        const File& file = files[index];
        if (file.file == DatabaseFile::notes) {
            const std::optional<DatabaseFileReader> notes =
                database.openIfPresent(file.file, file.recordLength);
            if (notes) {
                file.bytes = heldFile(*notes, file.file, file.recordLength);
            }
        } else {
            file.bytes =
                heldFile(database.open(file.file, file.recordLength), file.file, file.recordLength);
        }
    });
    return image;
}

}  // namespace kinfolio
