#include "report/print_stream_pdf.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "base/code_page_437.h"
#include "report/pdf_font.h"
#include "report/pdf_text_pages.h"

namespace kinfolio {

namespace {

constexpr double pointsPerInch = 72.0;
constexpr double sheetWidth = 8.5 * pointsPerInch;
constexpr double sheetHeight = 11.0 * pointsPerInch;
constexpr int linesPerSheet = 66;
constexpr double lineHeight = pointsPerInch / 6.0;
constexpr double leftEdge = 0.3 * pointsPerInch;
constexpr double carriageWidth = 8.0 * pointsPerInch;
constexpr double normalPitch = pointsPerInch / 10.0;
constexpr double condensedPitch = pointsPerInch / 17.1;
constexpr double condensedScale = condensedPitch / normalPitch;
// The baseline of a line, below the top of the line.
constexpr double baselineDrop = 9.5;
// A little room for the rounding of the pitch sums, so that a full line still fits.
constexpr double carriageSlack = 0.01;

constexpr const char* fontFamily = "DejaVu Sans Mono";

constexpr unsigned char carriageReturn = 13;
constexpr unsigned char lineFeed = 10;
constexpr unsigned char formFeed = 12;
constexpr unsigned char shiftIn = 15;
constexpr unsigned char deviceControl2 = 18;
constexpr unsigned char escape = 27;
constexpr unsigned char skipOverPerforation = 'N';
constexpr int mostSkippedLines = 127;

}  // namespace

struct PrintStreamPdf::Renderer {
    explicit Renderer(Sink out)
        : font(fontFamily),
          pdf(std::move(out), font, fontSize(font), sheetWidth, sheetHeight, "Kinfolio") {
        for (int byte = 0; byte < 256; ++byte) {
            const char32_t character = cp437ToUnicode(static_cast<uint8_t>(byte));
            pdf.mapCode(static_cast<uint8_t>(byte), font.glyph(character), character);
        }
    }

    // The size at which the font's characters are one normal pitch wide, in whole 1/1024 points
    // (the unit of font sizes in pango, which sets the same font elsewhere).
    static double fontSize(const PdfFont& chosen) {
        constexpr double sizeUnit = 1024.0;
        const double width = chosen.advance(chosen.glyph('0'));
        return width > 0 ? std::floor(normalPitch * 1000.0 / width * sizeUnit) / sizeUnit : 12.0;
    }

    void take(unsigned char byte) {
        switch (parse) {
            case Parse::escape:
                if (byte == skipOverPerforation) {
                    parse = Parse::skipCount;
                    return;
                }
                parse = Parse::text;
                print(escape);
                take(byte);
                return;
            case Parse::skipCount:
                parse = Parse::text;
                if (byte >= 1 && byte <= mostSkippedLines && byte < linesPerSheet) {
                    skippedLines = byte;
                }
                return;
            case Parse::text:
                break;
        }
        switch (byte) {
            case carriageReturn:
                flushRun();
                column = 0;
                break;
            case lineFeed:
                flushRun();
                nextLine();
                break;
            case formFeed:
                flushRun();
                sendSheetOut();
                column = 0;
                break;
            case shiftIn:
                flushRun();
                condensed = true;
                break;
            case deviceControl2:
                flushRun();
                condensed = false;
                break;
            case escape:
                parse = Parse::escape;
                break;
            default:
                print(byte);
        }
    }

    void print(unsigned char byte) {
        const double pitch = condensed ? condensedPitch : normalPitch;
        if (column + pitch > carriageWidth + carriageSlack) {
            flushRun();
            column = 0;
            nextLine();
        }
        if (run.empty()) {
            runColumn = column;
        }
        run += static_cast<char>(byte);
        column += pitch;
    }

    void nextLine() {
        ++line;
        if (line >= linesPerSheet - skippedLines) {
            sendSheetOut();
        }
    }

    void sendSheetOut() {
        pdf.endPage();
        line = 0;
        sheetUsed = false;
    }

    // Draws the characters collected since the last change of line, column or pitch.
    void flushRun() {
        if (run.empty()) {
            return;
        }
        pdf.showText(leftEdge + runColumn, line * lineHeight + baselineDrop,
                     condensed ? condensedScale : 1.0, run);
        run.clear();
        sheetUsed = true;
    }

    void finish() {
        flushRun();
        if (sheetUsed || pdf.pages() == 0) {
            pdf.endPage();
        }
        pdf.finish();
    }

    enum class Parse { text, escape, skipCount };

    PdfFont font;
    PdfTextPages pdf;

    Parse parse = Parse::text;
    bool condensed = false;
    int skippedLines = 0;
    int line = 0;         // from 0 at the top of the sheet
    double column = 0.0;  // points right of the left edge of the carriage
    bool sheetUsed = false;
    std::string run;  // characters not yet drawn, starting at runColumn of the line
    double runColumn = 0.0;
};

PrintStreamPdf::PrintStreamPdf(Sink sink)
    : renderer_(std::make_unique<Renderer>(std::move(sink))) {}

PrintStreamPdf::~PrintStreamPdf() = default;

void PrintStreamPdf::write(std::string_view bytes) {
    for (char byte : bytes) {
        renderer_->take(static_cast<unsigned char>(byte));
    }
}

void PrintStreamPdf::finish() {
    renderer_->finish();
}

std::string printStreamPdf(std::string_view stream) {
    std::string document;
    PrintStreamPdf pdf([&document](std::string_view piece) { document.append(piece); });
    pdf.write(stream);
    pdf.finish();
    return document;
}

bool pdfPagesAvailable() {
    return true;
}

}  // namespace kinfolio
