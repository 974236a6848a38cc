/*
 * Draws a printer stream as a PDF by chaining a parser and a page writer. Bytes given to write go
 * to PrintStreamSheets, which calls back the renderer with runs of text and ends of sheets; the
 * renderer turns column and line into points and passes them to PdfTextPages, which feeds the
 * sink. The stream ends with finish, which closes the two in that order.
 */
#include "report/print_stream_pdf.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "base/code_page_437.h"
#include "base/print_stream_sheets.h"
#include "report/pdf_font.h"
#include "report/pdf_text_pages.h"

namespace kinfolio {

namespace {

constexpr double condensedScale = printed_sheet::condensedPitch / printed_sheet::normalPitch;
// The baseline of a line, below the top of the line.
constexpr double baselineDrop = 9.5;

constexpr const char* fontFamily = "DejaVu Sans Mono";

}  // namespace

struct PrintStreamPdf::Renderer : PrintStreamSheets::Drawer {
    explicit Renderer(Sink out)
        : font(fontFamily),
          pdf(std::move(out), font, fontSize(font), printed_sheet::width, printed_sheet::height,
              "Kinfolio") {
        // All 256 codes are mapped before any text is drawn, as an unmapped code would show the
        // missing glyph.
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
        // With a pitch of 6 and an advance of 602, 9.9668 is rounded down to 10205/1024 = 9.9658.
        // A font without a usable advance gets 12 points, which avoids dividing by zero.
        return width > 0
                   ? std::floor(printed_sheet::normalPitch * 1000.0 / width * sizeUnit) / sizeUnit
                   : 12.0;
    }

    void drawRun(const PrintedRun& run) override {
        pdf.showText(printed_sheet::leftEdge + run.column,
                     run.line * printed_sheet::lineHeight + baselineDrop,
                     run.condensed ? condensedScale : 1.0, run.text);
    }

    void endSheet() override { pdf.endPage(); }

    void finish() {
        // The sheets go first: their last page must reach the PDF before its page tree is written.
        sheets.finish();
        pdf.finish();
    }

    // Declared before pdf, which keeps a reference to it and needs its advance during
    // construction.
    PdfFont font;
    PdfTextPages pdf;
    PrintStreamSheets sheets{*this};
};

PrintStreamPdf::PrintStreamPdf(Sink sink)
    : renderer_(std::make_unique<Renderer>(std::move(sink))) {}

PrintStreamPdf::~PrintStreamPdf() = default;

void PrintStreamPdf::write(std::string_view bytes) {
    renderer_->sheets.write(bytes);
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
