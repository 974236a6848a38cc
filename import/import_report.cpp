/*
 * Builds the report text by joining each entry's position, record and name into a prefix, then
 * sending prefix and text together through one escaping step, so that control bytes in names and
 * cross-references are caught too.
 */
#include "import/import_report.h"

namespace kinfolio {

namespace {

void appendShown(std::string& out, const std::string& text) {
    for (const char c : text) {
        // Where char is signed, the bytes of UTF-8 letters are negative and would pass the test
        // below as control characters without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte == 127) {
            out += "[" + std::to_string(byte) + "]";
        } else {
            out += c;
        }
    }
}

}  // namespace

std::string importReportText(const std::vector<ReportEntry>& entries,
                             const std::map<std::string, std::string>& names) {
    std::string text;
    for (const ReportEntry& entry : entries) {
        std::string where;
        if (entry.line > 0) {
            where = "line " + std::to_string(entry.line);
        }
        if (!entry.xref.empty()) {
            where += (where.empty() ? "" : ", ") + entry.xref;
            if (const auto name = names.find(entry.xref);
                name != names.end() && !name->second.empty()) {
                where += " " + name->second;
            }
        }
        appendShown(text, where.empty() ? entry.text : where + ": " + entry.text);
        text += '\n';
    }
    return text;
}

}  // namespace kinfolio
