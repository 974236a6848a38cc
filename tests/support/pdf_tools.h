#pragma once
// What the PDF tools of poppler and qpdf read from a PDF document, for the printed-page tests.

#include <string>
#include <vector>

namespace kinfolio {

// The output and status of `qpdf --check`; passed when qpdf found no fault at all.
struct PdfCheck {
    bool passed = false;
    std::string report;
};
PdfCheck checkPdf(const std::string& path);

// The text of each page as `pdftotext -layout -fixed PITCH` sees it, one string per line, with
// the blanks at the end of each line and the empty lines at the top and bottom of each page
// left off. firstColumns blanks are taken off the front of every line (the paper left of the
// carriage).
std::vector<std::vector<std::string>> pdfPageLines(const std::string& path, double pitch,
                                                   size_t firstColumns);

// One word as `pdftotext -bbox` places it, in points from the top left corner of its page.
struct PdfWord {
    int page = 0;  // from 1
    double xMin = 0;
    double yMin = 0;
    double xMax = 0;
    double yMax = 0;
    std::string text;
};
std::vector<PdfWord> pdfWords(const std::string& path);

// Checks a PDF drawn from a printer stream as other programs read it: qpdf finds no fault, the
// text of each page is the lines of that sheet of the stream (in compressed print its words),
// and the font is embedded.
void expectPrintedPages(const std::string& path, const std::string& stream, bool compressedPrint);

// The lines of `pdffonts`, one a font, and of `pdfinfo`.
std::string pdfFonts(const std::string& path);
std::string pdfInfo(const std::string& path);

// The lines of a text, split at line feeds; blanks at the end of each are left off.
std::vector<std::string> trimmedLines(const std::string& text);
// The pages of a text, each ended by a form feed, as trimmed lines without the empty lines at
// the top and bottom of the page (what follows the last form feed is no page).
std::vector<std::vector<std::string>> textPages(const std::string& text);

// The printed lines of each sheet of a printer stream, in UTF-8, as textPages gives them: the
// control bytes of the printer left out.
std::vector<std::vector<std::string>> printedSheets(const std::string& stream);
// Each line with its runs of blanks made one blank: the words of condensed print, which a fixed
// pitch reading of the page does not place exactly.
std::vector<std::vector<std::string>> wordsOf(std::vector<std::vector<std::string>> pages);

}  // namespace kinfolio
