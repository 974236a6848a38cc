#include "import/database_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <limits>
#include <span>
#include <unordered_map>
#include <unordered_set>

#include "base/program_error.h"
#include "db/database.h"
#include "db/database_counts.h"
#include "db/database_files.h"
#include "db/name_store.h"
#include "db/notes.h"
#include "db/record_coding.h"
#include "import/name_tree.h"

namespace kinfolio {

namespace {

constexpr size_t noteTextLength = noteBlockLength - 2;
constexpr size_t idTextLength = 10;
constexpr int32_t highestStoredNumber = 32767;  // RINs and note blocks
constexpr int32_t highestMarriage = 32766;      // 32767 + 1 is no record number

void checkRin(int32_t rin, size_t peopleCount, bool noneAllowed) {
    if (rin == 0 && noneAllowed) {
        return;
    }
    if (rin < 1 || static_cast<size_t>(rin) > peopleCount) {
        raiseError(ErrorCode::invalidArgument);
    }
}

void checkDatabase(const FamilyDatabase& database) {
    if (database.people.size() > static_cast<size_t>(highestStoredNumber) ||
        database.families.size() > static_cast<size_t>(highestMarriage)) {
        raiseError(ErrorCode::overflow);
    }
    std::vector<bool> isChild(database.people.size() + 1, false);
    for (const FamilyEntry& family : database.families) {
        checkRin(family.husband, database.people.size(), true);
        checkRin(family.wife, database.people.size(), true);
        if (family.husband != 0 && family.husband == family.wife) {
            raiseError(ErrorCode::invalidArgument);
        }
        for (int32_t child : family.children) {
            checkRin(child, database.people.size(), false);
            if (isChild[static_cast<size_t>(child)]) {
                raiseError(ErrorCode::invalidArgument);
            }
            isChild[static_cast<size_t>(child)] = true;
        }
    }
}

// Every text of the name store once, in the order first given, as views of the database's own:
// the store is the same as for all of them, and a database repeats its names and places many
// times over.
std::vector<std::string_view> distinctTexts(const FamilyDatabase& database) {
    std::vector<std::string_view> texts;
    std::unordered_set<std::string_view> seen;
    forEachNameStoreText(database, [&](const std::string& text) {
        if (!text.empty() && seen.insert(text).second) {
            texts.push_back(text);
        }
    });
    return texts;
}

// The node of each spelling of the store, for the many lookups of the records.
using SpellingRefs = std::unordered_map<std::string_view, NameRef>;

NameRef textRef(std::string_view text, const SpellingRefs& store) {
    return text.empty() ? NameRef{0} : store.find(storedSpelling(text))->second;
}

PlaceRefs placeRefs(const std::array<std::string, 4>& place, const SpellingRefs& store) {
    PlaceRefs refs{};
    for (size_t level = 0; level < place.size(); ++level) {
        refs[level] = textRef(place[level], store);
    }
    return refs;
}

// Appends the note chain of one text and gives its first block; an empty text has none.
NoteRef appendNotes(std::vector<uint8_t>& notes, const std::string& text) {
    if (text.empty()) {
        return 0;
    }
    const size_t blocks = (text.size() + noteTextLength - 1) / noteTextLength;
    const size_t first = notes.size() / noteBlockLength;
    if (first + blocks - 1 > static_cast<size_t>(highestStoredNumber)) {
        raiseError(ErrorCode::overflow);
    }
    for (size_t block = 0; block < blocks; ++block) {
        std::vector<uint8_t> bytes(noteBlockLength, 0);
        const bool last = block + 1 == blocks;
        encodeWord(bytes, note_block_field::next,
                   last ? int16_t{0} : static_cast<int16_t>(first + block + 1));
        const size_t start = block * noteTextLength;
        const size_t length = std::min(noteTextLength, text.size() - start);
        std::copy_n(text.begin() + static_cast<std::ptrdiff_t>(start), length,
                    bytes.begin() + note_block_field::text);
        notes.insert(notes.end(), bytes.begin(), bytes.end());
    }
    return static_cast<NoteRef>(first);
}

IndividualRecord personRecord(const PersonEntry& person, const SpellingRefs& store) {
    IndividualRecord record;
    record.surname = textRef(person.surname, store);
    record.given1 = textRef(person.given1, store);
    record.given2 = textRef(person.given2, store);
    record.given3 = textRef(person.given3, store);
    record.title = textRef(person.title, store);
    record.sex = person.sex;
    record.birthDate = person.birth.date;
    record.birthPlace = placeRefs(person.birth.place, store);
    record.christeningDate = person.christening.date;
    record.christeningPlace = placeRefs(person.christening.place, store);
    record.deathDate = person.death.date;
    record.deathPlace = placeRefs(person.death.place, store);
    record.burialDate = person.burial.date;
    record.burialPlace = placeRefs(person.burial.place, store);
    std::copy_n(person.idText.begin(), std::min(person.idText.size(), idTextLength),
                record.idText.begin());
    record.auxBytes1 = person.unread[0].bytes;
    record.auxWord1 = person.unread[0].word;
    record.auxBytes2 = person.unread[1].bytes;
    record.auxWord2 = person.unread[1].word;
    record.auxBytes3 = person.unread[2].bytes;
    record.auxWord3 = person.unread[2].word;
    return record;
}

// Record number + 1, as the readers address it; a negative number reads as zero bytes.
template <size_t length>
std::array<uint8_t, length> recordAt(const std::vector<uint8_t>& file, int32_t number) {
    std::array<uint8_t, length> bytes{};
    if (number >= 0 && number < std::numeric_limits<int32_t>::max()) {
        copyRecord(file, number + 1, bytes);
    }
    return bytes;
}

template <size_t length>
void storeRecordAt(std::vector<uint8_t>& file, int32_t number,
                   const std::array<uint8_t, length>& bytes) {
    if (number < 0) {
        raiseError(ErrorCode::badRecordNumber);
    }
    const size_t offset = static_cast<size_t>(number) * length;
    if (file.size() < offset + length) {
        file.resize(offset + length, 0);
    }
    std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(offset));
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        raiseError(errno == ENOENT ? ErrorCode::pathNotFound : ErrorCode::pathFileAccess);
    }
    // An empty file gets no write: an empty vector may hold no buffer to pass.
    const size_t written = bytes.empty() ? 0 : std::fwrite(bytes.data(), 1, bytes.size(), file);
    const int writeError = written == bytes.size() ? 0 : errno;
    if (std::fclose(file) != 0 || written != bytes.size()) {
        raiseError(writeError == ENOSPC || errno == ENOSPC ? ErrorCode::diskFull
                                                           : ErrorCode::pathFileAccess);
    }
}

