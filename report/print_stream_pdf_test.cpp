/*
 * Renders printer streams into PDF files and reads them back with PDF tools, so the checks apply
 * to the finished document and not to the calls that drew it. Some tests compare the text of whole
 * pages, others the page, line and horizontal position of single words; the last one makes the
 * sink throw. The measures below repeat those of the renderer instead of sharing them, so a change
 * of pitch, margin or line height there needs the same change here.
 */
#include "report/print_stream_pdf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "base/code_page_437.h"
#include "tests/support/pdf_tools.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/test_helpers.h"

namespace kinfolio {
namespace {

constexpr double normalPitch = 7.2;  // points, 10 characters an inch
constexpr double condensedPitch = 72.0 / 17.1;
constexpr double leftEdge = 21.6;  // the paper left of the carriage: three normal columns
constexpr double lineHeight = 12.0;
// 21.6 / 7.2 = 3 columns of margin, given to pdfPageLines along with the pitch; the expected lines
// start at the carriage edge, without these columns.
constexpr size_t edgeColumns = 3;

// The stream rendered into a file of a fresh directory, which lives as long as the document.
struct RenderedStream {
    explicit RenderedStream(std::string_view stream) : path(directory.file("stream.pdf")) {
        writeFileBytes(path, printStreamPdf(stream));
    }
    // Declared before path, whose initializer asks it for a file name; members are built in the
    // order of their declaration.
    TemporaryDirectory directory;
    std::string path;
};

std::string repeated(std::string_view piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

TEST(PrintStreamPdf, SheetsCarryTheLinesBetweenFormFeedsInAnEmbeddedMonospaceFont) {
    // Both sheets begin with six line ends: on the second, the one after the form feed makes up
    // the sixth. The expected pages list the printed lines without these blank ones.
    const std::string stream = repeated("\r\n", 6) +
                               "                    Worksheet for Anna BERG\r\n"
                               "RIN:  12           Sex: F                                       "
                               "ID: A7\r\n"
                               "Birth: 3 Mar 1901\r\n"
                               " at Lund, Skane, Sweden\r\n"
                               "\x0c\r\n" +
                               repeated("\r\n", 5) +
                               "  Child: (M) Erik BERG 9 Sep 1925\r\n"
                               "   at Lund\r\n"
                               "\x12\x0c\r\n";
    const RenderedStream pdf(stream);

    const PdfCheck check = checkPdf(pdf.path);
    EXPECT_TRUE(check.passed) << check.report;
    EXPECT_NE(pdfInfo(pdf.path).find("Page size:       612 x 792 pts (letter)"), std::string::npos)
        << pdfInfo(pdf.path);
    const std::vector<std::vector<std::string>> expected = {
        {"                    Worksheet for Anna BERG",
         "RIN:  12           Sex: F                                       ID: A7",
         "Birth: 3 Mar 1901", " at Lund, Skane, Sweden"},
        {"  Child: (M) Erik BERG 9 Sep 1925", "   at Lund"}};
    // The line end after the last form feed moves the paper only: no third sheet.
    EXPECT_EQ(pdfPageLines(pdf.path, normalPitch, edgeColumns), expected);

    const std::vector<std::string> fonts = trimmedLines(pdfFonts(pdf.path));
    ASSERT_GE(fonts.size(), 3u) << pdfFonts(pdf.path);
    // The check starts at the third line of the listing; the size assertion above makes sure that
    // there is one, as the loop would otherwise pass without looking at a font.
    for (size_t i = 2; i < fonts.size(); ++i) {
        EXPECT_NE(fonts[i].find("DejaVuSansMono"), std::string::npos) << fonts[i];
        EXPECT_NE(fonts[i].find(" yes yes yes "), std::string::npos) << "embedded: " << fonts[i];
    }
}

struct PlacedWord {
    const char* what;
    std::string stream;
    std::string word;
    double x;  // points from the left edge of the carriage
    int line;  // from 0 at the top of the sheet
    int page = 1;
};

class PrintStreamPdfPlaces : public ::testing::TestWithParam<PlacedWord> {};

// Finds the first word with the given text, so the text of a case must stand alone between blanks
// or line ends and must not occur earlier in its stream.
TEST_P(PrintStreamPdfPlaces, WordStandsWhereThePrinterPutsIt) {
    const PlacedWord& placed = GetParam();
    const RenderedStream pdf(placed.stream);
    const std::vector<PdfWord> words = pdfWords(pdf.path);
    const auto found = std::find_if(words.begin(), words.end(),
                                    [&](const PdfWord& word) { return word.text == placed.word; });
    ASSERT_NE(found, words.end()) << "no word " << placed.word;
    EXPECT_EQ(found->page, placed.page);
    EXPECT_NEAR(found->xMin, leftEdge + placed.x, 0.05);
    // The middle of the word's box decides the line: the box may reach a little over the edge of
    // its 12-point line, while its middle stays inside.
    const double middle = (found->yMin + found->yMax) / 2;
    EXPECT_EQ(static_cast<int>(std::floor(middle / lineHeight)), placed.line) << middle;
}

INSTANTIATE_TEST_SUITE_P(
    Pitches, PrintStreamPdfPlaces,
    ::testing::Values(PlacedWord{"normal pitch", "RIN:  57", "57", 6 * normalPitch, 0},
                      PlacedWord{"condensed pitch",
                                 "\x0f"
                                 "ab  cd",
                                 "cd", 4 * condensedPitch, 0},
                      PlacedWord{"condensed off again",
                                 "\x0f"
                                 "ab \x12"
                                 "cd ef",
                                 "ef", 3 * condensedPitch + 3 * normalPitch, 0},
                      PlacedWord{"carriage return", "1234567\r   xy", "xy", 3 * normalPitch, 0},
                      PlacedWord{"line feed keeps the column", "ab\ncd", "cd", 2 * normalPitch, 1},
                      PlacedWord{"form feed returns the carriage",
                                 "\r\nab\x0c"
                                 "cd",
                                 "cd", 0, 0, 2},
                      PlacedWord{"line past the carriage", repeated("a", 80) + "bc", "bc", 0, 1},
                      PlacedWord{"condensed line past the carriage",
                                 "\x0f" + repeated("a", 136) + "bc", "bc", 0, 1},
                      PlacedWord{"other escape prints its symbol", "\x1bXy", "\xe2\x86\x90Xy", 0,
                                 0}),
    [](const ::testing::TestParamInfo<PlacedWord>& param) {
        // GoogleTest takes only letters, digits and underscores in these names, and each must be
        // unique; a new case's description may therefore hold no punctuation.
        std::string name = param.param.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

// Seventy numbered lines without a form feed: the sheet is full after 66 lines, or after 62 when
// the stream asks to skip four lines over the perforation.
TEST(PrintStreamPdf, ContinuousPaperGoesOnToTheNextSheet) {
    for (const auto& [start, firstOnNextSheet] :
         {std::pair<std::string, std::string>{"", "L67"}, {"\x1bN\x04", "L63"}}) {
        SCOPED_TRACE(firstOnNextSheet);
        std::string stream = start;
        for (int line = 1; line <= 70; ++line) {
            stream += "L" + std::to_string(line) + "\r\n";
        }
        const RenderedStream pdf(stream);
        const std::vector<PdfWord> words = pdfWords(pdf.path);
        const auto next = std::find_if(words.begin(), words.end(),
                                       [](const PdfWord& word) { return word.page == 2; });
        ASSERT_NE(next, words.end());
        EXPECT_EQ(next->text, firstOnNextSheet);
        // The first line ends at 12 points, and 3 more leave room for the box to hang below it. A
        // word on the second line, with its baseline at 21.5, would fail.
        EXPECT_LT(next->yMax, lineHeight + 3);
        // The remaining lines, 4 without the skip and 8 with it, fit on the second sheet, so there
        // must be no third.
        EXPECT_EQ(words.back().page, 2);
    }
}

// Every byte that is not a control byte of the printer prints its code page 437 glyph, the
// symbols of bytes 1 to 31 and 127 and the box drawing characters among them.
TEST(PrintStreamPdf, EveryCharacterPrintsItsCodePageGlyph) {
    std::string stream;
    std::vector<std::string> expected;
    std::string line;
    // Of the 254 values, the six control bytes and the blank are left out. The other 247 make
    // seven lines of 32 characters and a last one of 23, all far from the 80-column wrap.
    for (int byte = 1; byte < 255; ++byte) {
        if (byte == 10 || byte == 12 || byte == 13 || byte == 15 || byte == 18 || byte == 27 ||
            byte == ' ') {
            continue;
        }
        line += static_cast<char>(byte);
        if (line.size() == 32) {
            stream += line + "\r\n";
            expected.push_back(cp437ToUtf8(line));
            line.clear();
        }
    }
    stream += line + "\r\n";
    expected.push_back(cp437ToUtf8(line));
    const RenderedStream pdf(stream);
    EXPECT_EQ(pdfPageLines(pdf.path, normalPitch, edgeColumns),
              std::vector<std::vector<std::string>>{expected});
}

// Covers the case in finish() where no page has gone out and nothing was drawn, yet a page must be
// made.
TEST(PrintStreamPdf, EmptyStreamIsOneBlankSheet) {
    const RenderedStream pdf("");
    EXPECT_TRUE(checkPdf(pdf.path).passed);
    EXPECT_NE(pdfInfo(pdf.path).find("Pages:           1\n"), std::string::npos)
        << pdfInfo(pdf.path);
}

// The renderer lives inside the lambda, so the exception may come from its constructor, write or
// finish. Its destructor runs before the count is checked: one piece means that the sink was not
// called again after it threw, not even during the clean-up.
TEST(PrintStreamPdf, FailureOfTheSinkComesBackToTheCaller) {
    int pieces = 0;
    auto render = [&] {
        PrintStreamPdf pdf([&](std::string_view) {
            ++pieces;
            throw std::runtime_error("disk full");
        });
        pdf.write("Worksheet\r\n\x0c");
        pdf.write(repeated("line\r\n", 200));
        pdf.finish();
    };
    EXPECT_THROW(render(), std::runtime_error);
    EXPECT_EQ(pieces, 1);
}

}  // namespace
}  // namespace kinfolio
