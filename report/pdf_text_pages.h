#pragma once
// A PDF document of pages of text in one font, written straight to a sink as each page is done:
// what the printed pages of a printer stream need, without a drawing library between them and
// the file. The text is bytes of a one-byte code of the caller's (code page 437 for the printed
// pages), each code standing for one glyph of the font and one character. The font is embedded
// as the subset of the glyphs the pages used (a CID font with its glyphs at their own numbers,
// the code in an encoding of its own and a ToUnicode map, so that the text can be searched and
// copied); page contents are compressed a block of pages at a time on other threads while the
// next pages are made, and go into the document in their order.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ordered_blocks.h"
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

    ~PdfTextPages();
    PdfTextPages(const PdfTextPages&) = delete;
    PdfTextPages& operator=(const PdfTextPages&) = delete;

    // The page being made is done and goes into the document (also an empty one).
    void endPage();
    // The font, the page tree and the cross-reference table. Nothing may follow.
    void finish();

    int pages() const { return pageCount_; }

  private:
    struct Compressors;

    // The block being made goes to be compressed, and the next one begins.
    void handOverBlock();
    // The pages of a block, compressed, into the document.
    void writePages(std::string_view packedPages);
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
    std::unique_ptr<Compressors> compressors_;  // one for each thread that compresses pages
    // Blocks of pages compressed on other threads; the block being made is its next block, each
    // page as its length (four bytes) and its content.
    OrderedBlocks blocks_;
    std::string* block_ = nullptr;
    bool pageBegun_ = false;  // whether the page being made has text
    size_t pageStart_ = 0;    // where it begins in the block
    size_t blockPages_ = 0;
    int pageCount_ = 0;
    double scale_ = 1.0;                      // the horizontal scale the content has set
    std::array<GlyphId, 256> glyphs_{};       // by code
    std::array<char32_t, 256> characters_{};  // by code; 0 for none
    std::array<bool, 256> used_{};            // by code
};

}  // namespace kinfolio
