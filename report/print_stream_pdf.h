#pragma once
// The pages a 9-pin dot-matrix printer of the Epson and IBM families prints from a printer
// stream, drawn as a PDF document with real, searchable text.
//
// The pages are the sheets of base/print_stream_sheets.h: the paper, the bytes the printer acts
// on and its breaks of lines and sheets are told there. The characters are drawn in DejaVu Sans
// Mono; a document always has at least one page.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace kinfolio {

class PrintStreamPdf {
  public:
    // The PDF document is handed to the sink in pieces as it is made; what the sink throws comes
    // back out of the write or finish that called it, and the document is then unfinished.
    using Sink = std::function<void(std::string_view)>;
    explicit PrintStreamPdf(Sink sink);
    ~PrintStreamPdf();
    PrintStreamPdf(const PrintStreamPdf&) = delete;
    PrintStreamPdf& operator=(const PrintStreamPdf&) = delete;

    // The next bytes of the stream; a sequence may be split between two writes.
    void write(std::string_view bytes);
    // The last sheet and the end of the document. Nothing may be written afterwards.
    void finish();

    struct Renderer;

  private:
    std::unique_ptr<Renderer> renderer_;
};

// The PDF document of a whole stream.
std::string printStreamPdf(std::string_view stream);

// Whether this build draws PDF pages: the Linux build does; the Windows build, which lacks the
// libraries that set their text (fontconfig, harfbuzz), draws none (the tools refuse PDF there).
bool pdfPagesAvailable();

}  // namespace kinfolio
