// Putting a database into its folder: a failure at each step of the write, and a kill before
// each step followed by the next run of kinfolio-import, leave the folder with the whole old
// database or the whole new one, the user's own files as they were and nothing else behind.

#include "import/database_folder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "db/database_files.h"
#include "import/gedcom_import.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/test_database.h"
#include "tests/support/test_helpers.h"
#include "tests/support/worksheet_fixtures.h"

namespace kinfolio {
namespace {

namespace fs = std::filesystem;

const std::string newFamilyFile =
    "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Ada /Lind/\n1 SEX F\n1 NOTE Born at sea.\n"
    "0 @I2@ INDI\n1 NAME Bo /Lind/\n1 SEX M\n1 FAMS @F1@\n0 @F1@ FAM\n1 HUSB @I2@\n0 TRLR\n";

DatabaseImage newFamily() {
    return buildDatabaseImage(importGedcom(newFamilyFile).database);
}

std::vector<uint8_t> imageFile(const DatabaseImage& image, size_t index) {
    const std::array<const std::vector<uint8_t>*, 4> files = {&image.individuals, &image.marriages,
                                                              &image.names, &image.notes};
    return *files[index];
}

std::string stepText(const FolderStep& step) {
    return std::string(step.action) + " " + step.path + (step.to.empty() ? "" : " to " + step.to);
}

// The folder db in a work folder, with the user's own file beside the old database.
class DatabaseFolderWrite : public ::testing::Test {
  protected:
    void SetUp() override {
        for (size_t i = 0; i < databaseFileNames.size(); ++i) {
            ASSERT_NE(imageFile(oldImage_, i), imageFile(newImage_, i)) << databaseFileNames[i];
        }
    }

    std::string folder() const { return work_.file("db"); }
    std::string file(std::string_view name) const { return folder() + "/" + std::string(name); }

    void makeOldDatabase() {
        fs::remove_all(folder());
        fs::create_directory(folder());
        writeDatabaseFiles(folder(), oldImage_);
        writeFileBytes(file("mine.txt"), "the user's own file");
    }

    // "old" or "new" when the four files are those of one database, else what each file is.
    std::string held() const {
        std::string each;
        size_t oldFiles = 0;
        size_t newFiles = 0;
        for (size_t i = 0; i < databaseFileNames.size(); ++i) {
            const std::string name(databaseFileNames[i]);
            const std::vector<uint8_t> bytes = fileBytes(file(name));
            const bool isOld = fs::is_regular_file(file(name)) && bytes == imageFile(oldImage_, i);
            const bool isNew = fs::is_regular_file(file(name)) && bytes == imageFile(newImage_, i);
            oldFiles += isOld ? 1 : 0;
            newFiles += isNew ? 1 : 0;
            each += name + (isOld ? " old " : isNew ? " new " : " missing ");
        }
        return oldFiles == 4 ? "old" : newFiles == 4 ? "new" : each;
    }

    // True when some database file is the old one and another the new one.
    bool mixed() const {
        const std::string each = held();
        return each.find(" old ") != std::string::npos && each.find(" new ") != std::string::npos;
    }

    // Whatever is in the work folder and the database folder but the database, the user's file
    // and the family file.
    std::vector<std::string> leftovers() const {
        std::vector<std::string> found;
        for (const std::string& in : {work_.path, folder()}) {
            std::error_code error;
            for (const fs::directory_entry& entry : fs::directory_iterator(in, error)) {
                const std::string name = entry.path().filename().string();
                const bool expected = name == "db" || name == "mine.txt" || name == "in.ged" ||
                                      std::find(databaseFileNames.begin(), databaseFileNames.end(),
                                                name) != databaseFileNames.end();
                if (!expected) {
                    found.push_back(name);
                }
            }
        }
        return found;
    }

    void expectUserFileKept() const {
        EXPECT_EQ(readFileBytes(file("mine.txt")), "the user's own file");
    }

