#include "import/database_writer.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <numeric>
#include <span>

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

// The other two bytes of a block hold the number of the next block.
constexpr size_t noteTextLength = noteBlockLength - 2;
constexpr size_t idTextLength = 10;
constexpr int32_t highestStoredNumber = 32767;  // RINs and note blocks
constexpr int32_t highestMarriage = 32766;      // 32767 + 1 is no record number

// RINs run from 1 to peopleCount. Zero stands for no person and passes only where the caller
// allows it, as for a husband or wife but not for a child.
void checkRin(int32_t rin, size_t peopleCount, bool noneAllowed) {
    if (rin == 0 && noneAllowed) {
        return;
    }
    if (rin < 1 || static_cast<size_t>(rin) > peopleCount) {
        raiseError(ErrorCode::invalidArgument);
    }
}

void checkCounts(const FamilyDatabase& database) {
    if (database.people.size() > static_cast<size_t>(highestStoredNumber) ||
        database.families.size() > static_cast<size_t>(highestMarriage)) {
        raiseError(ErrorCode::overflow);
    }
}

template <typename Word>
uint64_t wordAt(const char* bytes) {
    Word word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// A spelling of at most 18 bytes held whole in three words and its size, so that it is compared
// and hashed with no loop over its bytes: its first and last eight bytes, which overlap when it is
// shorter than 16, and bytes 8 to 15 of a longer one; four instead of eight when it is shorter
// than 8; its first, middle and last byte when it is shorter than 4.
struct SpellingKey {
    uint64_t first = 0;
    uint64_t middle = 0;
    uint64_t last = 0;
    size_t size = 0;
    friend bool operator==(const SpellingKey&, const SpellingKey&) = default;
};

SpellingKey keyOf(std::string_view spelling) {
    const char* bytes = spelling.data();
    SpellingKey key;
    key.size = spelling.size();
    if (key.size >= 8) {
        key.first = wordAt<uint64_t>(bytes);
        key.last = wordAt<uint64_t>(bytes + key.size - 8);
        if (key.size > 16) {
            key.middle = wordAt<uint64_t>(bytes + 8);
        }
    } else if (key.size >= 4) {
        key.first = wordAt<uint32_t>(bytes);
        key.last = wordAt<uint32_t>(bytes + key.size - 4);
    } else if (key.size > 0) {
        key.first = static_cast<uint8_t>(bytes[0]);
        key.middle = static_cast<uint8_t>(bytes[key.size / 2]);
        key.last = static_cast<uint8_t>(bytes[key.size - 1]);
    }
    return key;
}

uint64_t hashOf(const SpellingKey& key) {
    const uint64_t hash = (key.first + key.size) * 0x9E3779B97F4A7C15U ^
                          (key.last + key.middle) * 0xC2B2AE3D27D4EB4FU;
    return hash ^ (hash >> 32);
}

// The number of each distinct spelling of the name store (from 1, in the order first given),
// found by its text: open addressing over a power of two of slots, at most half of them taken. A
// database gives each of its few distinct spellings many times over, so a lookup nearly always
// ends at the first slot it tries, and only a new spelling takes the longer way.
class SpellingNumbers {
  public:
    // A stored spelling: at most 18 bytes.
    uint32_t numberOf(std::string_view spelling) {
        const SpellingKey key = keyOf(spelling);
        size_t slot = hashOf(key) & mask();
        for (; slots_[slot] != 0; slot = (slot + 1) & mask()) {
            if (keys_[slots_[slot] - 1] == key) {
                return slots_[slot];
            }
        }
        return add(spelling, key, slot);
    }

    // The spellings by number: spelling n is element n - 1.
    const std::vector<std::string_view>& spellings() const { return spellings_; }

  private:
    size_t mask() const { return slots_.size() - 1; }

    // A new spelling into its free slot; the slots doubled when half of them are taken.
    uint32_t add(std::string_view spelling, const SpellingKey& key, size_t slot) {
        spellings_.push_back(spelling);
        keys_.push_back(key);
        const auto number = static_cast<uint32_t>(spellings_.size());
        slots_[slot] = number;
        if (2 * spellings_.size() > slots_.size()) {
            slots_.assign(2 * slots_.size(), 0);
            for (uint32_t taken = 1; taken <= number; ++taken) {
                slot = hashOf(keys_[taken - 1]) & mask();
                while (slots_[slot] != 0) {
                    slot = (slot + 1) & mask();
                }
                slots_[slot] = taken;
            }
        }
        return number;
    }

    std::vector<std::string_view> spellings_;                       // views of the database's texts
    std::vector<SpellingKey> keys_;                                 // by number too
    std::vector<uint32_t> slots_ = std::vector<uint32_t>(1024, 0);  // a number; 0 = free
};

// The name and place texts of the database as numbers of their spellings, in the order of
// forEachNameStoreText: 0 for an empty text. They are gathered with the records, and the records
// get their nodes once the store is built from the distinct spellings.
class NumberedTexts {
  public:
    explicit NumberedTexts(const FamilyDatabase& database) {
        numbers_.reserve(database.people.size() * textsPerPerson +
                         database.families.size() * textsPerFamily);
    }

    // The texts of one person or family, after those of the ones before.
    template <typename Entry>
    void add(const Entry& entry) {
        forEachNameStoreText(entry, [this](const std::string& text) {
            numbers_.push_back(text.empty() ? 0 : spellings_.numberOf(storedSpelling(text)));
        });
    }

    // The name store of the spellings; the node of each text given, from first to last.
    NameStoreImage buildStore() {
        NameStoreImage store = buildNameStore(spellings_.spellings());
        nodes_.reserve(store.nodes.size() + 1);
        nodes_.push_back(0);  // an empty text
        nodes_.insert(nodes_.end(), store.nodes.begin(), store.nodes.end());
        return store;
    }
    NameRef nextNode() { return nodes_[numbers_[next_++]]; }

    static constexpr size_t textsPerPerson = 5 + 4 * 4;
    static constexpr size_t textsPerFamily = 4;

  private:
    SpellingNumbers spellings_;
    std::vector<uint32_t> numbers_;
    std::vector<NameRef> nodes_;  // by spelling number
    size_t next_ = 0;
};

// Appends the note chain of one text and gives its first block; an empty text has none. The
// notes' room is taken beforehand.
NoteRef appendNotes(std::vector<uint8_t>& notes, const std::string& text) {
    if (text.empty()) {
        return 0;
    }
    const size_t blocks = (text.size() + noteTextLength - 1) / noteTextLength;
    const size_t first = notes.size() / noteBlockLength;
    if (first + blocks - 1 > static_cast<size_t>(highestStoredNumber)) {
        raiseError(ErrorCode::overflow);
    }
    notes.resize(notes.size() + blocks * noteBlockLength, 0);
    for (size_t block = 0; block < blocks; ++block) {
        const std::span<uint8_t> bytes(notes.data() + (first + block) * noteBlockLength,
                                       noteBlockLength);
        const bool last = block + 1 == blocks;
        encodeWord(bytes, note_block_field::next,
                   last ? int16_t{0} : static_cast<int16_t>(first + block + 1));
        const size_t start = block * noteTextLength;
        const size_t length = std::min(noteTextLength, text.size() - start);
        std::memcpy(bytes.data() + note_block_field::text, text.data() + start, length);
    }
    return static_cast<NoteRef>(first);
}

// The fields of a person's record that its entry gives by itself: all but the notes, the name
// and place references and the links.
IndividualRecord personRecord(const PersonEntry& person) {
    IndividualRecord record;
    record.sex = person.sex;
    record.birthDate = person.birth.date;
    record.christeningDate = person.christening.date;
    record.deathDate = person.death.date;
    record.burialDate = person.burial.date;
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

void takePlaceNodes(PlaceRefs& place, NumberedTexts& texts) {
    for (NameRef& level : place) {
        level = texts.nextNode();
    }
}

// Where each text of a person goes in its record, in the order forEachNameStoreText gives them.
constexpr std::array<size_t, NumberedTexts::textsPerPerson> personTextFields = [] {
    std::array<size_t, NumberedTexts::textsPerPerson> fields{
        individual_field::surname, individual_field::given1, individual_field::given2,
        individual_field::given3, individual_field::title};
    size_t next = 5;
    for (const size_t place : {individual_field::birthPlace, individual_field::christeningPlace,
                               individual_field::deathPlace, individual_field::burialPlace}) {
        for (size_t level = 0; level < 4; ++level) {
            fields[next++] = place + 2 * level;
        }
    }
    return fields;
}();

// The fields of a child's record that its family gives.
struct ChildLinks {
    MarriageRecNo parentsMarriage = 0;
    int16_t nextSibling = 0;
};

MarriageRecord familyRecord(const FamilyEntry& family) {
    MarriageRecord record;
    record.husband = static_cast<int16_t>(family.husband);
    record.wife = static_cast<int16_t>(family.wife);
    record.marriageDate = family.date;
    record.auxBytes = family.unread.bytes;
    record.auxWord = family.unread.word;
    record.auxChar = family.unreadChar;
    if (!family.children.empty()) {
        record.firstChild = static_cast<int16_t>(family.children[0]);
    }
    return record;
}

// The records of the families, and the links they give their children. A family that names a
// RIN that does not exist, a husband who is the wife, or a child that stands in a family before
// raises error 5.
std::vector<MarriageRecord> familyRecords(const FamilyDatabase& database,
                                          std::vector<ChildLinks>& children) {
    std::vector<MarriageRecord> families;
    families.reserve(database.families.size());
    for (const FamilyEntry& family : database.families) {
        checkRin(family.husband, database.people.size(), true);
        checkRin(family.wife, database.people.size(), true);
        if (family.husband != 0 && family.husband == family.wife) {
            raiseError(ErrorCode::invalidArgument);
        }
        families.push_back(familyRecord(family));
        const auto number = static_cast<MarriageRecNo>(families.size());
        for (size_t i = 0; i < family.children.size(); ++i) {
            checkRin(family.children[i], database.people.size(), false);
            ChildLinks& child = children[static_cast<size_t>(family.children[i]) - 1];
            if (child.parentsMarriage != 0) {
                raiseError(ErrorCode::invalidArgument);
            }
            child.parentsMarriage = number;
            child.nextSibling =
                i + 1 < family.children.size() ? static_cast<int16_t>(family.children[i + 1]) : 0;
        }
    }
    return families;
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

// Storing past the end grows the file, and any records skipped on the way are zeros.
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
    // Taken before fclose, which may change errno.
    const int writeError = written == bytes.size() ? 0 : errno;
    // fclose comes first in the test so that the file is closed after a short write too. It also
    // writes out buffered bytes, so a full disk may show up only here.
    if (std::fclose(file) != 0 || written != bytes.size()) {
        raiseError(writeError == ENOSPC || errno == ENOSPC ? ErrorCode::diskFull
                                                           : ErrorCode::pathFileAccess);
    }
}

// Each person's ownMarriage and the next-marriage link of the person's side in each marriage:
// the person's own list of marriages first, then the other families that name it, in their
// order.
class MarriageChains {
  public:
    MarriageChains(std::vector<MarriageRecord>& families, size_t people)
        : families_(families), start_(people + 2, 0) {
        for (const MarriageRecord& family : families) {
            for (const int16_t rin : {family.husband, family.wife}) {
                if (rin != 0) {
                    ++start_[static_cast<size_t>(rin) + 1];
                }
            }
        }
        std::partial_sum(start_.begin(), start_.end(), start_.begin());
        named_.resize(start_.back());
        std::vector<size_t> filled(start_.begin(), start_.end() - 1);
        for (size_t index = 0; index < families.size(); ++index) {
            for (const int16_t rin : {families[index].husband, families[index].wife}) {
                if (rin != 0) {
                    named_[filled[static_cast<size_t>(rin)]++] =
                        static_cast<MarriageRecNo>(index + 1);
                }
            }
        }
    }

    // Chains the marriages of one person, given the person's own list of them, and gives the
    // first: the person's ownMarriage, 0 for none.
    MarriageRecNo chain(size_t rin, const std::vector<int32_t>& marriages) {
        const std::span<const MarriageRecNo> named(named_.data() + start_[rin],
                                                   start_[rin + 1] - start_[rin]);
        if (named.empty()) {
            return 0;
        }
        auto inChain = [&](MarriageRecNo number) {
            return std::find(chain_.begin(), chain_.end(), number) != chain_.end();
        };
        chain_.clear();
        for (int32_t number : marriages) {
            const auto stored = static_cast<MarriageRecNo>(number);
            if (std::find(named.begin(), named.end(), stored) != named.end() && !inChain(stored)) {
                chain_.push_back(stored);
            }
        }
        for (MarriageRecNo number : named) {
            if (!inChain(number)) {
                chain_.push_back(number);
            }
        }
        for (size_t i = 0; i < chain_.size(); ++i) {
            MarriageRecord& record = families_[static_cast<size_t>(chain_[i]) - 1];
            const MarriageRecNo next = i + 1 < chain_.size() ? chain_[i + 1] : MarriageRecNo{0};
            (record.husband == static_cast<int16_t>(rin) ? record.husbandNextMarriage
                                                         : record.wifeNextMarriage) = next;
        }
        return chain_.front();
    }

  private:
    std::vector<MarriageRecord>& families_;
    // The marriages that name each person, in their order: those of RIN r are named_[start_[r]]
    // to named_[start_[r + 1] - 1].
    std::vector<size_t> start_;
    std::vector<MarriageRecNo> named_;
    std::vector<MarriageRecNo> chain_;  // of the person last chained
};

// A kept header in place of the writer's, its count written again when it gives another.
void keepHeader(std::vector<uint8_t>& file, const std::vector<uint8_t>& kept, size_t count) {
    // With no kept header, or one longer than the whole file, the writer's own header stays.
    if (kept.empty() || kept.size() > file.size()) {
        return;
    }
    std::copy(kept.begin(), kept.end(), file.begin());
    const std::string_view header(reinterpret_cast<const char*>(kept.data()), kept.size());
    // A count that cannot be read compares as different and is therefore written again as well.
    if (kept.size() >= static_cast<size_t>(databaseHeaderLength) &&
        headerCountIn(header) != static_cast<int32_t>(count)) {
        const std::vector<uint8_t> own = headerRecord(count, static_cast<int>(kept.size()));
        // Replaces just the ten-character number after the first byte; the rest of the kept header
        // stays as it was.
        std::copy_n(own.begin() + 1, 10, file.begin() + 1);
    }
}

// Must run after encoding, since it copies over finished bytes. A deleted person's kept bytes
// replace the whole record, links included, but only if the RIN is in range, the person is still
// marked 'D' and the length is exactly one record.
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

// The count is right-aligned in ten places after a space, so 123 becomes eight spaces and the
// digits, and zeros fill the remainder. recordLength must be at least 11.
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

DatabaseImage buildDatabaseImage(const FamilyDatabase& database) {
    checkCounts(database);
    std::vector<ChildLinks> children(database.people.size());
    std::vector<MarriageRecord> families = familyRecords(database, children);

    // Each file's room is taken once, as it will be: grown on the way it would be held twice.
    DatabaseImage image;
    size_t noteBlocks = 1;  // block 0 is no block
    for (const PersonEntry& person : database.people) {
        noteBlocks += (person.notes.size() + noteTextLength - 1) / noteTextLength;
    }
    image.notes.reserve(noteBlocks * noteBlockLength);
    image.notes.assign(noteBlockLength, 0);
    constexpr auto individualLength = static_cast<size_t>(individualRecordLength);
    image.individuals = headerRecord(database.people.size(), individualRecordLength);
    image.individuals.resize((database.people.size() + 1) * individualLength, 0);
    auto individual = [&](size_t rin) {
        return std::span<uint8_t, individualLength>(
            image.individuals.data() + rin * individualLength, individualLength);
    };

    // One pass over the people: their records, notes and marriage chains, and their texts by
    // number, then the families' texts. The records get their names and places once the name
    // store is built.
    NumberedTexts texts(database);
    MarriageChains chains(families, database.people.size());
    for (size_t rin = 1; rin <= database.people.size(); ++rin) {
        const PersonEntry& person = database.people[rin - 1];
        texts.add(person);
        IndividualRecord record = personRecord(person);
        record.notesRef = appendNotes(image.notes, person.notes);
        record.parentsMarriage = children[rin - 1].parentsMarriage;
        record.nextSibling = children[rin - 1].nextSibling;
        record.ownMarriage = chains.chain(rin, person.marriages);
        const auto bytes = encodeIndividual(record);
        std::copy(bytes.begin(), bytes.end(), individual(rin).begin());
    }
    for (const FamilyEntry& family : database.families) {
        texts.add(family);
    }

    NameStoreImage store = texts.buildStore();
    for (size_t rin = 1; rin <= database.people.size(); ++rin) {
        const std::span<uint8_t, individualLength> record = individual(rin);
        for (const size_t field : personTextFields) {
            encodeWord(record, field, texts.nextNode());
        }
    }
    image.marriages = headerRecord(families.size(), marriageRecordLength);
    image.marriages.reserve((families.size() + 1) * static_cast<size_t>(marriageRecordLength));
    for (MarriageRecord& family : families) {
        takePlaceNodes(family.marriagePlace, texts);
        const auto bytes = encodeMarriage(family);
        image.marriages.insert(image.marriages.end(), bytes.begin(), bytes.end());
    }
    image.names = std::move(store.bytes);
    image.nameRefs = std::move(store.refs);
    keepRecords(database, image);
    return image;
}

// The directory must already exist, as opening a file does not create it. An empty name means the
// current directory, and existing files are overwritten in place.
void writeDatabaseFiles(const std::string& directory, const DatabaseImage& image) {
    const std::string prefix =
        directory.empty() || directory.back() == '/' ? directory : directory + "/";
    writeFile(prefix + std::string(individualFileName), image.individuals);
    writeFile(prefix + std::string(marriageFileName), image.marriages);
    writeFile(prefix + std::string(nameFileName), image.names);
    writeFile(prefix + std::string(notesFileName), image.notes);
}

// The offset counts bytes, not words. A vector too short for the two bytes is first extended with
// zeros.
void storeWord(std::vector<uint8_t>& bytes, size_t offset, int16_t value) {
    if (bytes.size() < offset + 2) {
        bytes.resize(offset + 2, 0);
    }
    encodeWord(bytes, offset, value);
}

// A RIN past the end is not refused; it decodes from a record of zeros.
IndividualRecord imageIndividual(const DatabaseImage& image, int32_t rin) {
    return decodeIndividual(recordAt<individualRecordLength>(image.individuals, rin));
}

MarriageRecord imageMarriage(const DatabaseImage& image, int32_t marriage) {
    return decodeMarriage(recordAt<marriageRecordLength>(image.marriages, marriage));
}

// The count in the header is not updated when this adds a record, and number 0 is the header's own
// place, so people start at 1.
void storeIndividual(DatabaseImage& image, int32_t rin, const IndividualRecord& record) {
    storeRecordAt(image.individuals, rin, encodeIndividual(record));
}

void storeMarriage(DatabaseImage& image, int32_t marriage, const MarriageRecord& record) {
    storeRecordAt(image.marriages, marriage, encodeMarriage(record));
}

}  // namespace kinfolio
