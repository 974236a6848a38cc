/*
 * Turns one fuzz input into a folder of database files plus a key script, and later compares that
 * folder with the input. splitInput cuts the bytes into sections, and joinInput builds such bytes
 * for seeds. layOutInput empties the process's one work folder, writes the files and then makes
 * the links. checkDatabaseUnchanged reads the same folder, so it must get the input that was laid
 * out last. A folder or file that cannot be set up ends in failRun, which aborts.
 */
#include "fuzz/fuzz_input.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "db/database_files.h"

namespace kinfolio::fuzz {

namespace {

constexpr size_t fileSections = databaseFileNames.size();

// N separators give N + 1 parts, so even an empty input has one empty part: the first file is then
// present with no bytes. The parts are views and must not outlive the input.
std::vector<std::string_view> sections(std::string_view input) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = input.find(sectionSeparator, start);
        if (at == std::string_view::npos) {
            parts.push_back(input.substr(start));
            return parts;
        }
        parts.push_back(input.substr(start, at - start));
        start = at + sectionSeparator.size();
    }
}

// The pair is tested first: bytes 0, 59 give 256 * 59 = 15104, and 0, 47 give 12032 rather than
// "_". A 0 as the last byte has no partner and is dropped.
std::vector<int> keysOf(std::string_view bytes) {
    std::vector<int> keys;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte == 0 && i + 1 < bytes.size()) {
            keys.push_back(256 * static_cast<unsigned char>(bytes[++i]));
        } else if (byte == '/' || byte == '\\') {
            keys.push_back('_');
        } else if (byte != 0) {
            keys.push_back(byte);
        }
    }
    return keys;
}

std::string readWhole(const std::string& path, bool& present) {
    std::ifstream in(path, std::ios::binary);
    present = static_cast<bool>(in);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeWhole(const std::string& path, std::string_view bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    // An empty section still makes its file, since writing 0 bytes returns 0, the expected size.
    if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
        failRun("work folder", "cannot write " + path);
    }
    std::fclose(file);
}

// Removes every entry of the folder: the files of the last run and whatever it wrote.
void emptyFolder(const std::string& folder) {
    DIR* directory = opendir(folder.c_str());
    if (directory == nullptr) {
        failRun("work folder", "cannot read " + folder);
    }
    // Names are gathered first so that nothing is removed while the directory is still being read.
    std::vector<std::string> names;
    while (const dirent* entry = readdir(directory)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    closedir(directory);
    for (const std::string& name : names) {
        unlink((folder + name).c_str());
    }
}

void makeLinks(const std::string& folder, std::string_view links) {
    std::istringstream lines{std::string(links)};
    std::string line;
    while (std::getline(lines, line)) {
        const size_t at = line.find_first_of(">=");
        // The first ">" or "=" divides the line, so "A=B>C" is a hard link A to "B>C". Lines
        // without a mark, a name or a target are skipped.
        if (at == std::string::npos || at == 0 || at + 1 == line.size()) {
            continue;
        }
        const std::string name = line.substr(0, at);
        const std::string target = line.substr(at + 1);
        if (name.find('/') != std::string::npos || target.find('/') != std::string::npos ||
            name.find('\0') != std::string::npos || target.find('\0') != std::string::npos) {
            continue;
        }
        if (line[at] == '>') {
            // Failures are ignored: a name already taken stays as it is, so a link cannot replace
            // a database file. A symbolic target is stored as text and need not exist.
            static_cast<void>(symlink(target.c_str(), (folder + name).c_str()));
        } else {
            static_cast<void>(link((folder + target).c_str(), (folder + name).c_str()));
        }
    }
}

void removeWorkFolder();

// Made in memory where the system offers it; removed when the process ends normally. The name
// is never destroyed, since the removal runs after the destructors of static objects.
const std::string& workFolder() {
    static const std::string& folder = *new std::string([] {
        const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string pattern = std::string(base) + "/kinfolio-fuzz-XXXXXX";
        // mkdtemp replaces the X's in pattern itself, so the later uses see the real name.
        if (mkdtemp(pattern.data()) == nullptr || chdir(pattern.c_str()) != 0) {
            failRun("work folder", "cannot make " + pattern);
        }
        std::atexit(removeWorkFolder);
        return pattern + "/";
    }());
    return folder;
}

void removeWorkFolder() {
    emptyFolder(workFolder());
    // Some systems refuse to remove the current directory, so the process leaves it first.
    static_cast<void>(chdir("/"));
    rmdir(workFolder().c_str());
}

}  // namespace