// Each person's ownMarriage and the next-marriage link of the person's side in each marriage:
// the person's own list of marriages first, then the other families that name it, in their
// order.
void chainMarriages(const FamilyDatabase& database, std::vector<IndividualRecord>& people,
                    std::vector<MarriageRecord>& families) {
    std::vector<std::vector<MarriageRecNo>> named(people.size() + 1);
    for (size_t index = 0; index < database.families.size(); ++index) {
        for (int32_t rin : {database.families[index].husband, database.families[index].wife}) {
            if (rin != 0) {
                named[static_cast<size_t>(rin)].push_back(static_cast<MarriageRecNo>(index + 1));
            }
        }
    }
    for (size_t rin = 1; rin < named.size(); ++rin) {
        std::vector<MarriageRecNo> chain;
        for (int32_t number : database.people[rin - 1].marriages) {
            const auto stored = static_cast<MarriageRecNo>(number);
            if (std::find(named[rin].begin(), named[rin].end(), stored) != named[rin].end() &&
                std::find(chain.begin(), chain.end(), stored) == chain.end()) {
                chain.push_back(stored);
            }
        }
        for (MarriageRecNo number : named[rin]) {
            if (std::find(chain.begin(), chain.end(), number) == chain.end()) {
                chain.push_back(number);
            }
        }
        if (chain.empty()) {
            continue;
        }
        people[rin - 1].ownMarriage = chain.front();
        for (size_t i = 0; i < chain.size(); ++i) {
            MarriageRecord& record = families[static_cast<size_t>(chain[i]) - 1];
            const MarriageRecNo next = i + 1 < chain.size() ? chain[i + 1] : MarriageRecNo{0};
            (record.husband == static_cast<int16_t>(rin) ? record.husbandNextMarriage
                                                         : record.wifeNextMarriage) = next;
        }
    }
}

