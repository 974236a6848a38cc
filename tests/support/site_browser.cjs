// Drives the installed chromium through puppeteer-core over a family website on the disk, for
// the tests of kinfolio-site (tests/support/site_browser.h). Reads one JSON request from the file
// named first on the command line:
//   { "chromium", "modules", "site", "profile",
//     "pages": [{ "path", "width" }],              overflow, links and axe-core on each
//     "searches": [{ "surname", "given", "how" }],  typed into the index page's form
//     "screenshots": [{ "path", "width", "file" }] }
// and answers on standard output, one line each, fields separated by tabs:
//   page PATH WIDTH SCROLLWIDTH INNERWIDTH
//   broken PATH WIDTH HREF
//   violation PATH WIDTH ID IMPACT NODES
//   print PATH WIDTH SHOWN           (navigation and search elements still shown in print)
//   search NUMBER RIN RIN ...        (the RINs found, in the order listed)
"use strict";
const fs = require("fs");
const path = require("path");
const url = require("url");

const request = JSON.parse(fs.readFileSync(process.argv[2], "utf8"));
const puppeteer = require(path.join(request.modules, "puppeteer-core"));
const axeSource = fs.readFileSync(path.join(request.modules, "axe-core", "axe.min.js"), "utf8");

function pageUrl(relative) {
  return url.pathToFileURL(path.join(request.site, relative)).href;
}

// Links whose file is not there, or whose fragment names no id of the file.
function brokenLinks(from, hrefs) {
  const broken = [];
  for (const href of hrefs) {
    const target = new URL(href, from);
    if (target.protocol !== "file:") {
      broken.push(href + " (leaves the site)");
      continue;
    }
    const file = url.fileURLToPath(target);
    if (!fs.existsSync(file) || !fs.statSync(file).isFile()) {
      broken.push(href);
      continue;
    }
    const fragment = decodeURIComponent(target.hash.slice(1));
    if (fragment !== "" && !fs.readFileSync(file, "utf8").includes('id="' + fragment + '"')) {
      broken.push(href + " (no such id)");
    }
  }
  return broken;
}

async function checkPage(browser, check) {
  const page = await browser.newPage();
  await page.setViewport({ width: check.width, height: 900 });
  const address = pageUrl(check.path);
  await page.goto(address, { waitUntil: "load" });
  const measures = await page.evaluate(() => ({
    scrollWidth: document.documentElement.scrollWidth,
    innerWidth: window.innerWidth,
    hrefs: Array.from(document.querySelectorAll("a[href], link[href], script[src]"),
      (element) => element.getAttribute("href") || element.getAttribute("src")),
  }));
  await page.evaluate(axeSource);
  const axe = await page.evaluate(async () => {
    const result = await window.axe.run(document, { resultTypes: ["violations"] });
    return result.violations.map((v) => ({ id: v.id, impact: v.impact, nodes: v.nodes.length }));
  });
  await page.emulateMediaType("print");
  const shownInPrint = await page.evaluate(() =>
    Array.from(document.querySelectorAll("nav, #search, form"))
      .filter((element) => element.getClientRects().length > 0).length);
  await page.close();
  return {
    shownInPrint,
    path: check.path, width: check.width, scrollWidth: measures.scrollWidth,
    innerWidth: measures.innerWidth, brokenLinks: brokenLinks(address, measures.hrefs),
    violations: axe,
  };
}

async function search(page, query) {
  await page.goto(pageUrl("index.html"), { waitUntil: "load" });
  await page.click(`input[name=how][value=${query.how}]`);
  await page.type("#surname", query.surname);
  if (query.given !== "") {
    await page.type("#given", query.given);
  }
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => document.getElementById("search-status").textContent !== "");
  return page.evaluate(() => Array.from(document.querySelectorAll("#search-results a"),
    (link) => Number(link.getAttribute("href").replace(/^people\/(\d+)\.html$/, "$1"))));
}

async function main() {
  const args = ["--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--allow-file-access-from-files"];
  if (typeof process.getuid === "function" && process.getuid() === 0) {
    args.push("--no-sandbox");
  }
  const browser = await puppeteer.launch({
    executablePath: request.chromium, headless: true, userDataDir: request.profile, args,
  });
  try {
    const lines = [];
    for (const check of request.pages || []) {
      const result = await checkPage(browser, check);
      const where = [result.path, result.width].join("\t");
      lines.push(["page", where, result.scrollWidth, result.innerWidth].join("\t"));
      lines.push(["print", where, result.shownInPrint].join("\t"));
      for (const href of result.brokenLinks) {
        lines.push(["broken", where, href].join("\t"));
      }
      for (const v of result.violations) {
        lines.push(["violation", where, v.id, v.impact, v.nodes].join("\t"));
      }
    }
    const page = await browser.newPage();
    let number = 0;
    for (const query of request.searches || []) {
      lines.push(["search", number++].concat(await search(page, query)).join("\t"));
    }
    for (const shot of request.screenshots || []) {
      await page.setViewport({ width: shot.width, height: 900 });
      await page.goto(pageUrl(shot.path), { waitUntil: "load" });
      await page.screenshot({ path: shot.file, fullPage: true });
    }
    process.stdout.write(lines.map((line) => line + "\n").join(""));
  } finally {
    await browser.close();
  }
}

main().catch((error) => {
  process.stderr.write(String(error && error.stack || error) + "\n");
  process.exit(1);
});