    // The steps of a write that goes well, from a fresh start made by prepare.
    template <typename Prepare>
    std::vector<FolderStep> stepsOfWrite(Prepare prepare) {
        prepare();
        std::vector<FolderStep> steps;
        const FolderWriteResult result =
            writeDatabaseFolder(folder(), newImage_, [&steps](const FolderStep& step) {
                steps.push_back(step);
                return 0;
            });
        EXPECT_EQ(result.state, FolderState::newDatabase);
        EXPECT_EQ(result.problem, "");
        return steps;
    }

    // Writes the new database with its step of the given number failing with EIO.
    FolderWriteResult writeFailingAt(size_t failing) {
        size_t step = 0;
        return writeDatabaseFolder(folder(), newImage_, [&step, failing](const FolderStep&) {
            return step++ == failing ? EIO : 0;
        });
    }

    // The run of kinfolio-import after a stopped one, its output with the work folder as DIR
    // and the letters that make the names of work folders unique as XXXXXX.
    ShellRun runImporter(const std::string& options = "") const {
        writeFileBytes(work_.file("in.ged"), newFamilyFile);
        ShellRun run = runShellCommand(std::string(KINFOLIO_BINARY_DIR) + "/kinfolio-import " +
                                       options + " " + work_.file("in.ged") + " " + folder());
        for (size_t at = 0; (at = run.output.find(work_.path, at)) != std::string::npos;) {
            run.output.replace(at, work_.path.size(), "DIR");
        }
        run.output = std::regex_replace(
            run.output, std::regex(R"((\.kinfolio-replace-|\.db\.new-)[A-Za-z0-9]{6})"),
            "$1XXXXXX");
        return run;
    }