// A kept header in place of the writer's, its count written again when it gives another.
void keepHeader(std::vector<uint8_t>& file, const std::vector<uint8_t>& kept, size_t count) {
    if (kept.empty() || kept.size() > file.size()) {
        return;
    }
    std::copy(kept.begin(), kept.end(), file.begin());
    const std::string_view header(reinterpret_cast<const char*>(kept.data()), kept.size());
    if (kept.size() >= static_cast<size_t>(databaseHeaderLength) &&
        headerCountIn(header) != static_cast<int32_t>(count)) {
        const std::vector<uint8_t> own = headerRecord(count, static_cast<int>(kept.size()));
        std::copy_n(own.begin() + 1, 10, file.begin() + 1);
    }
}

void keepRecords(const FamilyDatabase& database, DatabaseImage& image) {
    const KeptRecords& kept = database.kept;
    keepHeader(image.individuals, kept.individualHeader, database.people.size());
    keepHeader(image.marriages, kept.marriageHeader, database.families.size());
    if (kept.nameHeader.size() == static_cast<size_t>(nameNodeLength)) {
        std::copy(kept.nameHeader.begin(), kept.nameHeader.end(), image.names.begin());
    }
    for (const auto& [rin, bytes] : kept.deletedIndividuals) {
        if (rin >= 1 && static_cast<size_t>(rin) <= database.people.size() &&
            database.people[static_cast<size_t>(rin) - 1].sex == 'D' &&
            bytes.size() == static_cast<size_t>(individualRecordLength)) {
            std::copy(bytes.begin(), bytes.end(),
                      image.individuals.begin() +
                          static_cast<std::ptrdiff_t>(rin) * individualRecordLength);
        }
    }
}

}  // namespace

std::vector<uint8_t> headerRecord(size_t count, int recordLength) {
    std::vector<uint8_t> record(static_cast<size_t>(recordLength), 0);
    char digits[16];
    std::snprintf(digits, sizeof digits, " %10zu", count);
    std::copy_n(digits, 11, record.begin());
    static_assert(databaseHeaderLength >= 11);
    return record;
}

std::optional<int32_t> headerCountIn(std::string_view header) {
    try {
        return headerCount(header);
    } catch (const ProgramError&) {
        return std::nullopt;  // a count past 32 bits
    }
}

void forEachNameStoreText(const FamilyDatabase& database,
                          const std::function<void(const std::string&)>& visit) {
    for (const PersonEntry& person : database.people) {
        for (const std::string* text :
             {&person.surname, &person.given1, &person.given2, &person.given3, &person.title}) {
            visit(*text);
        }
        for (const PersonEvent* event :
             {&person.birth, &person.christening, &person.death, &person.burial}) {
            std::for_each(event->place.begin(), event->place.end(), visit);
        }
    }
    for (const FamilyEntry& family : database.families) {
        std::for_each(family.place.begin(), family.place.end(), visit);
    }
}

