#pragma once
// The family website's files in a folder of this system: each file staged and given its name only
// once it is complete (platform/output_file.h), never a file of the database.

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "report/site_writer.h"

namespace kinfolio {

class SiteFolder : public SiteFiles {
  public:
    // The folder is made when it does not exist (its parent must). protectedNames are the DOS
    // names of the database's files.
    SiteFolder(std::string folder, std::vector<std::string> protectedNames);

    void makeFolder(const std::string& path) override;
    void writeFile(const std::string& path, std::string_view bytes) override;

    // Removes the pages an earlier site left in people/ and surnames/ that this one did not
    // write (of a record deleted since, say), so that no page of the folder is out of date.
    // Only the site's own names are touched (digits or "none", then ".html").
    void removeOlderPages() const;

  private:
    std::string folder_;
    std::vector<std::string> protectedNames_;
    std::set<std::string> written_;
};

}  // namespace kinfolio
