#pragma once
// Putting a new database into its folder all or nothing: whatever fails, and whenever the
// importer is killed, the folder holds the whole old database or the whole new one, never files
// of both. Only the four database files of the folder are ever replaced; its other entries are
// left as they are.
//
// A folder that does not exist yet is made in one step: the four files are written into a
// hidden folder beside it (".NAME.new-XXXXXX"), flushed to the disk, given the usual mode of a
// new folder (0777 less the umask) and renamed to the folder's name.
//
// Into an existing folder the work is done in a hidden folder inside it
// (".kinfolio-replace-XXXXXX", on the same file system, so that every move is a rename):
//   1. the new files are written into its folder "new" and flushed to the disk; each takes the
//      mode of the old file of its name;
//   2. the mark "COMPLETE" is written beside them and flushed: the new database is whole;
//   3. every old database file, in any case of its name, is moved into its folder "old";
//   4. the new files are moved into the folder;
//   5. the mark is removed, then the work folder with the old files.
// A failure before the mark removes the work folder: the folder was never changed. A failure in
// steps 3 and 4 undoes the moves made (the new files back into "new", then the old ones back),
// so the folder holds the old database again. As all old files leave before the first new one
// comes, the folder holds at any moment part of one database only, never files of two.
//
// A run that is killed leaves its work folder behind, and the next run on the folder
// (recoverDatabaseFolder) finds it. Without the mark it is removed: the folder was never
// changed, or the replace was done. With the mark the replace goes forward: whatever of the new
// database is still in "new" is moved in, as in steps 3 to 5, since the new database is whole;
// when that fails, the replace is undone instead. Where each file is tells how far the moves
// went, so no record of them is kept. A hidden ".NAME.new-XXXXXX" beside the folder, left by a
// run killed before it made the folder, is removed.
//
// One run at a time: a run holds a lock on the folder and on the folder above it while it works
// (flock, advisory), and a second run is refused.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "import/database_writer.h"

namespace kinfolio {

enum class FolderStepKind {
    stage,    // making the new database beside the old one, and the mark
    move,     // moving an old file out or a new one in
    undo,     // moving a file back after a move failed
    cleanup,  // removing the mark and the work folder once the folder holds one whole database
};

// One change to the file system on the way to the database in place.
struct FolderStep {
    FolderStepKind kind = FolderStepKind::stage;
    std::string_view action;  // "make", "write", "mark", "set the mode of", "move", "remove"
    std::string path;         // what is made, written, moved or removed
    std::string to;           // where a move goes
};

// Asked before each step: 0 to take it, or an errno value with which the step fails as though
// the system had refused it (a stop asked for by a signal; a test's failure).
using FolderStepCheck = std::function<int(const FolderStep&)>;

enum class FolderState {
    unchanged,    // as it was: the old database, if it held one, or none
    newDatabase,  // the whole new database
    incomplete,   // part of one database, until the next run finishes or undoes the replace
};

struct FolderWriteResult {
    FolderState state = FolderState::unchanged;
    // Empty when all went well; otherwise what failed, in words ("the folder /data/db cannot be
    // written: it is read-only"). With the new database in place, what was left over.
    std::string problem;
    // What was done with what an earlier run that was stopped left behind: a sentence each.
    std::vector<std::string> recovered;
};

// Finds what an earlier run that was stopped left in or beside the folder and finishes or
// removes it. The state is that of the folder afterwards: unchanged when there was nothing to
// do or when what was left was removed or undone, newDatabase when a replace was finished,
// incomplete when it could be neither finished nor undone (the problem says why).
FolderWriteResult recoverDatabaseFolder(const std::string& target,
                                        const FolderStepCheck& check = {});

// Recovers the folder as above, then puts the new database in place.
FolderWriteResult writeDatabaseFolder(const std::string& target, const DatabaseImage& image,
                                      const FolderStepCheck& check = {});

}  // namespace kinfolio
