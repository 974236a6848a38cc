// kinfolio-dump DIR: the four database files of a directory as readable text, for diagnosis.
//
// Every record is shown as it is stored, damaged ones too: links are printed as numbers and
// followed nowhere, texts are shown in UTF-8 with control bytes marked. The records shown are
// those of the header counts, and of the name store and notes those a number can address; the
// size of what lies past them is given, and it is never read.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/code_page_437.h"
#include "base/program_error.h"
#include "base/text.h"
#include "db/database.h"
#include "db/database_counts.h"
#include "db/database_files.h"
#include "db/individual_record.h"
#include "db/marriage_record.h"
#include "db/name_store.h"
#include "db/notes.h"
#include "db/packed_date.h"
#include "db/record_coding.h"
#include "platform/dos_path.h"
#include "platform/program_arguments.h"
#include "tools/support/tool_command_line.h"

namespace {

using namespace kinfolio;

struct DumpFile {
    std::string name;
    std::vector<uint8_t> bytes;  // the records shown
    uintmax_t size = 0;          // the bytes of the whole file
    bool present = false;
};

// The records of a file that are shown: those of the header count (INDIV2.DAT, MARR2.DAT) and
// the header record, or when no count can be read, every record a number can address.
size_t shownRecords(const DumpFile& file, DatabaseFile kind) {
    const auto addressable = static_cast<size_t>(addressableRecords(kind));
    if ((kind != DatabaseFile::individuals && kind != DatabaseFile::marriages) ||
        file.bytes.size() < static_cast<size_t>(databaseHeaderLength)) {
        return addressable;
    }
    try {
        const int32_t count = headerCount(std::string_view(
            reinterpret_cast<const char*>(file.bytes.data()), databaseHeaderLength));
        return std::min(static_cast<size_t>(std::max(count, 0)) + 1, addressable);
    } catch (const ProgramError&) {
        return addressable;
    }
}

// The records of the file that are shown, and its size, read through the database's reader;
// whatever lies past them is never read, however large the file is. A file that is missing or
// cannot be read is shown as such.
DumpFile loadFile(const Database& database, DatabaseFile kind, size_t length) {
    DumpFile file{std::string(databaseFileNames[static_cast<size_t>(kind)]), {}, 0, false};
    try {
        const std::optional<DatabaseFileReader> reader = database.openIfPresent(kind, 1);
        const int64_t size = reader ? reader->byteSize() : -1;
        if (size < 0) {
            return file;
        }
        file.size = static_cast<uintmax_t>(size);
        file.bytes = reader->leadingBytes(databaseHeaderLength);
        file.bytes = reader->leadingBytes(
            std::min(shownRecords(file, kind) * length, static_cast<size_t>(size)));
        file.present = true;
    } catch (const ProgramError&) {
        file.bytes.clear();
    }
    return file;
}

// Record number k (from 1) of a file, zero bytes where the file has none.
template <size_t length>
std::array<uint8_t, length> recordOf(const DumpFile& file, int64_t number) {
    std::array<uint8_t, length> record{};
    copyRecord(file.bytes, static_cast<int32_t>(number), record);
    return record;
}

// Rounds up so that a last record cut short counts: with length 92, 276 bytes give 3 and 277 give
// 4. An empty file gives 0, which keeps the dump loops from running.
size_t recordCount(const DumpFile& file, size_t length) {
    return (file.bytes.size() + length - 1) / length;
}

uintmax_t recordsOfSize(uintmax_t size, size_t length) {
    return (size + length - 1) / length;
}

// A database text shown safely: code page 437 as UTF-8, control bytes as [n].
std::string shown(std::string_view bytes) {
    std::string text;
    for (char c : bytes) {
        // char may be signed: without the cast, byte 130 would be -126 and pass for a control
        // byte.
        const auto byte = static_cast<uint8_t>(c);
        if (byte < 32 || byte == 127) {
            text += "[" + std::to_string(byte) + "]";
        } else {
            text += cp437ToUtf8(std::string_view(&c, 1));
        }
    }
    return text;
}

// Looks up one name and shows the stored ref beside it, so that a bad link stays visible. A ref
// past the end of the file gets a record of zero bytes from recordOf instead of failing.
std::string nameOf(const DumpFile& names, NameRef ref) {
    if (ref == 0) {
        return "-";
    }
    const int32_t number = wordRecordNumber(ref);
    if (number <= 0) {
        return std::to_string(ref) + " (no record)";
    }
    const auto node = recordOf<nameNodeLength>(names, number);
    return std::to_string(ref) + " \"" + shown(nodeText(node)) + "\"";
}

// Each level is kept, an empty one as "-": refs 0, 5, 0, 0 give -, then 5 with its text, then -,
// -, so the position still tells the level.
std::string placeOf(const DumpFile& names, const PlaceRefs& place) {
    std::string text;
    for (size_t level = 0; level < place.size(); ++level) {
        text += (level == 0 ? "" : ", ") + nameOf(names, place[level]);
    }
    return text;
}

void dumpHeader(const DumpFile& file, size_t length) {
    if (!file.present) {
        std::cout << file.name << ": missing or not readable\n";
        return;
    }
    std::cout << file.name << ": " << file.size << " bytes, " << recordsOfSize(file.size, length)
              << " records of " << length;
    if (file.size % length != 0) {
        std::cout << " (the last one cut short)";
    }
    if (file.name == "INDIV2.DAT" || file.name == "MARR2.DAT") {
        const std::string header(
            file.bytes.begin(), file.bytes.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(
                                                         file.bytes.size(), databaseHeaderLength)));
        std::cout << "; header \"" << shown(header) << "\"";
        if (header.size() < static_cast<size_t>(databaseHeaderLength)) {
            std::cout << ", shorter than a header";
        } else {
            // The one failure a dump can meet: a count beyond 32 bits.
            std::string count;
            try {
                count = std::to_string(headerCount(header));
            } catch (const ProgramError& error) {
                count = "not readable (error " + std::to_string(errorNumber(error.code)) + ")";
            }
            std::cout << ", count " << count;
        }
    }
    if (file.size > file.bytes.size()) {
        std::cout << "; the " << file.size - file.bytes.size() << " bytes past record "
                  << recordCount(file, length) << " are not shown"
                  << (file.name == "INDIV2.DAT" || file.name == "MARR2.DAT"
                          ? " (past the header count)"
                          : " (past what a number can address)");
    }
    std::cout << "\n";
}

