#pragma once
// The pages a 9-pin dot-matrix printer of the Epson and IBM families prints from a printer
// stream, drawn as a PDF document with real, searchable text.
//
// The paper is continuous US Letter, 8.5 x 11 inches, 66 lines a sheet at 6 lines per inch; the
// carriage is 8 inches wide with a quarter inch of paper left of it. The bytes the printer acts on:
//   13 CR          back to the left edge
//   10 LF          one line down (the column stays)
//   12 FF          to the top of the next sheet, at the left edge
//   15 SI          condensed print on: 17.1 characters per inch instead of 10
//   18 DC2         condensed print off
//   27 78 n        ESC N n, skip over the perforation: the last n lines of each sheet stay empty
// Every other byte is a character of code page 437 (bytes 1 to 31 and 127 print their PC
// symbols, byte 0 a blank), drawn in DejaVu Sans Mono; an escape byte that does not start the
// sequence above prints its symbol. A character that does not fit into the carriage starts the
// next line, and a line below the last one of a sheet is the first of the next sheet, as on
// continuous paper. A sheet goes into the document when a character was printed on it or a form
// feed sent it out; a document always has at least one page.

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
