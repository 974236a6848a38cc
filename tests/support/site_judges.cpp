/*
 * Runs outside checkers over a website folder through the shell and hands back what they say as
 * plain structs. Two of the runs return the exit status and raw output of one command as they are.
 * The browser run writes its request as JSON into a temporary directory, has a node script carry
 * it out, and sorts the tab-separated lines the script prints into a report. The check for missing
 * tools looks at the same paths the runs use, so a test can call it first and say what to install.
 */
#include "tests/support/site_judges.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "tests/support/temporary_directory.h"
#include "tests/support/test_helpers.h"

namespace kinfolio {

namespace {

namespace fs = std::filesystem;

std::string depsPath(const std::string& inside) {
    return std::string(KINFOLIO_SOURCE_DIR) + "/.deps/" + inside;
}

std::string nuChecker() {
    return depsPath("vnu/node_modules/vnu-jar/build/dist/vnu.jar");
}

std::string browserModules() {
    return depsPath("browser/node_modules");
}

constexpr const char* chromium = "/usr/bin/chromium";

// A text as a JSON string.
std::string json(const std::string& text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            constexpr char hex[] = "0123456789abcdef";
            quoted += "\\u00";
            quoted += hex[(c >> 4) & 0xF];
            quoted += hex[c & 0xF];
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

// Empty fields in the middle are kept, but getline gives nothing after a final tab: "a\t\tb" has
// three parts, "a\t" one, an empty line none.
std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> parts;
    std::stringstream stream(line);
    std::string part;
    while (std::getline(stream, part, '\t')) {
        parts.push_back(part);
    }
    return parts;
}

}  // namespace

std::string missingSiteJudges() {
    std::string missing;
    // Every absent item is added, not just the first, so one run tells all that has to be
    // installed.
    const auto need = [&](bool there, const std::string& what) {
        if (!there) {
            missing += what + " is missing; ";
        }
    };
    need(fs::exists(nuChecker()), nuChecker());
    need(fs::exists(browserModules() + "/puppeteer-core/package.json"),
         browserModules() + "/puppeteer-core");
    need(fs::exists(browserModules() + "/axe-core/axe.min.js"), browserModules() + "/axe-core");
    need(fs::exists(chromium), chromium);
    need(runShellCommand("command -v linkchecker >/dev/null").status == 0, "linkchecker");
    need(runShellCommand("command -v node >/dev/null").status == 0, "node");
    return missing.empty() ? missing : missing + "scripts/install-deps.sh installs them";
}

JudgeRun checkHtmlWithNu(const std::string& folder) {
    const ShellRun run = runShellCommand("java -jar " + shellQuoted(nuChecker()) +
                                         " --errors-only --skip-non-html " + shellQuoted(folder));
    return {run.status, run.output};
}

JudgeRun checkLinks(const std::string& folder) {
    std::error_code ignored;
    const auto open = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                      fs::perms::others_read | fs::perms::others_exec;
    // The folders on the way from the tests' temporary folder.
    const fs::path top = fs::absolute(::testing::TempDir());
    // Climbs from the site folder to just below the temporary folder, as a reader needs every
    // directory on the way open. With "/tmp/" on top, "/tmp/a/site" opens that folder and
    // "/tmp/a", then stops at "/tmp". A folder elsewhere has none of its parents touched.
    for (fs::path way = fs::absolute(folder);
         way.string().size() > top.string().size() && way.string().starts_with(top.string());
         way = way.parent_path()) {
        // Bits are only added, and an error is passed over here.
        fs::permissions(way, open, fs::perm_options::add, ignored);
    }
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder, ignored)) {
        fs::permissions(entry.path(), entry.is_directory() ? open : open & ~fs::perms::owner_exec,
                        fs::perm_options::add, ignored);
    }
    // A fresh home keeps settings in the user's own home out of the result. It is made for its
    // owner only, so it is opened too.
    const TemporaryDirectory home;
    fs::permissions(home.path, open, fs::perm_options::add, ignored);
    const ShellRun run = runShellCommand(
        "HOME=" + shellQuoted(home.path) +
        " linkchecker --no-status --no-warnings --recursion-level=-1 " +
        shellQuoted("file://" + fs::absolute(folder).string() + "/index.html") + " 2>&1");
    return {run.status, run.output};
}

