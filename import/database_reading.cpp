#include "import/database_reading.h"

#include <optional>

#include "db/database_files.h"
#include "db/individual_record.h"
#include "db/marriage_record.h"
#include "db/name_store.h"
#include "db/notes.h"
#include "platform/record_file.h"

namespace kinfolio {

namespace {

std::vector<uint8_t> wholeFile(const RecordFile& file) {
    const int64_t size = fileByteSize(file);
    return readLeadingBytes(file, size > 0 ? static_cast<size_t>(size) : 0);
}

std::vector<uint8_t> requiredFile(const std::string& databaseDir, std::string_view name,
                                  int recordLength) {
    return wholeFile(openRecordFile(databaseDir + std::string(name), recordLength));
}

}  // namespace

DatabaseImage readDatabaseImage(const std::string& databaseDir) {
    DatabaseImage image;
    image.individuals = requiredFile(databaseDir, individualFileName, individualRecordLength);
    image.marriages = requiredFile(databaseDir, marriageFileName, marriageRecordLength);
    image.names = requiredFile(databaseDir, nameFileName, nameNodeLength);
    const std::optional<RecordFile> notes =
        openRecordFileIfPresent(databaseDir + std::string(notesFileName), noteBlockLength);
    if (notes)
        image.notes = wholeFile(*notes);
    return image;
}

}  // namespace kinfolio
