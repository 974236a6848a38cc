/*
 * Puts the site's pages on disk and clears out those an earlier run left behind. Each path given
 * to writeFile is noted in written_ after its commit, and removeOlderPages deletes page files that
 * are not noted there. It therefore has to run after the last write, and callers must spell paths
 * like "people/12.html", with a forward slash, since the lookup compares exact text.
 */
#include "report/site_folder.h"

#include <filesystem>
#include <system_error>

#include "base/utf8_path.h"
#include "platform/output_file.h"

namespace kinfolio {

namespace {

namespace fs = std::filesystem;

// "12.html" or "none.html": a name the site writes in its folders of pages.
bool isPageName(const std::string& name) {
    constexpr std::string_view suffix = ".html";
    // The size test rules out a bare ".html", whose empty stem holds no non-digit and would pass
    // the test below.
    if (name.size() <= suffix.size() || !name.ends_with(suffix)) {
        return false;
    }
    const std::string stem = name.substr(0, name.size() - suffix.size());
    return stem == "none" || stem.find_first_not_of("0123456789") == std::string::npos;
}

void makeFolderAt(const std::string& path) {
    std::error_code error;
    const fs::path folder = utf8Path(path);
    // create_directory also returns false for a folder that is already there, so is_directory
    // settles that case; error still holds the first call's result for the throw.
    if (fs::create_directory(folder, error) || fs::is_directory(folder)) {
        return;
    }
    throw StagedFileError(error == std::errc::no_such_file_or_directory ? ErrorCode::pathNotFound
                                                                        : ErrorCode::pathFileAccess,
                          path, StagedFailure::other, error.value());
}

}  // namespace

SiteFolder::SiteFolder(std::string folder, std::vector<std::string> protectedNames)
    : folder_(std::move(folder)), protectedNames_(std::move(protectedNames)) {
    makeFolderAt(folder_);
}

void SiteFolder::makeFolder(const std::string& path) {
    makeFolderAt(folder_ + "/" + path);
}

void SiteFolder::writeFile(const std::string& path, std::string_view bytes) {
    StagedFile file(folder_ + "/" + path, protectedNames_);
    file.write(bytes);
    file.commit();
    // Reached once commit has returned; a write that throws leaves the path out.
    written_.insert(path);
}

void SiteFolder::removeOlderPages() const {
    for (const char* pages : {"people", "surnames"}) {
        std::error_code error;
        // With error passed in, a folder that cannot be opened gives an empty walk instead of an
        // exception.
        for (const fs::directory_entry& entry :
             fs::directory_iterator(utf8Path(folder_ + "/" + pages), error)) {
            const std::string name = entry.path().filename().string();
            if (isPageName(name) && written_.count(std::string(pages) + "/" + name) == 0 &&
                entry.is_regular_file(error)) {
                fs::remove(entry.path(), error);
            }
        }
    }
}

}  // namespace kinfolio
