/*
 * Loads the four database files into the byte vectors of one DatabaseImage, with up to four
 * workers. Each task opens one file through the Database, reads its full size and fills the vector
 * that its table entry refers to. The image's nameRefs are not filled here.
 */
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

// A size of zero or less asks for no bytes and so gives an empty vector.
std::vector<uint8_t> wholeFile(const DatabaseFileReader& file) {
    const int64_t size = file.byteSize();
    return file.leadingBytes(size > 0 ? static_cast<size_t>(size) : 0);
}

}  // namespace

DatabaseImage readDatabaseImage(const Database& database) {
    DatabaseImage image;
    // The reference leads straight into the image, and no two entries share a vector, so the tasks
    // need no lock.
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
            // Without a notes file the vector stays empty; not even block 0 is made up.
            if (notes) {
                file.bytes = wholeFile(*notes);
            }
        } else {
            file.bytes = wholeFile(database.open(file.file, file.recordLength));
        }
    });
    return image;
}

}  // namespace kinfolio