BrowserReport runInBrowser(const BrowserRequest& request) {
    BrowserReport report;
    const TemporaryDirectory work;
    // The JSON is put together by hand: each list item but the first brings its own comma, so an
    // empty list comes out as [].
    std::string text = "{\"chromium\":" + json(chromium) +
                       ",\"modules\":" + json(browserModules()) +
                       ",\"site\":" + json(request.site) +
                       ",\"profile\":" + json(work.file("profile")) + ",\"pages\":[";
    for (size_t i = 0; i < request.pages.size(); ++i) {
        text += (i == 0 ? "" : ",") + std::string("{\"path\":") + json(request.pages[i].path) +
                ",\"width\":" + std::to_string(request.pages[i].width) + "}";
    }
    text += "],\"searches\":[";
    for (size_t i = 0; i < request.searches.size(); ++i) {
        const BrowserSearch& search = request.searches[i];
        text += (i == 0 ? "" : ",") + std::string("{\"surname\":") + json(search.surname) +
                ",\"given\":" + json(search.given) + ",\"how\":" + json(search.how) + "}";
    }
    text += "],\"screenshots\":[";
    for (size_t i = 0; i < request.screenshots.size(); ++i) {
        const BrowserScreenshot& shot = request.screenshots[i];
        text += (i == 0 ? "" : ",") + std::string("{\"path\":") + json(shot.path) +
                ",\"width\":" + std::to_string(shot.width) + ",\"file\":" + json(shot.file) + "}";
    }
    text += "]}";
    // Passing the request in a file keeps names with quotes or other special characters off the
    // command line.
    writeFileBytes(work.file("request.json"), text);
    const ShellRun run = runShellCommand(
        "node " +
        shellQuoted(std::string(KINFOLIO_SOURCE_DIR) + "/tests/support/site_browser.cjs") + " " +
        shellQuoted(work.file("request.json")) + " </dev/null");
    // The report then holds the failure and nothing else, so look at failure before the lists.
    if (run.status != 0) {
        report.failure =
            "the browser run failed (status " + std::to_string(run.status) + "): " + run.output;
        return report;
    }
    std::stringstream lines(run.output);
    std::string line;
    while (std::getline(lines, line)) {
        const std::vector<std::string> parts = fields(line);
        if (parts.empty()) {
            continue;
        }
        // Keeps any further tabs. Without a tab, npos + 1 wraps to 0 and this is the whole line.
        const std::string rest = line.substr(line.find('\t') + 1);
        if (parts[0] == "page" && parts.size() == 5) {
            // Fills path, width, scrollWidth and innerWidth in that order; shownInPrint stays -1
            // until a print line sets it.
            report.pages.push_back(
                {parts[1], std::stoi(parts[2]), std::stoi(parts[3]), std::stoi(parts[4])});
        } else if (parts[0] == "print" && parts.size() == 4 && !report.pages.empty() &&
                   report.pages.back().path == parts[1]) {
            // Counts only for the page measured last, so a print line has to follow its own page
            // line; any other falls through to the unexpected lines.
            report.pages.back().shownInPrint = std::stoi(parts[3]);
        } else if (parts[0] == "broken") {
            report.brokenLinks.push_back(rest);
        } else if (parts[0] == "violation") {
            report.violations.push_back(rest);
        } else if (parts[0] == "search") {
            // The entry is added before any RIN is read, so a search that found nothing still has
            // its empty list and later ones keep their place.
            std::vector<int32_t>& found = report.searches.emplace_back();
            for (size_t i = 2; i < parts.size(); ++i) {
                found.push_back(std::stoi(parts[i]));
            }
        } else {
            // Standard error is captured together with standard output, so a warning from node
            // ends up here as well. Reading goes on, and failure can be set although the status
            // was 0.
            report.failure += "unexpected line from the browser run: " + line + "\n";
        }
    }
    return report;
}

}  // namespace kinfolio
