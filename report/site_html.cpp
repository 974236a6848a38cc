/*
 * Turns database text and the site's own words into HTML and puts the common frame around a page's
 * contents. Code page 437 text goes byte by byte through a table of ready-made strings, built at
 * first use, while UTF-8 text just has its markup characters replaced. A page is built by
 * appending to one string: appendPageStart, the contents, then appendPageEnd with the same frame.
 */
#include "report/site_html.h"

#include <array>
#include <cstdint>

#include "base/code_page_437.h"

namespace kinfolio {

namespace {

// The UTF-8 HTML text of every byte, made once.
std::array<std::string, 256> makeByteTexts() {
    std::array<std::string, 256> texts;
    for (size_t byte = 0; byte < texts.size(); ++byte) {
        std::string& text = texts[byte];
        switch (byte) {
            case '&':
                text = "&amp;";
                break;
            case '<':
                text = "&lt;";
                break;
            case '>':
                text = "&gt;";
                break;
            case '"':
                text = "&quot;";
                break;
            case '\'':
                text = "&#39;";
                break;
            case 0:
                text = " ";
                break;
            default:
                // Bytes from 128 up become several UTF-8 bytes: 130, an e with an acute accent, is
                // stored as C3 A9.
                appendUtf8(text, cp437ToUnicode(static_cast<uint8_t>(byte)));
                break;
        }
    }
    return texts;
}

const std::array<std::string, 256>& byteTexts() {
    static const std::array<std::string, 256> texts = makeByteTexts();
    return texts;
}

}  // namespace

void appendHtmlText(std::string& html, std::string_view cp437) {
    const std::array<std::string, 256>& texts = byteTexts();
    for (const char byte : cp437) {
        // The cast matters where char is signed: byte 130 would be -126 there and index far
        // outside the table.
        html += texts[static_cast<uint8_t>(byte)];
    }
}

std::string htmlText(std::string_view cp437) {
    std::string html;
    appendHtmlText(html, cp437);
    return html;
}

void appendEscapedUtf8(std::string& html, std::string_view utf8) {
    // Going byte by byte cannot split a character wrongly: UTF-8 writes non-ASCII characters with
    // bytes of 128 and up, which never equal one of these marks.
    for (const char c : utf8) {
        switch (c) {
            case '&':
                html += "&amp;";
                break;
            case '<':
                html += "&lt;";
                break;
            case '>':
                html += "&gt;";
                break;
            case '"':
                html += "&quot;";
                break;
            default:
                html += c;
                break;
        }
    }
}

void appendPageStart(std::string& html, const PageFrame& frame) {
    html +=
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
    // The title is not escaped here, so database text must have gone through htmlText first.
    html += frame.title;
    html += "</title>\n<link rel=\"stylesheet\" href=\"";
    html += frame.root;
    html += "site.css\">\n</head>\n<body>\n<nav class=\"site\" aria-label=\"Site\"><a href=\"";
    html += frame.root;
    html += "index.html\">Surnames</a> <a href=\"";
    html += frame.root;
    html += "index.html#search\">Search</a></nav>\n<main>\n";
}

void appendPageEnd(std::string& html, const PageFrame& frame) {
    html += "</main>\n";
    // Plain scripts run in document order, so the index is set before search.js starts, and the
    // elements of main have been parsed by then.
    if (frame.withSearch) {
        html += "<script src=\"";
        html += frame.root;
        html += "search-index.js\"></script>\n<script src=\"";
        html += frame.root;
        html += "search.js\"></script>\n";
    }
    html += "</body>\n</html>\n";
}

}  // namespace kinfolio