void dumpIndividuals(const DumpFile& individuals, const DumpFile& names) {
    constexpr std::array<const char*, 4> eventNames = {"birth", "christening", "death", "burial"};
    for (size_t number = 2; number <= recordCount(individuals, individualRecordLength); ++number) {
        const IndividualRecord person = decodeIndividual(
            recordOf<individualRecordLength>(individuals, static_cast<int64_t>(number)));
        const std::string id(idTextOf(person));
        std::cout << "\nIndividual " << number - 1 << "  sex " << shown(std::string(1, person.sex))
                  << "  ID \"" << shown(id) << "\"\n";
        std::cout << "  surname " << nameOf(names, person.surname) << "  given "
                  << nameOf(names, person.given1) << " / " << nameOf(names, person.given2) << " / "
                  << nameOf(names, person.given3) << "  title " << nameOf(names, person.title)
                  << "\n";
        for (Event event : allEvents) {
            std::cout << "  " << eventNames[eventIndex(event)] << ":"
                      << formatDate(eventDate(person, event)) << "  "
                      << placeOf(names, eventPlace(person, event)) << "\n";
        }
        std::cout << "  nextSibling " << person.nextSibling << "  ownMarriage "
                  << person.ownMarriage << "  parentsMarriage " << person.parentsMarriage
                  << "  notesRef " << person.notesRef << "\n";
    }
}

// Starts after the header record, as dumpIndividuals does. In a last record cut short, zeros may
// stand for bytes the file does not have.
void dumpMarriages(const DumpFile& marriages, const DumpFile& names) {
    for (size_t number = 2; number <= recordCount(marriages, marriageRecordLength); ++number) {
        const MarriageRecord marriage =
            decodeMarriage(recordOf<marriageRecordLength>(marriages, static_cast<int64_t>(number)));
        std::cout << "\nMarriage " << number - 1 << "  husband " << marriage.husband << "  wife "
                  << marriage.wife << "  firstChild " << marriage.firstChild << "\n  date"
                  << formatDate(marriage.marriageDate) << "  place "
                  << placeOf(names, marriage.marriagePlace) << "\n  husbandNextMarriage "
                  << marriage.husbandNextMarriage << "  wifeNextMarriage "
                  << marriage.wifeNextMarriage << "\n";
    }
}

