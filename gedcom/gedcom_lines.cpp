#include "gedcom/gedcom_lines.h"

#include <algorithm>
#include <cstring>

#include "base/text.h"
#include "db/name_store.h"

namespace kinfolio {

GedcomLineReader::GedcomLineReader(std::string_view text) : text_(text) {
    ahead_ = scan();
}

std::optional<GedcomRawLine> GedcomLineReader::next() {
    std::optional<GedcomRawLine> line = ahead_;
    if (line) {
        ahead_ = scan();
    }
    return line;
}

size_t GedcomLineReader::nextAfter(char end, size_t& knownPastEnd) const {
    if (knownPastEnd <= start_) {
        const void* found = std::memchr(text_.data() + start_, end, text_.size() - start_);
        knownPastEnd =
            1 + (found == nullptr
                     ? text_.size()
                     : static_cast<size_t>(static_cast<const char*>(found) - text_.data()));
    }
    return knownPastEnd - 1;
}

std::optional<GedcomRawLine> GedcomLineReader::scan() {
    while (start_ < text_.size()) {
        const size_t end =
            std::min(nextAfter('\n', nextLineFeedPastEnd_), nextAfter('\r', nextReturnPastEnd_));
        const std::string_view raw = text_.substr(start_, end - start_);
        start_ = end + 1;
        if (end + 1 < text_.size() && text_[end] == '\r' && text_[end + 1] == '\n') {
            ++start_;
        }
        ++number_;
        if (raw.find_first_not_of(" \t") != std::string_view::npos) {
            return GedcomRawLine{number_, raw};
        }
    }
    return std::nullopt;
}

namespace {

bool isTagCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

bool splitGedcomLine(const GedcomRawLine& rawLine, GedcomLine& line, std::string& error) {
    const std::string_view raw = rawLine.text;
    line.number = rawLine.number;
    line.level = 0;
    line.xref.clear();
    line.value.clear();
    size_t p = raw.find_first_not_of(" \t");
    const size_t levelStart = p;
    while (p < raw.size() && raw[p] >= '0' && raw[p] <= '9') {
        ++p;
    }
    const size_t digits = p - levelStart;
    if (digits > 2) {
        const std::string_view level = raw.substr(levelStart, std::min<size_t>(digits, 12));
        error = "the level " + std::string(level) + (digits > level.size() ? "..." : "") +
                " has more than two digits; levels go from 0 to 99";
        return false;
    }
    if (digits == 0 || p >= raw.size() || raw[p] != ' ') {
        error = "a line must begin with a level number and a blank";
        return false;
    }
    for (size_t i = levelStart; i < p; ++i) {
        line.level = line.level * 10 + (raw[i] - '0');
    }
    while (p < raw.size() && raw[p] == ' ') {
        ++p;
    }
    if (p < raw.size() && raw[p] == '@') {
        const size_t end = raw.find('@', p + 1);
        if (end == std::string_view::npos || end + 1 >= raw.size() || raw[end + 1] != ' ') {
            error = "a cross-reference must be @NAME@ followed by a blank";
            return false;
        }
        line.xref.assign(raw.substr(p, end - p + 1));
        p = end + 1;
        while (p < raw.size() && raw[p] == ' ') {
            ++p;
        }
    }
    const size_t tagEnd = std::min(raw.find(' ', p), raw.size());
    const std::string_view tag = raw.substr(p, tagEnd - p);
    if (tag.empty() || !std::all_of(tag.begin(), tag.end(), isTagCharacter)) {
        error = "a tag of letters and digits must follow the level";
        return false;
    }
    line.tag.assign(tag);
    for (char& c : line.tag) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    if (tagEnd < raw.size()) {
        line.value.assign(raw.substr(tagEnd + 1));
    }
    return true;
}

std::string trimGedcomBlanks(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return "";
    }
    const size_t last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

}  // namespace kinfolio
