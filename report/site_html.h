#pragma once
// The pieces every page of the family website is made of: database text as HTML text, and the
// frame of a page (the language, the character set, the viewport, the style sheet, the site's
// navigation).

#include <string>
#include <string_view>

namespace kinfolio {

// Code page 437 bytes as UTF-8 HTML text: every byte as its glyph (the control bytes as their PC
// glyphs, byte 0 as a blank), with & < > " and ' written as character references.
void appendHtmlText(std::string& html, std::string_view cp437);
std::string htmlText(std::string_view cp437);

// The same for text that is already UTF-8 (the site's own words).
void appendEscapedUtf8(std::string& html, std::string_view utf8);

struct PageFrame {
    std::string title;        // UTF-8 HTML text, escaped
    std::string root;         // the way from the page to the site's top folder: "" or "../"
    bool withSearch = false;  // the page loads the search scripts at its end
};

// Everything up to and including the opening of <main>, and everything from its end.
void appendPageStart(std::string& html, const PageFrame& frame);
void appendPageEnd(std::string& html, const PageFrame& frame);

}  // namespace kinfolio
