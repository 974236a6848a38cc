#pragma once
// Programs nobody here wrote, judging a family website of kinfolio-site: the Nu HTML checker
// (vnu, in .deps/vnu), Debian's linkchecker, and Debian's chromium driven by puppeteer-core
// with axe-core (both from npm, in .deps/browser) through tests/support/site_browser.cjs.
// scripts/install-deps.sh installs them all; a test that needs one fails with a clear message
// when it is missing, it is never skipped.

#include <cstdint>
#include <string>
#include <vector>

namespace kinfolio {

// What is missing of the judges, with how to get it; empty when all are there.
std::string missingSiteJudges();

// vnu --errors-only over every HTML file of the folder: its messages (none for a good site).
struct JudgeRun {
    int status = -1;
    std::string output;
};
JudgeRun checkHtmlWithNu(const std::string& folder);

// linkchecker over the site from its index.html on the disk (file://), every link followed.
// The folder is opened to every user, as linkchecker reads the files as "nobody" when it is
// started by the superuser.
JudgeRun checkLinks(const std::string& folder);

struct BrowserPage {
    std::string path;  // inside the site: "index.html", "people/1.html"
    int width = 1280;
};

struct BrowserSearch {
    std::string surname, given;  // typed as they are (UTF-8)
    std::string how;             // "part" or "sound"
};

struct BrowserScreenshot {
    std::string path;
    int width = 1280;
    std::string file;  // the PNG written
};

struct BrowserRequest {
    std::string site;  // the site's folder
    std::vector<BrowserPage> pages;
    std::vector<BrowserSearch> searches;
    std::vector<BrowserScreenshot> screenshots;
};

struct PageMeasure {
    std::string path;
    int width = 0;
    int scrollWidth = 0;    // document.documentElement.scrollWidth
    int innerWidth = 0;     // window.innerWidth
    int shownInPrint = -1;  // navigation and search elements the print form still shows
};

struct BrowserReport {
    std::string failure;  // why the browser could not be run; empty when it ran
    std::vector<PageMeasure> pages;
    std::vector<std::string> brokenLinks;        // "PATH WIDTH HREF"
    std::vector<std::string> violations;         // "PATH WIDTH RULE IMPACT NODES", of every impact
    std::vector<std::vector<int32_t>> searches;  // the RINs each search listed, in its order
};

// Opens the pages in headless chromium, with a fresh profile of its own.
BrowserReport runInBrowser(const BrowserRequest& request);

}  // namespace kinfolio
