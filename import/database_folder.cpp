/*
 * Puts the four files of a database into a folder by renames and clears up after a run that was
 * stopped. Both entry points split the target into folder and parent, take a lock where the target
 * is a folder, and run recovery before anything new is written; then the new files are either
 * exchanged with the old ones inside the folder or staged beside it and renamed. Helpers report in
 * strings: empty means success, anything else is a sentence that ends up in FolderWriteResult.
 * Between runs the only record is on the disk: whether the mark exists and which files are still
 * in "new".
 */
#include "import/database_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "base/text.h"
#include "db/database_files.h"

namespace kinfolio {

namespace {

namespace fs = std::filesystem;

// These names are the only way a later run recognises what a stopped one left. With any of them
// changed, work folders made under the former names would no longer be found, finished or removed.
constexpr std::string_view workPrefix = ".kinfolio-replace-";
constexpr std::string_view newPart = "new";
constexpr std::string_view oldPart = "old";
constexpr std::string_view completeMark = "COMPLETE";
constexpr std::string_view markText =
    "The new database in \"new\" is whole: kinfolio-import moves it into the folder above.\n";
// Must equal the count of X in both mkdtemp patterns below, since recovery accepts a name only
// when exactly this many characters follow the prefix.
constexpr size_t uniqueLetters = 6;  // the XXXXXX of mkdtemp

std::string failure(std::string_view what, const std::string& path, const std::string& why) {
    return "cannot " + std::string(what) + " " + path + ": " + why;
}

// Takes an errno value. Callers copy errno into a variable or pass it at once, because a later
// system call could overwrite it.
std::string failure(std::string_view what, const std::string& path, int error) {
    return failure(what, path, std::string(std::strerror(error)));
}

// Nothing can be made in the folder: said of the folder, not of a file in it.
std::string notWritable(const std::string& folder, int error) {
    // Read-only file systems and refused permissions get sentences of their own, as they concern
    // the whole folder; any other error falls through to the general wording with the system's
    // text.
    if (error == EROFS) {
        return "the folder " + folder + " cannot be written: it is on a read-only file system";
    }
    if (error == EACCES || error == EPERM) {
        return "the folder " + folder + " cannot be written: it is read-only";
    }
    return failure("make a folder in", folder, error);
}

// An empty check allows every step, which is what the default argument of the entry points gives.
// A nonzero answer is used by the callers in place of errno, so a refused step takes the same path
// as a failed system call.
int asked(const FolderStepCheck& check, FolderStepKind kind, std::string_view action,
          const std::string& path, const std::string& to = {}) {
    return check ? check(FolderStep{.kind = kind, .action = action, .path = path, .to = to}) : 0;
}

// Looks at the entry itself and does not follow a link, so a symbolic link that leads nowhere
// still counts as existing.
bool entryExists(const fs::path& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

bool isDatabaseName(const std::string& name) {
    return std::find(databaseFileNames.begin(), databaseFileNames.end(), upperCase(name)) !=
           databaseFileNames.end();
}

// Matches the exact spelling only. New files are always written under these spellings, so an entry
// such as indiv2.dat can be told from a new file by its name alone.
bool isExactDatabaseName(const std::string& name) {
    return std::find(databaseFileNames.begin(), databaseFileNames.end(), name) !=
           databaseFileNames.end();
}

// The names of the folder's entries, in the order of their names; none when it cannot be read.
std::vector<std::string> entryNames(const fs::path& folder, std::error_code& error) {
    // The names are gathered before anyone acts on them, so callers can rename and remove entries
    // while they go through the list. When the folder cannot be opened the loop runs zero times
    // and the error is left for the caller to test.
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The entries that bear a database file's name in any case (INDIV2.DAT, indiv2.dat), which
// readers that match names without regard to case could take.
std::vector<std::string> databaseEntries(const fs::path& folder, std::error_code& error) {
    std::vector<std::string> names = entryNames(folder, error);
    std::erase_if(names, [](const std::string& name) { return !isDatabaseName(name); });
    return names;
}

// Flushes the folder's own list of entries. An fsync of a file covers its contents, not the name
// it was given, so files made or renamed in a folder need this as well to outlast a power cut.
void syncFolder(const fs::path& path) {
    const int folder = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

// The umask can be read only by setting it, so it is set to 0 and put back at once. A mask of 022
// gives 0755.
mode_t usualFolderMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0777 & ~mask;
}

// Advisory locks (flock) on folders, held while the value lives: one run at a time replaces a
// database, and no run takes the folder another is still filling for a leftover.
class FolderLocks {
  public:
    FolderLocks() = default;
    // Not copyable: the value owns its descriptors, and a copy would close them a second time.
    FolderLocks(const FolderLocks&) = delete;
    FolderLocks& operator=(const FolderLocks&) = delete;
    ~FolderLocks() {
        // Closing the descriptor gives up the flock. The system does the same when the process
        // dies, so a killed run leaves no stale lock behind.
        for (int folder : folders_) {
            ::close(folder);
        }
    }

    // False when another process holds the folder; a folder that cannot be opened or locked at
    // all is taken as free.
    bool lock(const fs::path& path) {
        const int folder = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0) {
            return true;
        }
        // LOCK_NB makes a held folder fail at once instead of waiting for the other run to end.
        if (::flock(folder, LOCK_EX | LOCK_NB) != 0) {
            // errno is tested before close, which could change it.
            const bool held = errno == EWOULDBLOCK;
            ::close(folder);
            return !held;
        }
        // The descriptor stays open on purpose, as the lock lasts only as long as it does.
        folders_.push_back(folder);
        return true;
    }

  private:
    std::vector<int> folders_;
};

std::string makeFolder(const FolderStepCheck& check, const fs::path& path) {
    // The mode 0700 keeps the folder to its owner while it is being worked in.
    int error = asked(check, FolderStepKind::stage, "make", path.string());
    if (error == 0 && ::mkdir(path.c_str(), 0700) != 0) {
        error = errno;
    }
    return error == 0 ? std::string() : failure("make", path.string(), error);
}

// Writes the bytes into a new file and flushes them to the disk; the file gets the mode when
// one is given, else the usual one (0666 less the umask).
std::string writeNewFile(const FolderStepCheck& check, std::string_view action,
                         const fs::path& path, std::string_view bytes,
                         std::optional<mode_t> mode = std::nullopt) {
    const std::string name = path.string();
    if (const int refused = asked(check, FolderStepKind::stage, action, name); refused != 0) {
        return failure("create", name, refused);
    }
    // O_EXCL makes the open fail when the name already exists, even as a link, so nothing that is
    // there can be overwritten.
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (file < 0) {
        return failure("create", name, errno);
    }
    // The mode given to open is cut by the umask, but fchmod sets it exactly: an old file of mode
    // 0664 would come back as 0644 under a umask of 022 without this call.
    int error = mode && ::fchmod(file, *mode) != 0 ? errno : 0;
    size_t done = 0;
    // One write may take only part of the bytes, so the loop goes on from where it ended: of 10000
    // bytes with 4096 taken, the next call starts at 4096 and offers 5904. A call interrupted by a
    // signal is repeated. Empty contents skip the loop and leave an empty file.
    while (error == 0 && done < bytes.size()) {
        const ssize_t written = ::write(file, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            // A write that takes nothing without reporting an error is treated as a full disk;
            // otherwise the loop would never end.
            error = written < 0 ? errno : ENOSPC;
        } else {
            done += static_cast<size_t>(written);
        }
    }
    // The contents must be on the disk before the mark is written, because a later run relies on
    // the mark alone to take the new files as whole.
    if (error == 0 && ::fsync(file) != 0) {
        error = errno;
    }
    // close stands first in the condition so that the file is closed even after an error, while
    // the first error is the one reported.
    if (::close(file) != 0 && error == 0) {
        error = errno;
    }
    return error == 0 ? std::string() : failure("write", name, error);
}

std::string_view imageBytes(const std::vector<uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The four new files into the folder, in the order of databaseFileNames; each takes the mode
// the function gives for its name.
template <typename ModeOf>
std::string writeImage(const FolderStepCheck& check, const fs::path& folder,
                       const DatabaseImage& image, ModeOf modeOf) {
    // The order must match databaseFileNames, since the index alone pairs contents with a name;
    // swapping two would write one file's bytes under another's name.
    const std::array<const std::vector<uint8_t>*, 4> contents = {
        &image.individuals, &image.marriages, &image.names, &image.notes};
    for (size_t i = 0; i < contents.size(); ++i) {
        const std::string name(databaseFileNames[i]);
        if (std::string problem =
                writeNewFile(check, "write", folder / name, imageBytes(*contents[i]), modeOf(name));
            !problem.empty()) {
            return problem;
        }
    }
    syncFolder(folder);
    return {};
}

// rename replaces an existing file at the destination without a word, so callers must order their
// moves so that no file still needed stands there.
std::string moveEntry(const FolderStepCheck& check, FolderStepKind kind, const fs::path& from,
                      const fs::path& to) {
    int error = asked(check, kind, "move", from.string(), to.string());
    if (error == 0 && ::rename(from.c_str(), to.c_str()) != 0) {
        error = errno;
    }
    return error == 0 ? std::string()
                      : failure("move", from.string() + " to " + to.string(), error);
}

std::string removeEntry(const FolderStepCheck& check, const fs::path& path) {
    // The check is asked once for the whole tree, not for each file in it. An entry that is
    // already gone counts as removed.
    if (const int refused = asked(check, FolderStepKind::cleanup, "remove", path.string());
        refused != 0) {
        return failure("remove", path.string(), refused);
    }
    std::error_code error;
    fs::remove_all(path, error);
    return error ? failure("remove", path.string(), error.message()) : std::string();
}

// Moves every old database file of the folder into the work folder's "old", then every new one
// still in its "new" into the folder. Which file is where tells how far an earlier, stopped
// run came: a file of a database name is new only when its new file has left "new".
std::string moveForward(const FolderStepCheck& check, const fs::path& folder,
                        const fs::path& work) {
    const fs::path fresh = work / newPart;
    const fs::path old = work / oldPart;
    std::error_code error;
    const std::vector<std::string> present = databaseEntries(folder, error);
    if (error) {
        return failure("read", folder.string(), error.message());
    }
    for (const std::string& name : present) {
        // If a run stopped after INDIV2.DAT came in, "new" lacks that name, so the folder's copy
        // is the new file and stays. If it stopped while old files were leaving, "new" still holds
        // all four, so whatever is present is old and goes out. An entry like indiv2.dat goes out
        // in either case, since new files bear the exact names.
        if (isExactDatabaseName(name) && !entryExists(fresh / name)) {
            continue;  // already the new file
        }
        if (std::string problem = moveEntry(check, FolderStepKind::move, folder / name, old / name);
            !problem.empty()) {
            return problem;
        }
    }
    // The moves out are flushed before the first new file comes in.
    syncFolder(old);
    for (std::string_view name : databaseFileNames) {
        const fs::path from = fresh / std::string(name);
        // Not in "new" any more: an earlier run already moved it into the folder.
        if (!entryExists(from)) {
            continue;
        }
        if (std::string problem =
                moveEntry(check, FolderStepKind::move, from, folder / std::string(name));
            !problem.empty()) {
            return problem;
        }
    }
    syncFolder(folder);
    return {};
}

// Undoes moveForward from wherever it stopped: the new files that came in go back into "new"
// (which held all four when the mark was written), then the old files back into the folder.
std::string moveBack(const FolderStepCheck& check, const fs::path& folder, const fs::path& work) {
    const fs::path fresh = work / newPart;
    const fs::path old = work / oldPart;
    for (std::string_view databaseName : databaseFileNames) {
        const std::string name(databaseName);
        // Skips a name whose new file never left "new", as what the folder then holds under it is
        // an old file not yet moved out. If the second move in failed, only the first name passes
        // this test and goes back; the other three are still in "new".
        if (entryExists(fresh / name) || !entryExists(folder / name)) {
            continue;
        }
        if (std::string problem =
                moveEntry(check, FolderStepKind::undo, folder / name, fresh / name);
            !problem.empty()) {
            return problem;
        }
    }
    std::error_code error;
    // Must follow the loop above: an old file moved back first would replace the new file of the
    // same name. The old files return under the names they left with, whatever their case.
    for (const std::string& name : entryNames(old, error)) {
        if (std::string problem = moveEntry(check, FolderStepKind::undo, old / name, folder / name);
            !problem.empty()) {
            return problem;
        }
    }
    // A failed read gave no names, so the loop did nothing and the error can be tested after it.
    if (error) {
        return failure("read", old.string(), error.message());
    }
    syncFolder(folder);
    return {};
}

// The work folder goes once the folder holds one whole database: the mark first, so that what
// is left by a stop in between is known as done.
std::string removeWork(const FolderStepCheck& check, const fs::path& work) {
    std::string problem;
    // Were the mark to outlast part of the removal, the next run would take the half-emptied
    // folder for a replace to finish. When the mark cannot be removed, the rest is therefore left
    // untouched.
    if (entryExists(work / completeMark)) {
        problem = removeEntry(check, work / completeMark);
        syncFolder(work);
    }
    if (problem.empty()) {
        problem = removeEntry(check, work);
    }
    return problem.empty()
               ? problem
               : problem + "; " + work.string() + " is left, and the next run removes it";
}

// The whole name must fit: for ".kinfolio-replace-a1B2c3" the prefix has 18 characters and the
// name 24, the last six being letters or digits. A longer name that merely begins the same way is
// refused.
bool hasUniqueEnding(std::string_view name, std::string_view prefix) {
    return name.size() == prefix.size() + uniqueLetters && name.starts_with(prefix) &&
           std::all_of(
               name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
               [](char letter) { return std::isalnum(static_cast<unsigned char>(letter)); });
}

// A link to a folder does not count, so recovery does not follow one out of the place it is
// clearing.
bool isRealFolder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(fs::symlink_status(path, error));
}

// A folder holding only database files: what a run puts there and nothing of the user's.
bool holdsOnlyDatabaseFiles(const fs::path& path) {
    std::error_code error;
    const std::vector<std::string> names = entryNames(path, error);
    // An empty folder passes too, which is how a run stopped just after making it leaves it. Names
    // count in any case, because "old" keeps the spellings the old files had.
    return isRealFolder(path) && !error && std::all_of(names.begin(), names.end(), isDatabaseName);
}

// A work folder as a run leaves it: "new", "old" and the mark, nothing else.
bool isWorkFolder(const fs::path& path) {
    std::error_code error;
    const std::vector<std::string> names = entryNames(path, error);
    // Any other entry makes the answer false, and the folder is then left alone even though its
    // name fits. An empty folder passes, as a run may stop before "new" is made.
    return isRealFolder(path) && !error &&
           std::all_of(names.begin(), names.end(), [&path](const std::string& name) {
               return name == completeMark ||
                      ((name == newPart || name == oldPart) && holdsOnlyDatabaseFiles(path / name));
           });
}

struct Places {
    fs::path target;
    fs::path parent;
};

Places placesOf(const std::string& target) {
    fs::path path(target);
    // "/data/db/" has an empty last part and becomes "/data/db" with the parent "/data"; "db"
    // alone gets the parent ".". The last part must not be empty, as the name of the staged copy
    // is built from it. The root is its own parent, so without the test for "/" the loop would not
    // end.
    while (!path.empty() && !path.has_filename() && path != "/") {
        path = path.parent_path();  // "db/" is the folder db
    }
    return {path, path.has_parent_path() ? path.parent_path() : fs::path(".")};
}

std::string busy(const fs::path& target) {
    return "another kinfolio-import is writing " + target.string() +
           "; try again when it has ended";
}

// Removes the copies of a database that runs stopped before they made the folder left beside
// it, apart from one another run is still filling.
void removeStagedCopies(const Places& places, const FolderStepCheck& check,
                        FolderWriteResult& result) {
    std::error_code error;
    const std::string prefix = "." + places.target.filename().string() + ".new-";
    for (const std::string& name : entryNames(places.parent, error)) {
        const fs::path staged = places.parent / name;
        // A lock for each candidate, given up at the end of its turn. It is tried last, after the
        // name and contents fit, so folders that are not staged copies are never locked.
        FolderLocks lock;
        if (!hasUniqueEnding(name, prefix) || !holdsOnlyDatabaseFiles(staged) ||
            !lock.lock(staged)) {
            continue;
        }
        const std::string problem = removeEntry(check, staged);
        result.recovered.push_back(
            problem.empty()
                ? "removed " + staged.string() +
                      ", the unfinished copy of a database left by an earlier kinfolio-import "
                      "that was stopped"
                : problem +
                      " (the unfinished copy of a database left by an earlier "
                      "kinfolio-import that was stopped); remove it");
    }
}

// Finishes or undoes the replace a stopped run left in the work folder, or removes the folder.
void recoverWork(const fs::path& target, const fs::path& work, const FolderStepCheck& check,
                 FolderWriteResult& result) {
    const std::string folder = target.string();
    // No mark means that the moves never began or that the replace was already settled, so there
    // is nothing to move and the state stays unchanged.
    if (!entryExists(work / completeMark)) {
        const std::string problem = removeWork(check, work);
        result.recovered.push_back(
            problem.empty() ? "removed " + work.string() +
                                  ", left by an earlier kinfolio-import that was stopped; the "
                                  "database in " +
                                  folder + " was whole and is left as it is"
                            : problem);
        return;
    }
    // With the mark, going forward comes first, since the new files are known to be whole; moving
    // back is tried only when that fails.
    const std::string forward = moveForward(check, target, work);
    if (forward.empty()) {
        const std::string problem = removeWork(check, work);
        // The replace counts as finished even if the work folder could not be removed; that
        // failure is added to the sentence in brackets.
        result.state = FolderState::newDatabase;
        result.recovered.push_back(
            "finished the replace an earlier kinfolio-import was stopped in: " + folder +
            " holds the whole database it wrote" + (problem.empty() ? "" : " (" + problem + ")"));
        return;
    }
    const std::string back = moveBack(check, target, work);
    if (back.empty()) {
        const std::string problem = removeWork(check, work);
        result.recovered.push_back(
            "could not finish the replace an earlier kinfolio-import was "
            "stopped in (" +
            forward + "), so it is undone: " + folder + " holds the database it held before" +
            (problem.empty() ? "" : " (" + problem + ")"));
        return;
    }
    // The work folder and its mark are kept here, as they hold the missing files and let the next
    // run try again.
    result.state = FolderState::incomplete;
    result.problem = "an earlier kinfolio-import was stopped while it replaced the database in " +
                     folder + ", and the replace can be neither finished (" + forward +
                     ") nor undone (" + back + ")";
}

// What an earlier run that was stopped left, with the locks taken.
FolderWriteResult recoverLocked(const Places& places, const FolderStepCheck& check) {
    FolderWriteResult result;
    // Done before the target is looked at, because a run stopped while staging leaves its copy
    // beside a folder that may not exist yet.
    removeStagedCopies(places, check, result);
    std::error_code error;
    if (!fs::is_directory(places.target, error)) {
        return result;
    }
    for (const std::string& name : entryNames(places.target, error)) {
        const fs::path work = places.target / name;
        if (hasUniqueEnding(name, workPrefix) && isWorkFolder(work)) {
            recoverWork(places.target, work, check, result);
            // Stops at the first folder that can be neither finished nor undone, so no other work
            // folder moves files about in a half-filled database.
            if (result.state == FolderState::incomplete) {
                return result;
            }
        }
    }
    return result;
}

// The mode of the old file of the name, so that a database kept private stays private.
std::optional<mode_t> oldFileMode(const fs::path& folder, const std::vector<std::string>& present,
                                  const std::string& name) {
    std::optional<mode_t> mode;
    for (const std::string& entry : present) {
        struct stat status {};
        // The first regular file that matches in any case gives the mode, but the exact spelling
        // overrides it: with both INDIV2.DAT and indiv2.dat present, INDIV2.DAT decides. lstat
        // sees a link as a link, so a linked file gives no mode and the new one gets the usual
        // mode.
        if (upperCase(entry) == name && ::lstat((folder / entry).c_str(), &status) == 0 &&
            S_ISREG(status.st_mode) && (!mode || entry == name)) {
            mode = status.st_mode & 0777;
        }
    }
    return mode;
}

// Expects the lock on the folder to be held and earlier leftovers to be dealt with. Until the mark
// is written a failure leaves the old files where they were; after it, a failed move is undone at
// once.
FolderWriteResult replaceInFolder(const fs::path& folder, const DatabaseImage& image,
                                  const FolderStepCheck& check, FolderLocks& locks) {
    FolderWriteResult result;
    std::error_code error;
    const std::vector<std::string> present = databaseEntries(folder, error);
    if (error) {
        result.problem = failure("read", folder.string(), error.message());
        return result;
    }
    // Checked before anything is made, so a refusal leaves no trace. Links are let through, since
    // a rename moves the link itself and not the file it leads to.
    for (const std::string& name : present) {
        const fs::file_status status = fs::symlink_status(folder / name, error);
        if (!fs::is_regular_file(status) && !fs::is_symlink(status)) {
            result.problem = (folder / name).string() +
                             (fs::is_directory(status) ? " is a folder" : " is not a file") +
                             ", not a database file, and is left as it is";
            return result;
        }
    }
    std::string pattern = (folder / (std::string(workPrefix) + "XXXXXX")).string();
    if (const int refused = asked(check, FolderStepKind::stage, "make", pattern); refused != 0) {
        result.problem = notWritable(folder.string(), refused);
        return result;
    }
    // mkdtemp writes the chosen letters over the X's in the string, so the pattern holds the real
    // path from here on.
    if (::mkdtemp(pattern.data()) == nullptr) {
        result.problem = notWritable(folder.string(), errno);
        return result;
    }
    const fs::path work = pattern;
    locks.lock(work);
    std::string problem = makeFolder(check, work / newPart);
    if (problem.empty()) {
        problem = makeFolder(check, work / oldPart);
    }
    if (problem.empty()) {
        problem = writeImage(check, work / newPart, image, [&](const std::string& name) {
            return oldFileMode(folder, present, name);
        });
    }
    if (problem.empty()) {
        // Only reached when all four files are written and flushed. Written any earlier, the mark
        // could lead a later run to move in a partial database.
        problem = writeNewFile(check, "mark", work / completeMark, markText);
        syncFolder(work);
    }
    if (problem.empty()) {
        problem = moveForward(check, folder, work);
        if (!problem.empty()) {
            // When the undo fails as well, the function returns without removeWork: the work
            // folder still holds files of the database, and its mark tells the next run to take
            // the replace up again.
            if (const std::string back = moveBack(check, folder, work); !back.empty()) {
                result.state = FolderState::incomplete;
                result.problem = problem + "; undoing the replace failed too: " + back;
                return result;
            }
        } else {
            result.state = FolderState::newDatabase;
        }
    }
    // Reached after success, after an undone replace and after a failure before the mark; in each
    // case the folder holds the database it should and the work folder is no longer needed.
    const std::string leftover = removeWork(check, work);
    // Joins with "; " only when both texts exist. After a successful replace a leftover alone
    // gives a problem with the state newDatabase, so callers must judge success by the state and
    // not by an empty problem.
    result.problem =
        problem.empty() || leftover.empty() ? problem + leftover : problem + "; " + leftover;
    return result;
}

// For a target that does not exist. The copy is staged in the parent because a rename works only
// within one file system.
FolderWriteResult makeNewFolder(const Places& places, const DatabaseImage& image,
                                const FolderStepCheck& check, FolderLocks& locks) {
    FolderWriteResult result;
    std::string pattern =
        (places.parent / ("." + places.target.filename().string() + ".new-XXXXXX")).string();
    if (const int refused = asked(check, FolderStepKind::stage, "make", pattern); refused != 0) {
        result.problem = notWritable(places.parent.string(), refused);
        return result;
    }
    if (::mkdtemp(pattern.data()) == nullptr) {
        result.problem = notWritable(places.parent.string(), errno);
        return result;
    }
    const fs::path staged = pattern;
    // The lock belongs to the opened folder and not to its name, so it holds on through the rename
    // to the target.
    locks.lock(staged);
    std::string problem = writeImage(check, staged, image,
                                     [](const std::string&) { return std::optional<mode_t>(); });
    if (problem.empty()) {
        // mkdtemp makes the folder with mode 0700. The usual mode is set before the rename, so the
        // target appears with its final mode.
        int error = asked(check, FolderStepKind::stage, "set the mode of", pattern);
        if (error == 0 && ::chmod(staged.c_str(), usualFolderMode()) != 0) {
            error = errno;
        }
        if (error != 0) {
            problem = failure("set the mode of", pattern, error);
        }
    }
    if (problem.empty()) {
        int error = asked(check, FolderStepKind::move, "move", pattern, places.target.string());
        // The one step that makes the database visible. If a folder with entries has come up under
        // the target's name meanwhile, the rename fails and nothing in it is replaced.
        if (error == 0 && ::rename(staged.c_str(), places.target.c_str()) != 0) {
            error = errno;
        }
        if (error != 0) {
            problem = failure("create", places.target.string(), error);
        }
    }
    if (problem.empty()) {
        syncFolder(places.parent);
        result.state = FolderState::newDatabase;
        return result;
    }
    // The target was not made, so the staged copy goes; if it cannot be removed, that is added to
    // the first problem.
    const std::string leftover = removeEntry(check, staged);
    result.problem = leftover.empty() ? problem : problem + "; " + leftover;
    return result;
}

}  // namespace

FolderWriteResult recoverDatabaseFolder(const std::string& target, const FolderStepCheck& check) {
    const Places places = placesOf(target);
    FolderLocks locks;
    // The lock comes before any look at what is left, since the work folder of a run still going
    // looks just like that of a stopped one. A target that does not exist has nothing to lock.
    if (fs::is_directory(places.target) && !locks.lock(places.target)) {
        return {.state = FolderState::unchanged, .problem = busy(places.target), .recovered = {}};
    }
    return recoverLocked(places, check);
}

FolderWriteResult writeDatabaseFolder(const std::string& target, const DatabaseImage& image,
                                      const FolderStepCheck& check) {
    const Places places = placesOf(target);
    std::error_code error;
    // The parent must exist before recovery lists it and before the copy is staged in it.
    if (!entryExists(places.target)) {
        fs::create_directories(places.parent, error);
        if (error) {
            return {.state = FolderState::unchanged,
                    .problem = "cannot create " + places.parent.string() + ": " + error.message(),
                    .recovered = {}};
        }
    }
    // Lives to the end of the function, so recovery and the write that follows happen under one
    // lock with no gap for another run.
    FolderLocks locks;
    if (fs::is_directory(places.target) && !locks.lock(places.target)) {
        return {.state = FolderState::unchanged, .problem = busy(places.target), .recovered = {}};
    }
    FolderWriteResult recovered = recoverLocked(places, check);
    // Nothing new is written over part of a database; the caller gets the problem and the
    // sentences of the recovery.
    if (recovered.state == FolderState::incomplete) {
        return recovered;
    }
    FolderWriteResult result;
    if (fs::is_directory(places.target, error)) {
        result = replaceInFolder(places.target, image, check, locks);
    } else if (entryExists(places.target)) {
        // A file or a link that leads nowhere ends here and is left as it is.
        result.problem = "cannot write into " + places.target.string() + ": it is not a folder";
    } else {
        result = makeNewFolder(places, image, check, locks);
    }
    // The state and problem are those of this write alone. A replace that recovery finished shows
    // only in these sentences, even when the write after it fails.
    result.recovered = std::move(recovered.recovered);
    return result;
}

}  // namespace kinfolio
