/*
 * Reads the people once, then writes the site through SiteFiles: folders and fixed files, person
 * pages, surname pages, and last the search index and front page. One string is cleared and reused
 * for each generated file. Exceptions are not caught here, so one ends the run with the earlier
 * files already handed over.
 */
#include "report/site_writer.h"

#include "report/site_assets.h"
#include "report/site_index.h"
#include "report/site_person_page.h"

namespace kinfolio {

SiteReport writeSite(const Database& database, const DatabaseCounts& counts, SiteFiles& files,
                     const std::function<void(size_t done, size_t total)>& progress) {
    const SitePeople people = readSitePeople(database, counts);
    SiteReport report;
    size_t total = 0;
    // Counted ahead because progress needs the total from its first call; the size of byRin would
    // also count entries that get no page.
    for (const SitePerson& person : people.byRin) {
        total += person.present ? 1 : 0;
    }
    files.makeFolder("people");
    files.makeFolder("surnames");
    files.writeFile("site.css", siteStyleSheet());
    files.writeFile("search.js", siteSearchScript());
    std::string html;
    // The index is the RIN and also names the file, which is what the links between pages rely on.
    for (size_t rin = 1; rin < people.byRin.size(); ++rin) {
        if (!people.byRin[rin].present) {
            continue;
        }
        html.clear();
        appendPersonPage(html, people, static_cast<int32_t>(rin), report.problems);
        files.writeFile("people/" + std::to_string(rin) + ".html", html);
        ++report.pages;
        if (progress) {
            progress(report.pages, total);
        }
    }
    const std::vector<SurnameGroup> groups = surnameGroups(people);
    for (const SurnameGroup& group : groups) {
        html.clear();
        appendSurnamePage(html, people, group);
        files.writeFile(group.page, html);
    }
    html.clear();
    appendSearchIndex(html, people);
    files.writeFile("search-index.js", html);
    html.clear();
    appendIndexPage(html, groups);
    files.writeFile("index.html", html);
    return report;
}

}  // namespace kinfolio
