/*
 * Turns the output-file text of a worksheet, arriving in pieces cut anywhere, into plain text,
 * UTF-8 lines or an HTML section. Plain text passes straight through; for the other forms put
 * holds back an unfinished line, putLine converts each complete one, and finish flushes the rest.
 * An HTML form serves one worksheet, since titled_ is never reset.
 */
#include "report/worksheet_forms.h"

#include <algorithm>

#include "base/code_page_437.h"
#include "report/worksheet_writer.h"

namespace kinfolio {

namespace {

// Quotes stay as they are because the result goes only between tags, never into an attribute.
void appendHtmlEscaped(std::string& escaped, std::string_view text) {
    for (char character : text) {
        switch (character) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            default:
                escaped += character;
        }
    }
}

}  // namespace

const std::string_view htmlDocumentStart =
    "<!DOCTYPE html>\n"
    "<html lang=\"en\">\n"
    "<head>\n"
    "<meta charset=\"utf-8\">\n"
    "<title>Worksheets</title>\n"
    "<style>\n"
    "body { font-family: \"DejaVu Sans Mono\", monospace; }\n"
    "h2 { font-size: 1em; white-space: pre; }\n"
    "pre { font-family: inherit; }\n"
    "@media print { section + section { break-before: page; } }\n"
    "</style>\n"
    "</head>\n"
    "<body>\n";
const std::string_view htmlDocumentEnd = "</body>\n</html>\n";

void WorksheetForm::put(std::string_view text, std::string& out) {
    if (format_ == BatchFormat::text) {
        out += text;
        return;
    }
    // A line end split between pieces is still found: "ab\r" is held whole, then "\ncd" releases
    // "ab" and leaves "cd".
    pending_ += text;
    size_t start = 0;
    for (size_t end = pending_.find(lineEnd); end != std::string::npos;
         start = end + lineEnd.size(), end = pending_.find(lineEnd, start)) {
        putLine(std::string_view(pending_).substr(start, end - start), out);
    }
    pending_.erase(0, start);
}

void WorksheetForm::finish(std::string& out) {
    if (format_ == BatchFormat::text) {
        return;
    }
    // An HTML worksheet without text still gets an empty heading, so the closing tags below have
    // their opening ones.
    if (!pending_.empty() || (format_ == BatchFormat::html && !titled_)) {
        putLine(pending_, out);
        pending_.clear();
    }
    if (format_ == BatchFormat::html) {
        out += "</pre>\n</section>\n";
    }
}

void WorksheetForm::putLine(std::string_view line, std::string& out) {
    const std::string utf8 = cp437ToUtf8(line);
    if (format_ == BatchFormat::utf8) {
        out += utf8;
        out += '\n';
        return;
    }
    if (!titled_) {
        // For a blank line the search gives npos, which substr would reject by throwing; the size
        // gives an empty heading.
        const size_t titleStart = std::min(utf8.find_first_not_of(' '), utf8.size());
        out += "<section>\n<h2>";
        appendHtmlEscaped(out, std::string_view(utf8).substr(titleStart));
        out += "</h2>\n<pre>";
        titled_ = true;
        return;
    }
    appendHtmlEscaped(out, utf8);
    out += '\n';
}

}  // namespace kinfolio
