#pragma once
// The whole family website of a database: a page for every individual who is not deleted
// (people/RIN.html), the surname index with the search (index.html, surnames/N.html,
// search-index.js, search.js) and the style sheet (site.css). Every link is relative, so the site
// opens from the disk as well as from a web server.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "db/database.h"
#include "db/database_counts.h"

namespace kinfolio {

// Where the site's files go, each given whole under its path inside the site's folder
// ("people/12.html"). The folders are made before their first file.
class SiteFiles {
  public:
    virtual ~SiteFiles() = default;
    virtual void makeFolder(const std::string& path) = 0;
    virtual void writeFile(const std::string& path, std::string_view bytes) = 0;
};

struct SiteReport {
    size_t pages = 0;                   // person pages written
    std::vector<std::string> problems;  // one line each: "RIN 12: ..."
};

// Writes the site of a database held in memory. progress is told the number of person pages
// done so far, out of the number of pages it is given first. Raises what the files raise.
SiteReport writeSite(const Database& database, const DatabaseCounts& counts, SiteFiles& files,
                     const std::function<void(size_t done, size_t total)>& progress = {});

}  // namespace kinfolio
