#pragma once
// The full report of an import (kinfolio-import --report FILE): every warning and every thing
// of the file that is not stored as a field, one line each, with the line of the file, the
// record's cross-reference and the person's name, so that a genealogist can go through them one
// by one. Nothing in it is capped, unlike the warnings on the terminal.

#include <map>
#include <string>
#include <vector>

namespace kinfolio {

struct ReportEntry {
    int line = 0;      // the line of the file; 0 for a summary of the whole file
    std::string xref;  // the record it belongs to, when there is one
    std::string text;  // UTF-8: "warning: ...", "kept in notes: Residence: 1900, Boston"
    bool operator==(const ReportEntry&) const = default;
};

// The report as text, one entry a line in the order given:
//   line 120, @I12@ John Smith: kept in notes: Residence: 1900, Boston
//   warning: 3 links lead to records that are not in the file ...
// A record's name comes from names (by cross-reference); control characters of the file are
// shown as [n], so that no line of the report is broken by one.
std::string importReportText(const std::vector<ReportEntry>& entries,
                             const std::map<std::string, std::string>& names);

}  // namespace kinfolio