DatabaseImage buildDatabaseImage(const FamilyDatabase& database) {
    checkDatabase(database);
    NameStoreImage store = buildNameStore(distinctTexts(database));
    const SpellingRefs refs(store.refs.begin(), store.refs.end());

    // Each file's room is taken once, as it will be: grown on the way it would be held twice.
    DatabaseImage image;
    size_t noteBlocks = 1;  // block 0 is no block
    for (const PersonEntry& person : database.people) {
        noteBlocks += (person.notes.size() + noteTextLength - 1) / noteTextLength;
    }
    image.notes.reserve(noteBlocks * noteBlockLength);
    image.notes.assign(noteBlockLength, 0);
    std::vector<IndividualRecord> people;
    people.reserve(database.people.size());
    for (const PersonEntry& person : database.people) {
        people.push_back(personRecord(person, refs));
        people.back().notesRef = appendNotes(image.notes, person.notes);
    }

    std::vector<MarriageRecord> families(database.families.size());
    for (size_t index = 0; index < database.families.size(); ++index) {
        const FamilyEntry& family = database.families[index];
        MarriageRecord& record = families[index];
        const auto number = static_cast<MarriageRecNo>(index + 1);
        record.husband = static_cast<int16_t>(family.husband);
        record.wife = static_cast<int16_t>(family.wife);
        record.marriageDate = family.date;
        record.marriagePlace = placeRefs(family.place, refs);
        record.auxBytes = family.unread.bytes;
        record.auxWord = family.unread.word;
        record.auxChar = family.unreadChar;
        if (!family.children.empty()) {
            record.firstChild = static_cast<int16_t>(family.children[0]);
        }
        for (size_t i = 0; i < family.children.size(); ++i) {
            IndividualRecord& child = people[static_cast<size_t>(family.children[i]) - 1];
            child.parentsMarriage = number;
            child.nextSibling =
                i + 1 < family.children.size() ? static_cast<int16_t>(family.children[i + 1]) : 0;
        }
    }
    chainMarriages(database, people, families);

    image.individuals = headerRecord(people.size(), individualRecordLength);
    image.individuals.reserve((people.size() + 1) * static_cast<size_t>(individualRecordLength));
    for (const IndividualRecord& person : people) {
        const auto bytes = encodeIndividual(person);
        image.individuals.insert(image.individuals.end(), bytes.begin(), bytes.end());
    }
    image.marriages = headerRecord(families.size(), marriageRecordLength);
    image.marriages.reserve((families.size() + 1) * static_cast<size_t>(marriageRecordLength));
    for (const MarriageRecord& family : families) {
        const auto bytes = encodeMarriage(family);
        image.marriages.insert(image.marriages.end(), bytes.begin(), bytes.end());
    }
    image.names = std::move(store.bytes);
    image.nameRefs = std::move(store.refs);
    keepRecords(database, image);
    return image;
}

void writeDatabaseFiles(const std::string& directory, const DatabaseImage& image) {
    const std::string prefix =
        directory.empty() || directory.back() == '/' ? directory : directory + "/";
    writeFile(prefix + std::string(individualFileName), image.individuals);
    writeFile(prefix + std::string(marriageFileName), image.marriages);
    writeFile(prefix + std::string(nameFileName), image.names);
    writeFile(prefix + std::string(notesFileName), image.notes);
}

void storeWord(std::vector<uint8_t>& bytes, size_t offset, int16_t value) {
    if (bytes.size() < offset + 2) {
        bytes.resize(offset + 2, 0);
    }
    encodeWord(bytes, offset, value);
}

IndividualRecord imageIndividual(const DatabaseImage& image, int32_t rin) {
    return decodeIndividual(recordAt<individualRecordLength>(image.individuals, rin));
}

MarriageRecord imageMarriage(const DatabaseImage& image, int32_t marriage) {
    return decodeMarriage(recordAt<marriageRecordLength>(image.marriages, marriage));
}

void storeIndividual(DatabaseImage& image, int32_t rin, const IndividualRecord& record) {
    storeRecordAt(image.individuals, rin, encodeIndividual(record));
}

void storeMarriage(DatabaseImage& image, int32_t marriage, const MarriageRecord& record) {
    storeRecordAt(image.marriages, marriage, encodeMarriage(record));
}

}  // namespace kinfolio
