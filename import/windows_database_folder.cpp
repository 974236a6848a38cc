// Putting a new database into its folder on Windows (import/database_folder.h).
//
// A folder that does not exist yet is made as on POSIX systems: the four files are written into
// a hidden folder beside it (".NAME.new-N"), flushed, and the folder is renamed to its name.
// Into an existing folder the new files are written and flushed in a work folder inside it
// (".kinfolio-replace-N\new"); then each replaces the old file of its name in one step
// (MoveFileExW with MOVEFILE_REPLACE_EXISTING), the old files of another case of the name are
// moved out first, and the work folder is removed. Windows has no rename of a file over
// another that several files share, so a run killed during the four moves can leave files of
// both databases; the next run removes what was left, and an import run again puts the whole
// new database in place. A second run at the same time is refused by the work folder, which
// only one run can make.

#include <windows.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "db/database_files.h"
#include "import/database_folder.h"
#include "platform/windows_files.h"

namespace kinfolio {

namespace {

constexpr std::string_view workPrefix = ".kinfolio-replace-";

// Puts a Windows error into the words that end a problem line. Several codes share one wording
// where the user's remedy is the same; a code not listed keeps its number, so error 1450 reads
// "system error 1450".
std::string systemWords(DWORD error) {
    switch (error) {
        case ERROR_ACCESS_DENIED:
        case ERROR_WRITE_PROTECT:
            return "it is read-only";
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_NOT_READY:
            return openFailureReason(error);
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return "the disk is full";
        case ERROR_PATH_NOT_FOUND:
        case ERROR_FILE_NOT_FOUND:
            return "the folder does not exist";
        case ERROR_FILENAME_EXCED_RANGE:
            return "the name is too long";
        default:
            return "system error " + std::to_string(error);
    }
}

std::string failure(std::string_view what, const std::string& path, DWORD error) {
    return "cannot " + std::string(what) + " " + path + ": " + systemWords(error);
}

// Adds a backslash only where the folder does not already end the path: "data" and "new" give
// "data\new", while "C:" and "new" give "C:new", still relative to the current folder of the
// drive.
std::string joined(const std::string& folder, std::string_view name) {
    if (folder.empty()) {
        return std::string(name);
    }
    const char last = folder.back();
    return folder + (last == '\\' || last == '/' || last == ':' ? "" : "\\") + std::string(name);
}

// The caller's check is asked before each file is written and each move is made. Its answer is an
// errno value, not a Windows error, so a refusal is worded by refused() and not by failure().
// Without a check the answer is 0 and the step goes ahead.
int asked(const FolderStepCheck& check, FolderStepKind kind, std::string_view action,
          const std::string& path, const std::string& to = {}) {
    return check ? check(FolderStep{.kind = kind, .action = action, .path = path, .to = to}) : 0;
}

std::string refused(std::string_view what, const std::string& path, int error) {
    return "cannot " + std::string(what) + " " + path + ": " + std::strerror(error);
}

bool isFolder(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(widePath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// True for a file as well as a folder. A path whose attributes cannot be read counts as not there.
bool exists(const std::string& path) {
    return GetFileAttributesW(widePath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Returns an empty string on success. A failure can leave a part of the file behind, so the
// callers remove the whole folder it was written in.
std::string writeFile(const FolderStepCheck& check, const std::string& path,
                      const std::vector<uint8_t>& bytes) {
    if (const int error = asked(check, FolderStepKind::stage, "write", path); error != 0) {
        return refused("write", path, error);
    }
    // CREATE_NEW fails when the name is already there, so no existing file is overwritten; the
    // share mode of 0 keeps others from opening the file while it is written.
    const HANDLE file = CreateFileW(widePath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return failure("write", path, GetLastError());
    }
    size_t done = 0;
    // WriteFile takes a 32-bit length and may write less than asked, so the bytes go in pieces of
    // at most 1 MiB and done advances by what was really written. 2.5 MiB take three calls when
    // each piece is written whole; an empty vector takes none and leaves an empty file.
    while (done < bytes.size()) {
        const DWORD piece = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1 << 20));
        DWORD written = 0;
        if (WriteFile(file, bytes.data() + done, piece, &written, nullptr) == 0 || written == 0) {
            const DWORD error = GetLastError();
            CloseHandle(file);
            return failure("write", path, error);
        }
        done += written;
    }
    const bool flushed = FlushFileBuffers(file) != 0;
    // The error is read before CloseHandle, which could replace it. It has a meaning only when the
    // flush failed.
    const DWORD error = GetLastError();
    CloseHandle(file);
    return flushed ? std::string() : failure("write", path, error);
}

// A folder of the name and a number not yet taken; empty when none could be made.
std::string makeUniqueFolder(const std::string& parent, const std::string& prefix,
                             std::string& problem) {
    // CreateDirectoryW either makes the folder or fails, so a name that succeeds belongs to this
    // call alone. For process 4321 and the prefix ".kinfolio-replace-" the first try is
    // ".kinfolio-replace-4321-0", the next ends in "-1".
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        const std::string path = joined(
            parent, prefix + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(attempt));
        if (CreateDirectoryW(widePath(path).c_str(), nullptr) != 0) {
            return path;
        }
        // Only a taken name is worth another number; any other error, such as a read-only parent,
        // would meet the next name as well.
        if (GetLastError() != ERROR_ALREADY_EXISTS) {
            problem = failure("make a folder in", parent, GetLastError());
            return {};
        }
    }
    problem = "cannot make a folder in " + parent + ": every name is taken";
    return {};
}

// Empties the folder from the inside out, since RemoveDirectoryW takes only an empty one. Nothing
// is reported: an entry that cannot be deleted stays, and so do the folders around it.
void removeFolder(const std::string& path) {
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(widePath(joined(path, "*")).c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            // Every listing may hold the folder itself and its parent; following them would
            // recurse without end or delete outside the folder.
            if (name == L"." || name == L"..") {
                continue;
            }
            const std::wstring inner = widePath(path) + L"\\" + name;
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
                // The length of -1 makes the count include the ending zero, which pop_back takes
                // off again: "new" counts 4 and leaves 3 characters.
                const int length =
                    WideCharToMultiByte(CP_UTF8, 0, name.c_str(), -1, nullptr, 0, nullptr, nullptr);
                std::string utf8(static_cast<size_t>(std::max(length, 1)), '\0');
                WideCharToMultiByte(CP_UTF8, 0, name.c_str(), -1, utf8.data(), length, nullptr,
                                    nullptr);
                utf8.pop_back();
                removeFolder(joined(path, utf8));
            } else {
                // DeleteFileW refuses a file marked read-only, so the mark is cleared first.
                SetFileAttributesW(inner.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(inner.c_str());
            }
        } while (FindNextFileW(search, &found) != 0);
        // The search must be closed before the folder is removed, because its open handle would
        // hold the folder.
        FindClose(search);
    }
    RemoveDirectoryW(widePath(path).c_str());
}

// The names of the folder's entries that begin with the prefix.
std::vector<std::string> entriesBeginning(const std::string& folder, std::string_view prefix) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(widePath(joined(folder, "*")).c_str(), &found);
    // A folder that is missing or cannot be listed gives an empty list, not an error.
    if (search == INVALID_HANDLE_VALUE) {
        return names;
    }
    do {
        // A name has at most MAX_PATH UTF-16 units and each needs at most three bytes of UTF-8, so
        // four for each is room enough.
        char narrow[MAX_PATH * 4];
        if (WideCharToMultiByte(CP_UTF8, 0, found.cFileName, -1, narrow, sizeof narrow, nullptr,
                                nullptr) > 0 &&
            std::string_view(narrow).starts_with(prefix)) {
            names.emplace_back(narrow);
        }
    } while (FindNextFileW(search, &found) != 0);
    FindClose(search);
    return names;
}

std::string parentOf(const std::string& target) {
    const size_t separator = target.find_last_of("\\/:");
    if (separator == std::string::npos) {
        return ".";
    }
    // A separator is dropped but a drive's colon is kept: "C:\data\family" gives "C:\data", and
    // "C:family" gives "C:", since "C" alone would be a folder name.
    return target.substr(0, separator + (target[separator] == ':' ? 1 : 0));
}

std::string lastPart(const std::string& target) {
    const size_t separator = target.find_last_of("\\/:");
    return separator == std::string::npos ? target : target.substr(separator + 1);
}

// Lets "data\" and "data" name the same target, so that lastPart finds a name. A lone "\" and the
// separator in "C:\" stay: "C:" would mean the current folder of the drive, not its root.
std::string withoutEndSeparators(std::string target) {
    while (target.size() > 1 && (target.back() == '\\' || target.back() == '/') &&
           target[target.size() - 2] != ':') {
        target.pop_back();
    }
    return target;
}

// The folder and every folder above it that is not there yet, by their names in the long form
// where they are long; what failed, or nothing.
std::string madeFolders(const std::string& folder) {
    // Each turn takes a longer piece of the path, parents first: "a\b\c" gives "a", "a\b" and at
    // last, when no separator is left, the whole. The search starts at 1 so that a leading
    // separator does not give an empty name.
    for (size_t end = folder.find_first_of("\\/", 1);; end = folder.find_first_of("\\/", end + 1)) {
        const std::string prefix = folder.substr(0, end);
        // A drive such as "C:" is skipped, as it cannot be created. A folder that another program
        // made after the isFolder test is accepted through ERROR_ALREADY_EXISTS.
        if (!prefix.empty() && prefix.back() != ':' && !isFolder(prefix) &&
            CreateDirectoryW(widePath(prefix).c_str(), nullptr) == 0 &&
            GetLastError() != ERROR_ALREADY_EXISTS) {
            return failure("create", prefix, GetLastError());
        }
        if (end == std::string::npos) {
            return {};
        }
    }
}

std::string writeImage(const FolderStepCheck& check, const std::string& folder,
                       const DatabaseImage& image) {
    // Contents and names are matched by position alone, so this order must stay that of
    // databaseFileNames; otherwise a table would be written under another's name.
    const std::array<const std::vector<uint8_t>*, 4> contents = {
        &image.individuals, &image.marriages, &image.names, &image.notes};
    for (size_t i = 0; i < contents.size(); ++i) {
        if (std::string problem =
                writeFile(check, joined(folder, databaseFileNames[i]), *contents[i]);
            !problem.empty()) {
            return problem;
        }
    }
    return {};
}

}  // namespace

