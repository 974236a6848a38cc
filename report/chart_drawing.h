#pragma once
// The charts drawn on landscape pages, as PDF (fonts embedded) or SVG: the pedigree as boxes
// joined by lines, four generations a page, the person at the left and each father above and
// each mother below their child; the descendants as their indented list with the lines from
// each person to their children. Texts in DejaVu Sans, as the text charts give them.

#include <string>

#include "report/chart_tree.h"

namespace kinfolio {

enum class ChartPaper { letter, a4 };  // US Letter or A4, landscape
enum class ChartDrawing { pdf, svg };  // an SVG holds the pages one below the other

std::string pedigreeDrawing(const Pedigree& pedigree, ChartDrawing form, ChartPaper paper);
std::string descendantsDrawing(const Descendants& descendants, ChartDrawing form, ChartPaper paper);

}  // namespace kinfolio
