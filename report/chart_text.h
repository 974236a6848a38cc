#pragma once
// The charts as text: the pedigree as the classic chart of the old printed forms, the person at
// the left, each father above and each mother below their child, joined by lines, every person
// with their birth and death on the lines under the name; the descendants indented by
// generation with their register numbers. Either in the bytes of the program's output file
// (code page 437, CR LF, the lines of "-", "|" and "+") or in UTF-8 with LF and box drawing.

#include <string>

#include "report/chart_tree.h"

namespace kinfolio {

enum class ChartTextForm { codePage437, utf8 };

std::string pedigreeText(const Pedigree& pedigree, ChartTextForm form);
std::string descendantsText(const Descendants& descendants, ChartTextForm form);

// The lines under a person's name: "b. DATE at PLACE" and "d. DATE at PLACE" (the place left
// out when there is none), in code page 437.
std::string birthLine(const ChartPerson& person);
std::string deathLine(const ChartPerson& person);
// The name line of a person on a chart: "NAME (RIN 12)".
std::string chartNameText(const ChartPerson& person);
// What follows the name of a pedigree entry: ", see 8", ", continued on chart 2", the loop.
std::string pedigreeNote(const PedigreeEntry& entry);
// The heading of a pedigree page and of the descendant chart.
std::string pedigreeHeading(const Pedigree& pedigree, const PedigreePage& page);
std::string descendantsHeading(const Descendants& descendants);

}  // namespace kinfolio
