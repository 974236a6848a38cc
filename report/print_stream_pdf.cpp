#include "report/print_stream_pdf.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstdint>
#include <exception>
#include <stdexcept>
#include <utility>

#include "base/code_page_437.h"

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
// The baseline of a line, below the top of the line.
constexpr double baselineDrop = 9.5;
// A little room for the rounding of the pitch sums, so that a full line still fits.
constexpr double carriageSlack = 0.01;

constexpr const char* fontFamily = "DejaVu Sans Mono";
constexpr double probeSize = 12.0;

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
    explicit Renderer(Sink out) : sink(std::move(out)) {
        surface =
            cairo_pdf_surface_create_for_stream(&Renderer::writeOut, this, sheetWidth, sheetHeight);
        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "Kinfolio");
        cr = cairo_create(surface);
        layout = pango_cairo_create_layout(cr);
        PangoContext* context = pango_layout_get_context(layout);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        pango_cairo_context_set_font_options(context, options);
        cairo_font_options_destroy(options);
        pango_context_set_round_glyph_positions(context, FALSE);
        pango_layout_set_font_description(layout, fontFor(context));
        cairo_set_source_rgb(cr, 0, 0, 0);
    }

    ~Renderer() {
        pango_font_description_free(font);
        g_object_unref(layout);
        cairo_destroy(cr);
        cairo_surface_destroy(surface);  // finishes the document, unless finish() did
    }

    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The font at the size whose characters are one normal pitch wide.
    PangoFontDescription* fontFor(PangoContext* context) {
        font = pango_font_description_from_string(fontFamily);
        pango_font_description_set_absolute_size(font, probeSize * PANGO_SCALE);
        PangoFontMetrics* metrics = pango_context_get_metrics(context, font, nullptr);
        const double width =
            static_cast<double>(pango_font_metrics_get_approximate_char_width(metrics)) /
            PANGO_SCALE;
        pango_font_metrics_unref(metrics);
        const double size = width > 0 ? probeSize * normalPitch / width : probeSize;
        pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
        return font;
    }

    static cairo_status_t writeOut(void* closure, const unsigned char* data, unsigned int length) {
        auto* self = static_cast<Renderer*>(closure);
        if (self->failure) {
            return CAIRO_STATUS_WRITE_ERROR;
        }
        try {
            self->sink(std::string_view(reinterpret_cast<const char*>(data), length));
            return CAIRO_STATUS_SUCCESS;
        } catch (...) {
            self->failure = std::current_exception();
            return CAIRO_STATUS_WRITE_ERROR;
        }
    }

    void checkFailure() {
        if (failure) {
            std::rethrow_exception(failure);
        }
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
            throw std::runtime_error(std::string("PDF rendering failed: ") +
                                     cairo_status_to_string(cairo_surface_status(surface)));
        }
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
        appendUtf8(run, cp437ToUnicode(byte));
        column += pitch;
    }

    void nextLine() {
        ++line;
        if (line >= linesPerSheet - skippedLines) {
            sendSheetOut();
        }
    }

    void sendSheetOut() {
        cairo_show_page(cr);
        ++pages;
        line = 0;
        sheetUsed = false;
    }

    // Draws the characters collected since the last change of line, column or pitch.
    void flushRun() {
        if (run.empty()) {
            return;
        }
        pango_layout_set_text(layout, run.data(), static_cast<int>(run.size()));
        const double baseline =
            static_cast<double>(pango_layout_get_baseline(layout)) / PANGO_SCALE;
        cairo_save(cr);
        cairo_translate(cr, leftEdge + runColumn, line * lineHeight + baselineDrop - baseline);
        if (condensed) {
            cairo_scale(cr, condensedPitch / normalPitch, 1.0);
        }
        pango_cairo_show_layout(cr, layout);
        cairo_restore(cr);
        run.clear();
        sheetUsed = true;
    }

    void finish() {
        flushRun();
        if (sheetUsed || pages == 0) {
            cairo_show_page(cr);
        }
        cairo_surface_finish(surface);
        checkFailure();
    }

    enum class Parse { text, escape, skipCount };

    Sink sink;
    std::exception_ptr failure;
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    PangoLayout* layout = nullptr;
    PangoFontDescription* font = nullptr;

    Parse parse = Parse::text;
    bool condensed = false;
    int skippedLines = 0;
    int line = 0;         // from 0 at the top of the sheet
    double column = 0.0;  // points right of the left edge of the carriage
    bool sheetUsed = false;
    int pages = 0;
    std::string run;  // UTF-8 text not yet drawn, starting at runColumn of the line
    double runColumn = 0.0;
};

PrintStreamPdf::PrintStreamPdf(Sink sink) : renderer_(std::make_unique<Renderer>(std::move(sink))) {
    renderer_->checkFailure();
}

PrintStreamPdf::~PrintStreamPdf() = default;

void PrintStreamPdf::write(std::string_view bytes) {
    for (char byte : bytes) {
        renderer_->take(static_cast<unsigned char>(byte));
    }
    renderer_->checkFailure();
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

#if defined(__SANITIZE_ADDRESS__)
// Fontconfig keeps the font configuration it has read until the process ends.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
#endif