    // Writes the new database (or, with recovering, only takes up what an earlier run left) in
    // a child process that SIGKILL ends before its step of the given number; true when it was
    // killed (there were that many steps).
    bool killedBeforeStep(size_t stop, bool recovering = false) {
        const pid_t child = ::fork();
        if (child == 0) {
            size_t step = 0;
            const FolderStepCheck check = [&step, stop](const FolderStep&) {
                if (step++ == stop) {
                    ::raise(SIGKILL);
                }
                return 0;
            };
            if (recovering) {
                recoverDatabaseFolder(folder(), check);
            } else {
                writeDatabaseFolder(folder(), newImage_, check);
            }
            ::_exit(0);
        }
        int status = 0;
        EXPECT_EQ(::waitpid(child, &status, 0), child);
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

    TemporaryDirectory work_;
    DatabaseImage oldImage_ = buildDatabaseImage(worksheet_fixtures::smithFamily(1));
    DatabaseImage newImage_ = newFamily();
};

TEST_F(DatabaseFolderWrite, AFailureAtAnyStepOfAReplaceLeavesOneWholeDatabaseAndTellsWhich) {
    const std::vector<FolderStep> steps = stepsOfWrite([this] { makeOldDatabase(); });
    EXPECT_EQ(held(), "new");
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
    expectUserFileKept();
    ASSERT_EQ(steps.size(), 18U);  // 3 folders, 4 files, the mark, 8 moves, 2 removals
    for (size_t failing = 0; failing < steps.size(); ++failing) {
        SCOPED_TRACE("failing at " + stepText(steps[failing]));
        makeOldDatabase();
        const FolderWriteResult result = writeFailingAt(failing);
        expectUserFileKept();
        EXPECT_NE(result.problem.find(std::strerror(EIO)), std::string::npos) << result.problem;
        if (steps[failing].kind == FolderStepKind::cleanup) {
            EXPECT_EQ(result.state, FolderState::newDatabase);
            EXPECT_EQ(held(), "new");
            EXPECT_NE(result.problem.find("is left, and the next run removes it"),
                      std::string::npos);
            const FolderWriteResult next = recoverDatabaseFolder(folder());
            EXPECT_EQ(next.problem, "");
            EXPECT_EQ(next.recovered.size(), 1U);
        } else {
            EXPECT_EQ(result.state, FolderState::unchanged) << result.problem;
            EXPECT_EQ(held(), "old");
        }
        EXPECT_EQ(held(), steps[failing].kind == FolderStepKind::cleanup ? "new" : "old");
        EXPECT_EQ(leftovers(), std::vector<std::string>{});
    }
}

TEST_F(DatabaseFolderWrite, AFailureAtAnyStepOfANewFolderLeavesNoFolderAndNothingBeside) {
    const auto noFolder = [this] { fs::remove_all(folder()); };
    const std::vector<FolderStep> steps = stepsOfWrite(noFolder);
    EXPECT_EQ(held(), "new");
    ASSERT_EQ(steps.size(), 7U);  // the folder, 4 files, its mode, the move
    for (size_t failing = 0; failing < steps.size(); ++failing) {
        SCOPED_TRACE("failing at " + stepText(steps[failing]));
        noFolder();
        const FolderWriteResult result = writeFailingAt(failing);
        EXPECT_EQ(result.state, FolderState::unchanged);
        EXPECT_NE(result.problem.find(std::strerror(EIO)), std::string::npos) << result.problem;
        EXPECT_FALSE(fs::exists(folder()));
        EXPECT_EQ(leftovers(), std::vector<std::string>{});
    }
}

// What the next run says, and what the folder holds after it, once a run was killed before
// each step of a replace: before the mark the old database, after it the new one.
TEST_F(DatabaseFolderWrite, AKillBeforeAnyStepOfAReplaceIsFinishedOrRemovedByTheNextRun) {
    const std::vector<FolderStep> steps = stepsOfWrite([this] { makeOldDatabase(); });
    const auto markAt = std::find_if(steps.begin(), steps.end(),
                                     [](const FolderStep& step) { return step.action == "mark"; });
    ASSERT_NE(markAt, steps.end());
    const size_t mark = static_cast<size_t>(markAt - steps.begin());
    const std::string refusal =
        "kinfolio-import: no database written: DIR/db already holds a database (INDIV2.DAT); "
        "give --replace to write over it\n";
    const std::string removed =
        "kinfolio-import: removed DIR/db/.kinfolio-replace-XXXXXX, left by an earlier "
        "kinfolio-import that was stopped; the database in DIR/db was whole and is left as it "
        "is\n";
    const std::string finished =
        "kinfolio-import: finished the replace an earlier kinfolio-import was stopped in: "
        "DIR/db holds the whole database it wrote\n";
    for (size_t stop = 0; stop <= steps.size(); ++stop) {
        SCOPED_TRACE(stop < steps.size() ? "killed before " + stepText(steps[stop])
                                         : "never killed");
        makeOldDatabase();
        EXPECT_EQ(killedBeforeStep(stop), stop < steps.size());
        EXPECT_FALSE(mixed()) << held();
        const ShellRun next = runImporter();
        EXPECT_EQ(next.status, 2);
        std::string said;
        if (stop > 0 && stop <= mark) {
            said = removed;  // the mark was not written: nothing was moved
        } else if (stop > mark && stop + 1 < steps.size()) {
            said = finished;  // the mark is there
        } else if (stop + 1 == steps.size()) {
            said = removed;  // the mark was removed: the replace was done
        }
        EXPECT_EQ(next.output, said + refusal);
        EXPECT_EQ(held(), stop == 0 || stop <= mark ? "old" : "new");
        EXPECT_EQ(leftovers(), std::vector<std::string>{});
        expectUserFileKept();
    }
}

// A run that finishes the replace a killed run left is killed too, before each of its steps:
// the run after it still finishes the replace.
TEST_F(DatabaseFolderWrite, AKillWhileFinishingAReplaceIsFinishedByTheRunAfter) {
    const std::vector<FolderStep> steps = stepsOfWrite([this] { makeOldDatabase(); });
    const auto thirdOut = std::find_if(steps.begin(), steps.end(), [this](const FolderStep& step) {
        return step.action == "move" && step.path == file(databaseFileNames[2]);
    });
    ASSERT_NE(thirdOut, steps.end());
    const size_t firstStop = static_cast<size_t>(thirdOut - steps.begin());
    for (size_t stop = 0;; ++stop) {
        SCOPED_TRACE("the finishing run killed before its step " + std::to_string(stop));
        makeOldDatabase();
        ASSERT_TRUE(killedBeforeStep(firstStop));  // two old files out
        if (!killedBeforeStep(stop, true)) {
            EXPECT_EQ(held(), "new");
            EXPECT_EQ(leftovers(), std::vector<std::string>{});
            break;
        }
        EXPECT_FALSE(mixed()) << held();
        // Killed before the work folder's last removal, with the mark gone, it is only removed.
        bool marked = false;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder())) {
            marked = marked || fs::exists(entry.path() / "COMPLETE");
        }
        const ShellRun next = runImporter();
        EXPECT_EQ(next.status, 2);
        EXPECT_NE(next.output.find(marked ? "kinfolio-import: finished the replace"
                                          : "kinfolio-import: removed DIR/db/.kinfolio-replace-"),
                  std::string::npos)
            << next.output;
        EXPECT_EQ(held(), "new");
        EXPECT_EQ(leftovers(), std::vector<std::string>{});
        expectUserFileKept();
    }
}

TEST_F(DatabaseFolderWrite, AKillBeforeAnyStepOfANewFolderLeavesACopyTheNextRunRemoves) {
    const auto noFolder = [this] { fs::remove_all(folder()); };
    const std::vector<FolderStep> steps = stepsOfWrite(noFolder);
    for (size_t stop = 0; stop < steps.size(); ++stop) {
        SCOPED_TRACE("killed before " + stepText(steps[stop]));
        noFolder();
        EXPECT_TRUE(killedBeforeStep(stop));
        EXPECT_FALSE(fs::exists(folder()));
        const ShellRun next = runImporter();
        EXPECT_EQ(next.status, 0);
        EXPECT_EQ(next.output,
                  std::string(stop == 0 ? ""
                                        : "kinfolio-import: removed DIR/.db.new-XXXXXX, the "
                                          "unfinished copy of a database left by an earlier "
                                          "kinfolio-import that was stopped\n") +
                      "Wrote 2 individuals and 1 marriage to DIR/db, with 0 warnings\n");
        EXPECT_EQ(held(), "new");
        EXPECT_EQ(leftovers(), std::vector<std::string>{});
    }
}

// A failed move whose undoing fails too leaves part of the new database; the next run finishes
// the replace, or undoes it when it cannot be finished, or says why it can do neither.
TEST_F(DatabaseFolderWrite, AReplaceThatCanBeNeitherFinishedNorUndoneIsTakenUpByTheNextRun) {
    struct Case {
        const char* name;
        int recoveryFailure;  // the errno of every move of the next run, 0 for none
        FolderState after;
        const char* held;
    };
    const Case cases[] = {
        {"finished", 0, FolderState::newDatabase, "new"},
        {"undone", EIO, FolderState::unchanged, "old"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        makeOldDatabase();
        // The second new file fails to move in, and so does the first one's way back.
        const FolderWriteResult result =
            writeDatabaseFolder(folder(), newImage_, [this](const FolderStep& step) {
                const bool secondIn =
                    step.kind == FolderStepKind::move && step.to == file(databaseFileNames[1]);
                return secondIn || step.kind == FolderStepKind::undo ? EIO : 0;
            });
        EXPECT_EQ(result.state, FolderState::incomplete);
        EXPECT_NE(result.problem.find("undoing the replace failed too"), std::string::npos)
            << result.problem;
        EXPECT_EQ(held(), "INDIV2.DAT new MARR2.DAT missing NAME2.DAT missing NOTES2.DAT missing ");

        // Neither way works: the folder stays as it is and the next run is told why.
        const FolderWriteResult stuck = recoverDatabaseFolder(folder(), [](const FolderStep& step) {
            return step.kind == FolderStepKind::move || step.kind == FolderStepKind::undo ? EIO : 0;
        });
        EXPECT_EQ(stuck.state, FolderState::incomplete);
        EXPECT_NE(stuck.problem.find("can be neither finished"), std::string::npos)
            << stuck.problem;

        const FolderWriteResult next =
            recoverDatabaseFolder(folder(), [&test](const FolderStep& step) {
                return step.kind == FolderStepKind::move ? test.recoveryFailure : 0;
            });
        EXPECT_EQ(next.state, test.after);
        EXPECT_EQ(next.problem, "");
        ASSERT_EQ(next.recovered.size(), 1U);
        EXPECT_NE(next.recovered[0].find(test.recoveryFailure == 0 ? "finished" : "undone"),
                  std::string::npos)
            << next.recovered[0];
        EXPECT_EQ(held(), test.held);
        EXPECT_EQ(leftovers(), std::vector<std::string>{});
        expectUserFileKept();
    }
}

TEST_F(DatabaseFolderWrite, OldFilesInAnyCaseGoAndTheUsersOwnEntriesStay) {
    fs::create_directory(folder());
    const std::vector<std::string> oldNames = {"indiv2.dat", "Marr2.Dat", "NAME2.DAT", "name2.dat",
                                               "notes2.DAT"};
    for (const std::string& name : oldNames) {
        writeFileBytes(file(name), "old " + name);
    }
    writeFileBytes(file("mine.txt"), "the user's own file");
    fs::create_directory(file("photos"));
    writeFileBytes(file("photos/INDIV2.DAT"), "not in the database folder");
    // A folder of the work folder's form that holds something of the user's is not taken.
    fs::create_directory(file(".kinfolio-replace-abc123"));
    writeFileBytes(file(".kinfolio-replace-abc123/letter.txt"), "the user's");
    fs::create_symlink("mine.txt", file("INDIV2.DAT"));

    const FolderWriteResult result = writeDatabaseFolder(folder(), newImage_);
    EXPECT_EQ(result.state, FolderState::newDatabase);
    EXPECT_EQ(result.problem, "");
    EXPECT_EQ(result.recovered, std::vector<std::string>{});
    EXPECT_EQ(held(), "new");
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder())) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names,
              (std::vector<std::string>{".kinfolio-replace-abc123", "INDIV2.DAT", "MARR2.DAT",
                                        "NAME2.DAT", "NOTES2.DAT", "mine.txt", "photos"}));
    expectUserFileKept();  // the link INDIV2.DAT was replaced, not written through
    EXPECT_EQ(readFileBytes(file("photos/INDIV2.DAT")), "not in the database folder");
    EXPECT_EQ(readFileBytes(file(".kinfolio-replace-abc123/letter.txt")), "the user's");
}

