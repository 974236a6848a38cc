#pragma once
// One TrueType font for the PDF documents Kinfolio writes itself: found through fontconfig as
// any program of the desktop finds it, its glyphs looked up by character, and the subset of the
// glyphs a document used, as the document embeds it.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kinfolio {

using GlyphId = uint16_t;

struct PdfFontMetrics {
    std::string postScriptName;  // "DejaVuSansMono"
    double unitsPerEm = 1000;
    // In thousandths of the font size, as a PDF font descriptor gives them.
    double ascent = 0;
    double descent = 0;
    double capHeight = 0;
    std::array<double, 4> box{};  // xMin, yMin, xMax, yMax
    bool fixedPitch = false;
};

class PdfFont {
  public:
    // The font fontconfig matches to the family; raises std::runtime_error, naming the family,
    // when there is none or its file cannot be read as a TrueType font.
    explicit PdfFont(const std::string& family);
    ~PdfFont();
    PdfFont(const PdfFont&) = delete;
    PdfFont& operator=(const PdfFont&) = delete;

    const PdfFontMetrics& metrics() const;
    // The glyph of a character; 0 (the font's missing glyph) when it has none.
    GlyphId glyph(char32_t character) const;
    // The advance of a glyph in thousandths of the font size.
    double advance(GlyphId glyph) const;
    // The TrueType file of the glyphs given (and glyph 0), each at its own number.
    std::vector<uint8_t> subset(const std::vector<GlyphId>& glyphs) const;

    struct Faces;

  private:
    std::unique_ptr<Faces> faces_;
};

}  // namespace kinfolio
