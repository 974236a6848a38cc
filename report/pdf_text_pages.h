#pragma once
// A PDF document of pages of text in one font, written straight to a sink as each page is done:
// what the printed pages of a printer stream need, without a drawing library between them and
// the file. The text is bytes of a one-byte code of the caller's (code page 437 for the printed
// pages), each code standing for one glyph of the font and one character. The font is embedded
// as the subset of the glyphs the pages used (a CID font with its glyphs at their own numbers,
// the code in an encoding of its own and a ToUnicode map, so that the text can be searched and
// copied); page contents are compressed, a batch of pages at a time on other threads while the
// next pages are made, and go into the document in their order.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "report/pdf_font.h"

namespace kinfolio {

class PdfTextPages {
  public:
    using Sink = std::function<void(std::string_view)>;
    // Pages of width x height points; text in the font at fontSize points. What the sink throws
    // comes back out of the call that wrote, and the document is then unfinished.
    PdfTextPages(Sink sink, const PdfFont& font, double fontSize, double width, double height,
                 std::string_view creator);

    // The glyph and the character of a code; a code never given shows the font's missing glyph.
    void mapCode(uint8_t code, GlyphId glyph, char32_t character);

    // The glyphs of the codes one after the other at the font's advance, stretched across by
    // horizontalScale (1: as the font draws them), the first at x with its baseline at y; x and
    // y are points right of the left edge and below the top of the page.
    void showText(double x, double y, double horizontalScale, std::string_view codes);

    PdfTextPages(const PdfTextPages&) = delete;
    PdfTextPages& operator=(const PdfTextPages&) = delete;

    // The page being made is done and goes into the document (also an empty one).
    void endPage();
    // The font, the page tree and the cross-reference table. Nothing may follow.
    void finish();

    int pages() const { return pageCount_; }

  private:
    // The pages done so far, compressed, into the document.
    void writeDonePages();
    int newObject();
    void beginObject(int number);
    void put(std::string_view bytes);
    // A stream object, compressed here, and one compressed already.
    void putStream(int number, std::string_view dictionary, std::string_view data);
    void putPackedStream(int number, std::string_view dictionary, std::string_view packed);
    void putFont();

    Sink sink_;
    const PdfFont& font_;
    double fontSize_;
    double width_;
    double height_;
    std::string creator_;
    uint64_t written_ = 0;
    std::vector<uint64_t> offsets_;  // by object number; 0 for object 0
    std::vector<int> pageObjects_;
    std::string content_;            // the page being made
    std::vector<std::string> done_;  // pages made, not yet in the document
    int pageCount_ = 0;
    double scale_ = 1.0;                      // the horizontal scale the content has set
    std::array<GlyphId, 256> glyphs_{};       // by code
    std::array<char32_t, 256> characters_{};  // by code; 0 for none
    std::array<bool, 256> used_{};            // by code
};

}  // namespace kinfolio
