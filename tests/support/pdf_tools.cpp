/*
 * Brings a PDF and the printer stream it was drawn from into the same shape, pages of trimmed
 * lines, so that a plain equality can compare them. Both go through textPages: the PDF as the text
 * pdftotext prints, the stream after its control bytes are taken out. The PDF is read by outside
 * tools run through the shell; except in checkPdf, which keeps the report, a tool that fails
 * yields empty text.
 */
#include "tests/support/pdf_tools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>

#include "base/code_page_437.h"
#include "tests/support/test_helpers.h"

namespace kinfolio {

namespace {

std::string rightTrimmed(std::string line) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) {
        line.pop_back();
    }
    return line;
}

std::string pdfToolOutput(const std::string& commandLine) {
    const ShellRun run = runShellCommand(commandLine);
    return run.status == 0 ? run.output : std::string();
}

// Undoes the character entities of pdftotext's XML output.
std::string xmlText(std::string text) {
    // The ampersand entity is last: undone first, "&amp;lt;" would become "&lt;" and then a bare
    // less-than sign.
    static const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    for (const auto& [entity, character] : entities) {
        // The search goes on behind the character put in, so an ampersand just written is not read
        // as the start of another entity.
        for (size_t at = text.find(entity); at != std::string::npos;
             at = text.find(entity, at + 1)) {
            text.replace(at, std::string_view(entity).size(), character);
        }
    }
    return text;
}

}  // namespace

std::vector<std::string> trimmedLines(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(rightTrimmed(line));
    }
    return lines;
}

PdfCheck checkPdf(const std::string& path) {
    const ShellRun run = runShellCommand("qpdf --check " + shellQuoted(path));
    return {run.status == 0 &&
                run.output.find("No syntax or stream encoding errors") != std::string::npos,
            run.output};
}

std::vector<std::vector<std::string>> textPages(const std::string& text) {
    std::vector<std::vector<std::string>> pages;
    size_t start = 0;
    for (size_t feed = text.find('\f'); feed != std::string::npos;
         start = feed + 1, feed = text.find('\f', start)) {
        std::vector<std::string> lines = trimmedLines(text.substr(start, feed - start));
        while (!lines.empty() && lines.back().empty()) {
            lines.pop_back();
        }
        const auto first = std::find_if(lines.begin(), lines.end(),
                                        [](const std::string& line) { return !line.empty(); });
        lines.erase(lines.begin(), first);
        // A blank page stays in the list as an empty one, so the pages after it keep their
        // positions.
        pages.push_back(std::move(lines));
    }
    return pages;
}

std::vector<std::vector<std::string>> printedSheets(const std::string& stream) {
    // The control bytes go before the lines are trimmed, since one standing behind the last blank
    // of a line would keep that blank from being trimmed.
    auto sheets = textPages(std::regex_replace(stream, std::regex("\x1bN.|\x0f|\x12|\r"), ""));
    for (std::vector<std::string>& lines : sheets) {
        for (std::string& line : lines) {
            line = cp437ToUtf8(line);
        }
    }
    return sheets;
}

std::vector<std::vector<std::string>> wordsOf(std::vector<std::vector<std::string>> pages) {
    for (auto& page : pages) {
        for (std::string& line : page) {
            // Blanks at the start of a line shrink to one but do not vanish: "   A  B" becomes " A
            // B".
            line = std::regex_replace(line, std::regex(" +"), " ");
        }
    }
    return pages;
}

std::vector<std::vector<std::string>> pdfPageLines(const std::string& path, double pitch,
                                                   size_t firstColumns) {
    std::ostringstream command;
    command << "pdftotext -layout -fixed " << pitch << " " << shellQuoted(path) << " -";
    std::vector<std::vector<std::string>> pages = textPages(pdfToolOutput(command.str()));
    for (std::vector<std::string>& lines : pages) {
        for (std::string& line : lines) {
            const size_t margin = line.find_first_not_of(' ');
            // At most the line's own indent is taken, so no text is cut: with firstColumns 3, a
            // line indented by 2 loses 2. On an empty line margin is npos and the size, 0, wins.
            line.erase(0, std::min({firstColumns, margin, line.size()}));
        }
    }
    return pages;
}

std::vector<PdfWord> pdfWords(const std::string& path) {
    const std::string xml = pdfToolOutput("pdftotext -bbox " + shellQuoted(path) + " -");
    static const std::regex pageOrWord(
        R"re(<page |<word xMin="(-?[0-9.]+)" yMin="(-?[0-9.]+)" xMax="(-?[0-9.]+)" yMax="(-?[0-9.]+)">([^<]*)</word>)re");
    std::vector<PdfWord> words;
    int page = 0;
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), pageOrWord);
         it != std::sregex_iterator(); ++it) {
        const std::smatch& match = *it;
        // Group 1 belongs to the word alternative, so without it the match is a page tag, which
        // must raise the count before the words of that page are added.
        if (!match[1].matched) {
            ++page;
            continue;
        }
        words.push_back({page, std::stod(match[1]), std::stod(match[2]), std::stod(match[3]),
                         std::stod(match[4]), xmlText(match[5])});
    }
    return words;
}

std::string pdfFonts(const std::string& path) {
    return pdfToolOutput("pdffonts " + shellQuoted(path));
}

std::string pdfInfo(const std::string& path) {
    return pdfToolOutput("pdfinfo " + shellQuoted(path));
}

void expectPrintedPages(const std::string& path, const std::string& stream, bool compressedPrint) {
    const PdfCheck check = checkPdf(path);
    EXPECT_TRUE(check.passed) << check.report;
    if (compressedPrint) {
        // Read at the condensed pitch, whose wide gaps would otherwise part a line.
        EXPECT_EQ(wordsOf(pdfPageLines(path, 72 / 17.1, 5)), wordsOf(printedSheets(stream)));
    } else {
        // 7.2 points is ten characters to the inch; here the blanks inside a line must match too.
        EXPECT_EQ(pdfPageLines(path, 7.2, 3), printedSheets(stream));
    }
    const std::string fonts = pdfFonts(path);
    // The three yes are the pdffonts columns for embedded, subset and Unicode map.
    EXPECT_TRUE(std::regex_search(fonts, std::regex("DejaVuSansMono .* yes yes yes "))) << fonts;
}

}  // namespace kinfolio
