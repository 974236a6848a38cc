#pragma once
// The files every family website holds besides its pages: the style sheet (site.css) and the
// search (search.js), both the site's own, with nothing loaded from elsewhere.

#include <string>

namespace kinfolio {

// The style sheet: pages that fit any width from 400 pixels, and a print form without the
// navigation and the search.
std::string siteStyleSheet();

// The search of the index page. It finds people as kinfolio-find does: by a part of the surname
// with letters taken as their base letters (--partial) or by its sound-alike code (--soundex),
// optionally also by a given name, and lists them in kinfolio-find's order.
std::string siteSearchScript();

}  // namespace kinfolio
