#include "report/print_stream_pdf.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstdint>
#include <exception>
#include <stdexcept>
#include <utility>

#include "base/code_page_437.h"
#include "base/print_stream_sheets.h"

namespace kinfolio {

namespace {

// The baseline of a line, below the top of the line.
constexpr double baselineDrop = 9.5;

constexpr const char* fontFamily = "DejaVu Sans Mono";
constexpr double probeSize = 12.0;

}  // namespace

struct PrintStreamPdf::Renderer : PrintStreamSheets::Drawer {
    explicit Renderer(Sink out) : sink(std::move(out)) {
        surface = cairo_pdf_surface_create_for_stream(&Renderer::writeOut, this,
                                                      printed_sheet::width, printed_sheet::height);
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

    ~Renderer() override {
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
        const double size = width > 0 ? probeSize * printed_sheet::normalPitch / width : probeSize;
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

    void endSheet() override { cairo_show_page(cr); }

    void drawRun(const PrintedRun& run) override {
        text.clear();
        for (char byte : run.text) {
            appendUtf8(text, cp437ToUnicode(static_cast<unsigned char>(byte)));
        }
        pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
        const double baseline =
            static_cast<double>(pango_layout_get_baseline(layout)) / PANGO_SCALE;
        cairo_save(cr);
        cairo_translate(cr, printed_sheet::leftEdge + run.column,
                        run.line * printed_sheet::lineHeight + baselineDrop - baseline);
        if (run.condensed) {
            cairo_scale(cr, printed_sheet::condensedPitch / printed_sheet::normalPitch, 1.0);
        }
        pango_cairo_show_layout(cr, layout);
        cairo_restore(cr);
    }

    void finish() {
        cairo_surface_finish(surface);
        checkFailure();
    }

    Sink sink;
    std::exception_ptr failure;
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    PangoLayout* layout = nullptr;
    PangoFontDescription* font = nullptr;
    std::string text;  // the UTF-8 text of the run being drawn
    PrintStreamSheets sheets{*this};
};

PrintStreamPdf::PrintStreamPdf(Sink sink) : renderer_(std::make_unique<Renderer>(std::move(sink))) {
    renderer_->checkFailure();
}

PrintStreamPdf::~PrintStreamPdf() = default;

void PrintStreamPdf::write(std::string_view bytes) {
    renderer_->sheets.write(bytes);
    renderer_->checkFailure();
}

void PrintStreamPdf::finish() {
    renderer_->sheets.finish();
    renderer_->finish();
}

std::string printStreamPdf(std::string_view stream) {
    std::string document;
    PrintStreamPdf pdf([&document](std::string_view piece) { document.append(piece); });
    pdf.write(stream);
    pdf.finish();
    return document;
}

}  // namespace kinfolio

#if defined(__SANITIZE_ADDRESS__)
// Fontconfig keeps the font configuration it has read until the process ends.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
#endif