// Looks in both places where a stopped run can leave work: inside the target, and beside it. For
// "C:\data\family" the second search takes the entries of "C:\data" that begin with
// ".family.new-", whether or not the target exists.
FolderWriteResult recoverDatabaseFolder(const std::string& given, const FolderStepCheck&) {
    const std::string target = withoutEndSeparators(given);
    FolderWriteResult result;
    if (isFolder(target)) {
        for (const std::string& name : entriesBeginning(target, workPrefix)) {
            removeFolder(joined(target, name));
            result.recovered.push_back("removed " + joined(target, name) +
                                       ", left by an import that was stopped");
        }
    }
    const std::string parent = parentOf(target);
    for (const std::string& name : entriesBeginning(parent, "." + lastPart(target) + ".new-")) {
        removeFolder(joined(parent, name));
        result.recovered.push_back("removed " + joined(parent, name) +
                                   ", left by an import that was stopped");
    }
    return result;
}

// The new files are complete and flushed in a staging folder before the target is touched, so a
// failed write leaves an existing database as it was. On failure result.problem holds the reason,
// and the lines about recovered leftovers are returned either way.
FolderWriteResult writeDatabaseFolder(const std::string& given, const DatabaseImage& image,
                                      const FolderStepCheck& check) {
    const std::string target = withoutEndSeparators(given);
    // Recovery must come before makeUniqueFolder: it removes folders by the same prefixes and
    // would delete this run's own. Only its recovered lines are carried into the fresh result.
    FolderWriteResult result = recoverDatabaseFolder(target, check);
    std::vector<std::string> recovered = std::move(result.recovered);
    result = {};
    result.recovered = std::move(recovered);
    if (!isFolder(target)) {
        if (exists(target)) {
            result.problem = "cannot write into " + target + ": it is not a folder";
            return result;
        }
        const std::string parent = parentOf(target);
        if (std::string problem = madeFolders(parent); !problem.empty()) {
            result.problem = problem;
            return result;
        }
        // The staging folder lies beside the target because a folder can be moved by rename only
        // within one volume.
        const std::string staged =
            makeUniqueFolder(parent, "." + lastPart(target) + ".new-", result.problem);
        if (staged.empty()) {
            return result;
        }
        result.problem = writeImage(check, staged, image);
        if (result.problem.empty()) {
            if (const int error = asked(check, FolderStepKind::move, "move", staged, target);
                error != 0) {
                result.problem = refused("create", target, error);
            } else if (MoveFileExW(widePath(staged).c_str(), widePath(target).c_str(), 0) == 0) {
                result.problem = failure("create", target, GetLastError());
            } else {
                result.state = FolderState::newDatabase;
                return result;
            }
        }
        removeFolder(staged);
        return result;
    }

    const std::string work = makeUniqueFolder(target, std::string(workPrefix), result.problem);
    if (work.empty()) {
        return result;
    }
    const std::string fresh = joined(work, "new");
    if (CreateDirectoryW(widePath(fresh).c_str(), nullptr) == 0) {
        result.problem = failure("make a folder in", work, GetLastError());
        removeFolder(work);
        return result;
    }
    result.problem = writeImage(check, fresh, image);
    if (!result.problem.empty()) {
        removeFolder(work);
        return result;
    }
    // From the first successful move the folder holds files of both databases, so the state is
    // incomplete until the loop ends without a problem. If the third move fails, two files are new
    // and two old; if the first fails, the state is not changed.
    for (std::string_view name : databaseFileNames) {
        const std::string to = joined(target, name);
        const std::string from = joined(fresh, name);
        if (const int error = asked(check, FolderStepKind::move, "move", from, to); error != 0) {
            result.problem = refused("move", from + " to " + to, error);
            break;
        }
        if (MoveFileExW(widePath(from).c_str(), widePath(to).c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
            result.problem = failure("move", from + " to " + to, GetLastError());
            break;
        }
        result.state = FolderState::incomplete;
    }
    if (result.problem.empty()) {
        result.state = FolderState::newDatabase;
    }
    // Runs after success and failure alike; new files that were not moved go with the work folder.
    removeFolder(work);
    return result;
}

}  // namespace kinfolio