TEST_F(DatabaseFolderWrite, ANewFolderTakesTheUmaskAndANewFileTheModeOfTheOldOne) {
    const mode_t before = ::umask(027);
    const FolderWriteResult made = writeDatabaseFolder(folder(), newImage_);
    ::umask(before);
    EXPECT_EQ(made.state, FolderState::newDatabase);
    const auto mode = [](const std::string& path) {
        struct stat status {};
        ::stat(path.c_str(), &status);
        return status.st_mode & 0777;
    };
    EXPECT_EQ(mode(folder()), 0750U);
    EXPECT_EQ(mode(file(individualFileName)), 0640U);

    ::chmod(file(individualFileName).c_str(), 0600);
    ::chmod(file(notesFileName).c_str(), 0604);
    EXPECT_EQ(writeDatabaseFolder(folder(), oldImage_).state, FolderState::newDatabase);
    EXPECT_EQ(mode(file(individualFileName)), 0600U);
    EXPECT_EQ(mode(file(notesFileName)), 0604U);
    EXPECT_EQ(mode(file(marriageFileName)), 0640U);
}

TEST_F(DatabaseFolderWrite, ASecondRunIsRefusedWhileOneWritesTheFolder) {
    makeOldDatabase();
    const int held = ::open(folder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    const FolderWriteResult result = writeDatabaseFolder(folder(), newImage_);
    ::close(held);
    EXPECT_EQ(result.state, FolderState::unchanged);
    EXPECT_EQ(result.problem,
              "another kinfolio-import is writing " + folder() + "; try again when it has ended");
    EXPECT_EQ(this->held(), "old");
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
}

}  // namespace
}  // namespace kinfolio