void failRun(const char* what, const std::string& why) {
    std::fprintf(stderr, "fuzz run failed in %s: %s\n", what, why.c_str());
    // libFuzzer reports the abort as a crash. It also skips the atexit handlers, so the work
    // folder of a failed run stays behind.
    std::abort();
}

bool isProgramErrorCode(ErrorCode code) {
    // Without a default, a number cast to ErrorCode that matches no case drops out to false.
    switch (code) {
        case ErrorCode::invalidArgument:
        case ErrorCode::overflow:
        case ErrorCode::deviceTimeout:
        case ErrorCode::deviceFault:
        case ErrorCode::outOfPaper:
        case ErrorCode::badFileNameOrNumber:
        case ErrorCode::fileNotFound:
        case ErrorCode::fileAlreadyOpen:
        case ErrorCode::deviceIo:
        case ErrorCode::diskFull:
        case ErrorCode::inputPastEnd:
        case ErrorCode::badRecordNumber:
        case ErrorCode::badFileName:
        case ErrorCode::tooManyFiles:
        case ErrorCode::deviceUnavailable:
        case ErrorCode::permissionDenied:
        case ErrorCode::pathFileAccess:
        case ErrorCode::pathNotFound:
            return true;
    }
    return false;
}

FuzzInput splitInput(const uint8_t* data, size_t size) {
    const std::vector<std::string_view> parts =
        sections(std::string_view(reinterpret_cast<const char*>(data), size));
    FuzzInput input;
    for (size_t i = 0; i < fileSections && i < parts.size(); ++i) {
        // A file left out here is neither written by layOutInput nor compared by
        // checkDatabaseUnchanged, so a run may create it.
        if (parts[i] != missingSection) {
            input.files[std::string(databaseFileNames[i])] = std::string(parts[i]);
        }
    }
    if (parts.size() > fileSections) {
        input.keys = keysOf(parts[fileSections]);
    }
    if (parts.size() > fileSections + 1) {
        input.links = std::string(parts[fileSections + 1]);
    }
    return input;
}

std::string joinInput(const std::vector<std::optional<std::string>>& files, std::string_view keys,
                      std::string_view links) {
    std::string joined;
    for (size_t i = 0; i < fileSections; ++i) {
        const bool present = i < files.size() && files[i].has_value();
        joined += present ? *files[i] : std::string(missingSection);
        // Absent files get their separator too, which keeps the keys at index fileSections.
        joined += sectionSeparator;
    }
    joined += keys;
    if (!links.empty()) {
        joined += sectionSeparator;
        joined += links;
    }
    return joined;
}

// Undoes keysOf: 15104 becomes 0, 59. Codes must be 1 to 255 or a multiple of 256, as 15105 would
// also give 59.
std::string keyBytes(const std::vector<int>& keys) {
    std::string bytes;
    for (const int key : keys) {
        if (key >= 256) {
            bytes += '\0';
            bytes += static_cast<char>(key / 256);
        } else {
            bytes += static_cast<char>(key);
        }
    }
    return bytes;
}

const std::string& layOutInput(const FuzzInput& input) {
    const std::string& folder = workFolder();
    emptyFolder(folder);
    for (const auto& [name, bytes] : input.files) {
        writeWhole(folder + name, bytes);
    }
    // Links come last: a hard link needs its target to exist, and writing a file through an
    // earlier link would change the target.
    makeLinks(folder, input.links);
    return folder;
}

void checkDatabaseUnchanged(const FuzzInput& input) {
    const std::string& folder = workFolder();
    for (const auto& [name, bytes] : input.files) {
        bool present = false;
        const std::string now = readWhole(folder + name, present);
        // A deleted file also reads as no bytes, so present is needed to notice the loss of an
        // empty one.
        if (!present || now != bytes) {
            failRun("database check", name + " was changed");
        }
    }
}

}  // namespace kinfolio::fuzz
