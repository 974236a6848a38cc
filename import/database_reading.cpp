#include "import/database_reading.h"

#include <optional>

#include "db/individual_record.h"
#include "db/marriage_record.h"
#include "db/name_store.h"
#include "db/notes.h"

namespace kinfolio {

namespace {

std::vector<uint8_t> wholeFile(const DatabaseFileReader& file) {
    const int64_t size = file.byteSize();
    return file.leadingBytes(size > 0 ? static_cast<size_t>(size) : 0);
}

}  // namespace

DatabaseImage readDatabaseImage(const Database& database) {
    DatabaseImage image;
    image.individuals = wholeFile(database.open(DatabaseFile::individuals, individualRecordLength));
    image.marriages = wholeFile(database.open(DatabaseFile::marriages, marriageRecordLength));
    image.names = wholeFile(database.open(DatabaseFile::names, nameNodeLength));
    const std::optional<DatabaseFileReader> notes =
        database.openIfPresent(DatabaseFile::notes, noteBlockLength);
    if (notes) {
        image.notes = wholeFile(*notes);
    }
    return image;
}

}  // namespace kinfolio
