/*
 * Builds the four files of a database image in a hidden temporary folder and moves them to the
 * target by renames. The helpers and writeDatabaseFolder report trouble as text, with an empty
 * string for success, so the first problem keeps the later steps from running. File contents are
 * flushed before the first rename, so that data reaches the disk ahead of its final name. Once the
 * temporary folder exists, control runs on to the removal at the end, whether the move worked or
 * not.
 */
#include "import/database_folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "base/text.h"
#include "db/database_files.h"

namespace kinfolio {

namespace {

namespace fs = std::filesystem;

std::string failure(const std::string& what, const std::string& path, int error) {
    return "cannot " + what + " " + path + ": " + std::strerror(error);
}

// Writes the bytes into a new file and flushes them to the disk.
std::string writeNewFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (file < 0) {
        return failure("create", path, errno);
    }
    size_t done = 0;
    // A write may take fewer bytes than asked for, so the loop goes on from done; an interrupted
    // call is simply repeated.
    while (done < bytes.size()) {
        const ssize_t written = ::write(file, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            // A return of zero sets no errno, so a full disk is reported instead.
            const int error = written < 0 ? errno : ENOSPC;
            ::close(file);
            return failure("write", path, error);
        }
        done += static_cast<size_t>(written);
    }
    if (::fsync(file) != 0) {
        // Saved first, because close may change errno.
        const int error = errno;
        ::close(file);
        return failure("write", path, error);
    }
    if (::close(file) != 0) {
        return failure("write", path, errno);
    }
    return {};
}

// Flushes the names in the folder, which flushing the files themselves does not cover. A folder
// that cannot be opened or flushed is passed over in silence.
void syncFolder(const std::string& path) {
    const int folder = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

// Entries of the folder that bear a database file's name in another case (indiv2.dat beside
// INDIV2.DAT), which readers that match names without regard to case could take instead.
std::vector<fs::path> otherCaseNames(const std::string& folder) {
    // The paths are collected here and removed by the caller, so the folder does not change while
    // it is being read.
    std::vector<fs::path> found;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        for (std::string_view databaseName : databaseFileNames) {
            if (name != databaseName && upperCase(name) == databaseName) {
                found.push_back(entry.path());
            }
        }
    }
    return found;
}

}  // namespace

std::string writeDatabaseFolder(const std::string& target, const DatabaseImage& image) {
    fs::path targetPath(target);
    // The root has no file name and is its own parent, so without the test for "/" this loop would
    // not end.
    while (!targetPath.empty() && !targetPath.has_filename() && targetPath != "/") {
        targetPath = targetPath.parent_path();  // "db/" is the folder db
    }
    const fs::path parent = targetPath.has_parent_path() ? targetPath.parent_path() : fs::path(".");
    std::error_code error;
    fs::create_directories(parent, error);
    if (error) {
        return "cannot create " + parent.string() + ": " + error.message();
    }
    // The folder lies beside the target because rename works only within one file system. For
    // /data/db the pattern is /data/.db.new-XXXXXX, and mkdtemp replaces the X letters in place.
    std::string pattern =
        (parent / ("." + targetPath.filename().string() + ".new-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        return failure("create a folder in", parent.string(), errno);
    }
    const std::string temporary = pattern;
    // Paired by index with databaseFileNames, so both must keep the same order.
    const std::array<const std::vector<uint8_t>*, 4> contents = {
        &image.individuals, &image.marriages, &image.names, &image.notes};
    std::string problem;
    for (size_t i = 0; i < contents.size() && problem.empty(); ++i) {
        problem = writeNewFile(temporary + "/" + std::string(databaseFileNames[i]), *contents[i]);
    }
    if (problem.empty()) {
        syncFolder(temporary);
        const bool exists = fs::is_directory(targetPath, error);
        // is_directory follows links, while symlink_status looks at the link itself, so a link
        // that leads nowhere is also refused here.
        if (!exists && fs::exists(fs::symlink_status(targetPath, error))) {
            problem = "cannot write into " + targetPath.string() + ": it is not a folder";
        } else if (!exists) {
            if (::rename(temporary.c_str(), targetPath.c_str()) != 0) {
                problem = failure("create", targetPath.string(), errno);
            }
        } else {
            for (std::string_view name : databaseFileNames) {
                const std::string from = temporary + "/" + std::string(name);
                const std::string to = (targetPath / std::string(name)).string();
                if (problem.empty() && ::rename(from.c_str(), to.c_str()) != 0) {
                    problem = failure("replace", to, errno);
                }
            }
            if (problem.empty()) {
                for (const fs::path& stale : otherCaseNames(targetPath.string())) {
                    fs::remove(stale, error);
                }
            }
        }
    }
    fs::remove_all(temporary, error);  // already gone when it became the target
    if (problem.empty()) {
        syncFolder(parent.string());
    }
    return problem;
}

}  // namespace kinfolio