// Goes through the file in record order, not along left and right, so links that form a loop
// cannot hold it up and nodes that no link reaches are shown too. Record 1 is included under its
// own label, and node n is record n + 1.
void dumpNames(const DumpFile& names) {
    std::cout << "\n";
    for (size_t number = 1; number <= recordCount(names, nameNodeLength); ++number) {
        const auto bytes = recordOf<nameNodeLength>(names, static_cast<int64_t>(number));
        const NameNode node = decodeNameNode(bytes);
        std::cout << (number == 1 ? "Record 1 (no node)"
                                  : "Name node " + std::to_string(number - 1))
                  << "  left " << node.leftLink << "  right " << node.rightLink << "  \""
                  << shown(nodeText(bytes)) << "\"\n";
    }
}

void dumpNotes(const DumpFile& notes) {
    std::cout << "\n";
    for (size_t number = 2; number <= recordCount(notes, noteBlockLength); ++number) {
        const auto block = recordOf<noteBlockLength>(notes, static_cast<int64_t>(number));
        const std::string text(withoutTrailingZeroBytes(
            std::string_view(reinterpret_cast<const char*>(block.data()) + note_block_field::text,
                             block.size() - note_block_field::text)));
        std::cout << "Note block " << number - 1 << "  next "
                  << decodeWord(block, note_block_field::next) << "  \"" << shown(text) << "\"\n";
    }
}

}  // namespace

int main(int argc, char** argv) {
    kinfolio::ProgramArguments utf8Arguments(argc, argv);  // UTF-8 on every system
    argc = utf8Arguments.argc();
    argv = utf8Arguments.argv();
    constexpr ToolTexts texts{.name = "kinfolio-dump", .usage = "usage: kinfolio-dump DIR\n"};
    if (answerHelpOrVersion(commandWords(argc, argv), texts)) {
        return 0;
    }
    if (argc != 2) {
        reportWrongCommandLine(texts);
        return 2;
    }
    // An empty DIR is the current directory, as the program's "A:" is.
    const std::string given = argv[1];
    std::string directory = hostFolderName(given);
    if (!given.empty() && given.back() != '/' && given.back() != '\\' && given.back() != ':') {
        directory += '/';
    }
    if (refuseDatabaseOutput(texts, directory)) {
        return 2;
    }
    // As the readers, which find a file in any case of its name, a name held in two cases is
    // not taken for either.
    for (std::string_view name : databaseFileNames) {
        const std::vector<std::string> variants = caseVariants(directory + std::string(name));
        if (variants.size() > 1) {
            std::cerr << "kinfolio-dump: "
                      << *twoCasesWords(
                             ProgramError(ErrorCode::pathFileAccess, variants[0], variants[1]))
                      << "\n";
            return 1;
        }
    }
    const Database database(directory);
    const DumpFile individuals =
        loadFile(database, DatabaseFile::individuals, individualRecordLength);
    const DumpFile marriages = loadFile(database, DatabaseFile::marriages, marriageRecordLength);
    const DumpFile names = loadFile(database, DatabaseFile::names, nameNodeLength);
    const DumpFile notes = loadFile(database, DatabaseFile::notes, noteBlockLength);
    if (!individuals.present && !marriages.present && !names.present && !notes.present) {
        std::cerr << "kinfolio-dump: no database files in " << argv[1] << "\n";
        return 1;
    }
    dumpHeader(individuals, individualRecordLength);
    dumpHeader(marriages, marriageRecordLength);
    dumpHeader(names, nameNodeLength);
    dumpHeader(notes, noteBlockLength);
    dumpIndividuals(individuals, names);
    dumpMarriages(marriages, names);
    dumpNames(names);
    dumpNotes(notes);
    return 0;
}
