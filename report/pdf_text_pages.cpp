/*
 * Writes a PDF of text pages from front to back through a sink, without returning to bytes already
 * sent. showText() and endPage() collect page contents in a block; a full block goes to blocks_,
 * whose workers compress each page by itself, and writePages() turns the packed pages into
 * objects. The offset of each object is noted as it begins, so that finish() can end the document
 * with the cross-reference table. The font objects also wait for finish(), because only then is it
 * known which codes the pages used. Callers map their codes, show text and end each page, then
 * call finish() last.
 */
#include "report/pdf_text_pages.h"

#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <new>
#include <stdexcept>
#include <utility>

#include "platform/ordered_blocks.h"
#include "platform/processors.h"

namespace kinfolio {

namespace {

// The fixed objects; pages and their contents follow from firstPageObject on.
constexpr int catalogObject = 1;
// These numbers also stand as literal references in the dictionaries below, such as "/Parent 2 0
// R", so a constant and its references have to change together.
constexpr int pageTreeObject = 2;
constexpr int resourcesObject = 3;
constexpr int fontObject = 4;
constexpr int cidFontObject = 5;
constexpr int descriptorObject = 6;
constexpr int fontFileObject = 7;
constexpr int toUnicodeObject = 8;
constexpr int infoObject = 9;
constexpr int encodingObject = 10;
// The constructor gives offsets_ this many entries, which makes 11 the first number newObject()
// returns.
constexpr int firstPageObject = 11;

// Pages compressed by a thread in one go: enough to keep the threads busy, few enough to hold
// little.
constexpr size_t pagesPerBlock = 32;

// The bytes a literal string writes with a backslash before them: its own three marks and the
// line ends, which a reader may turn into one another.
constexpr std::array<bool, 256> escaped = [] {
    std::array<bool, 256> marks{};
    for (const char mark : {'(', ')', '\\', '\r', '\n'}) {
        marks[static_cast<uint8_t>(mark)] = true;
    }
    return marks;
}();

// A number as PDF writes it: at most three decimals (or as many as given), no trailing zeros.
void appendNumber(std::string& text, double value, int decimals = 3) {
    char buffer[48];
    // to_chars ignores the locale, so the decimal separator is the point PDF requires.
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    std::string_view digits(buffer, static_cast<size_t>(result.ptr - buffer));
    // Zeros go only after a point: 12.500 becomes 12.5 and 100.000 becomes 100, while a 100
    // written without decimals keeps its zeros.
    if (digits.find('.') != std::string_view::npos) {
        while (digits.back() == '0') {
            digits.remove_suffix(1);
        }
        if (digits.back() == '.') {
            digits.remove_suffix(1);
        }
    }
    // A tiny negative value such as -0.0001 rounds to -0.000 and is trimmed to this.
    if (digits == "-0") {
        digits = "0";
    }
    text += digits;
}

void appendInteger(std::string& text, uint64_t value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    text.append(buffer, result.ptr);
}

void appendHex2(std::string& text, uint32_t value) {
    constexpr char digits[] = "0123456789ABCDEF";
    text += digits[(value >> 4) & 0xf];
    text += digits[value & 0xf];
}

void appendHex4(std::string& text, uint32_t value) {
    constexpr char digits[] = "0123456789ABCDEF";
    for (int shift = 12; shift >= 0; shift -= 4) {
        text += digits[(value >> shift) & 0xf];
    }
}

// A character of the ToUnicode map: its UTF-16 code units in hex.
void appendUtf16Hex(std::string& text, char32_t character) {
    if (character >= 0x10000) {
        // Characters beyond 16 bits become a surrogate pair: for 1F600 the rest is F600, which
        // gives D83D and DE00.
        const char32_t rest = character - 0x10000;
        appendHex4(text, 0xd800 + (rest >> 10));
        appendHex4(text, 0xdc00 + (rest & 0x3ff));
    } else {
        appendHex4(text, character);
    }
}

// A deflate compressor of libdeflate, which compresses a whole buffer at once.
class Compressor {
  public:
    // Level 1 is libdeflate's fastest compression.
    Compressor() : compressor_(libdeflate_alloc_compressor(1)) {
        if (compressor_ == nullptr) {
            throw std::bad_alloc();
        }
    }
    ~Compressor() { libdeflate_free_compressor(compressor_); }
    // A copy would free the same compressor twice. With no move either, a vector of these has to
    // be built at its full size.
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;

    // The data in the zlib format of FlateDecode, at the end of out.
    void append(std::string_view data, std::string& out) {
        const size_t start = out.size();
        // Room for the worst case is added first, then cut back to the length really written; what
        // out already held stays in front.
        out.resize(start + libdeflate_zlib_compress_bound(compressor_, data.size()));
        const size_t length = libdeflate_zlib_compress(compressor_, data.data(), data.size(),
                                                       out.data() + start, out.size() - start);
        if (length == 0) {
            throw std::runtime_error("PDF rendering failed: a page cannot be compressed");
        }
        out.resize(start + length);
    }

  private:
    libdeflate_compressor* compressor_;
};

// Pages in a block: each its length in four bytes, then its bytes.
constexpr size_t pageLengthBytes = 4;

void appendPageLength(std::string& block, size_t length) {
    // Lowest byte first: a length of 300 is stored as 2C 01 00 00. Four bytes limit a page to less
    // than 4 GiB.
    for (size_t i = 0; i < pageLengthBytes; ++i) {
        block += static_cast<char>((length >> (8 * i)) & 0xff);
    }
}

void setPageLength(std::string& block, size_t at, size_t length) {
    // Fills in a length reserved earlier. The place is an offset because the string may move in
    // memory as the page grows.
    for (size_t i = 0; i < pageLengthBytes; ++i) {
        block[at + i] = static_cast<char>((length >> (8 * i)) & 0xff);
    }
}

// Each page of a block in turn.
template <typename Action>
void forEachPage(std::string_view block, Action action) {
    // Raw and packed blocks share this layout. A length of 0 still reaches the action, so blank
    // pages are kept; the view passed on is valid only while the block is unchanged.
    while (block.size() >= pageLengthBytes) {
        size_t length = 0;
        for (size_t i = 0; i < pageLengthBytes; ++i) {
            length |= size_t{static_cast<uint8_t>(block[i])} << (8 * i);
        }
        action(block.substr(pageLengthBytes, length));
        block.remove_prefix(pageLengthBytes + length);
    }
}

unsigned compressingThreads() {
    // The constructor asks for this number twice, for the compressors and for the workers of
    // blocks_. The two must agree, because a worker's number indexes its compressor.
    return std::min(usableProcessors(), 4U);
}

}  // namespace

struct PdfTextPages::Compressors {
    explicit Compressors(unsigned threads)
        : compressors(std::max(threads, 1U)), room(compressors.size()) {}
    // One compressor and one buffer per worker, so that workers share neither and need no lock.
    // This member stays ahead of room, whose size is taken from it.
    std::vector<Compressor> compressors;
    std::vector<std::string> room;  // for the compressed pages of each thread's block
};

PdfTextPages::PdfTextPages(Sink sink, const PdfFont& font, double fontSize, double width,
                           double height, std::string_view creator)
    : sink_(std::move(sink)),
      font_(font),
      fontSize_(fontSize),
      width_(width),
      height_(height),
      creator_(creator),
      offsets_(firstPageObject, 0),
      compressors_(std::make_unique<Compressors>(compressingThreads())),
      blocks_(
          compressingThreads(),
          [this](unsigned worker, size_t, std::string& block) {
              std::string& packed = compressors_->room[worker];
              packed.clear();
              Compressor& compressor = compressors_->compressors[worker];
              try {
                  forEachPage(block, [&](std::string_view page) {
                      const size_t start = packed.size();
                      // The packed length is known only after compressing, so a zero holds its
                      // place. A page starting at 0 that brings the buffer to 904 bytes is then
                      // given length 900.
                      appendPageLength(packed, 0);
                      compressor.append(page, packed);
                      setPageLength(packed, start, packed.size() - start - pageLengthBytes);
                  });
              } catch (...) {
                  block.clear();  // no page of the block goes into the document
                  throw;
              }
              // The packed pages leave in the block, and the raw block's memory becomes this
              // worker's buffer for the next one.
              block.swap(packed);
          },
          [this](std::string& packed) { writePages(packed); }) {
    // The string belongs to blocks_ and is filled in place until it is handed over. It may come
    // back with old contents, hence the clearing.
    block_ = &blocks_.next();
    block_->clear();
    // A binary comment on the second line marks the file as binary for programs that look.
    put("%PDF-1.5\n%\xb5\xed\xae\xfb\n");
}

// Does not complete the document: without finish() it has no page tree, font or cross-reference
// table.
PdfTextPages::~PdfTextPages() = default;

void PdfTextPages::mapCode(uint8_t code, GlyphId glyph, char32_t character) {
    // Nothing is written yet. The tables are read in putFont(), so the last mapping of a code
    // holds for all pages, including those already shown. A character of 0 keeps the code out of
    // the text map.
    glyphs_[code] = glyph;
    characters_[code] = character;
}

void PdfTextPages::showText(double x, double y, double horizontalScale, std::string_view codes) {
    // Empty text does not begin a page, so a page given nothing else is still recorded as blank.
    if (codes.empty()) {
        return;
    }
    std::string& content = *block_;
    if (!pageBegun_) {
        // The page begins with its first text: its length is reserved here and filled in by
        // endPage().
        pageStart_ = content.size();
        appendPageLength(content, 0);
        // The size as exact as the positions it sets: a line of 136 characters stays within a
        // thousandth of a point.
        content += "BT\n/F1 ";
        appendNumber(content, fontSize_, 6);
        content += " Tf\n";
        // Each page is a content stream of its own, in which PDF starts again at 100 percent, so
        // the remembered scale must start again too.
        scale_ = 1.0;
        pageBegun_ = true;
    }
    // Tz takes a percentage, so 0.6 is written as 60, and only when the scale differs from that of
    // the text before.
    if (horizontalScale != scale_) {
        appendNumber(content, horizontalScale * 100.0);
        content += " Tz\n";
        scale_ = horizontalScale;
    }
    // Tm sets the whole text matrix, so each position is absolute and does not depend on how far
    // earlier text advanced.
    content += "1 0 0 1 ";
    appendNumber(content, x);
    content += ' ';
    // Callers measure y from the top of the page and PDF from the bottom: on a page 792 high, 72
    // becomes 720.
    appendNumber(content, height_ - y);
    content += " Tm(";
    // The runs between the bytes a literal string escapes go in whole.
    size_t plain = 0;
    // For the codes a(b this appends "a", then the bracket with its backslash, and leaves "b" to
    // the append after the loop. Each code is also marked as used, which decides what putFont()
    // embeds.
    for (size_t i = 0; i < codes.size(); ++i) {
        const auto code = static_cast<uint8_t>(codes[i]);
        used_[code] = true;
        if (!escaped[code]) {
            continue;
        }
        content.append(codes.substr(plain, i - plain));
        content += '\\';
        // Line ends are written as the letters r and n, since a raw one after a backslash would be
        // read as a line continuation and vanish.
        content += code == '\r' ? 'r' : code == '\n' ? 'n' : static_cast<char>(code);
        plain = i + 1;
    }
    content.append(codes.substr(plain));
    content += ")Tj\n";
}

void PdfTextPages::endPage() {
    std::string& content = *block_;
    if (pageBegun_) {
        content += "ET\n";
        // The length counts the content alone, without its own four bytes.
        setPageLength(content, pageStart_, content.size() - pageStart_ - pageLengthBytes);
        pageBegun_ = false;
    } else {
        // A blank page is a bare length of 0, which still becomes a page object.
        appendPageLength(content, 0);
    }
    ++pageCount_;
    // Blocks change only between pages, because pageStart_ is an offset into the current block.
    if (++blockPages_ >= pagesPerBlock) {
        handOverBlock();
    }
}

void PdfTextPages::handOverBlock() {
    blockPages_ = 0;
    // From here the old block belongs to the workers, so block_ must move to another before
    // anything is appended.
    blocks_.handOver();
    block_ = &blocks_.next();
    block_->clear();
}

void PdfTextPages::writePages(std::string_view packedPages) {
    forEachPage(packedPages, [&](std::string_view packed) {
        // Each page takes two numbers, contents first: 11 and 12 for the first page, 13 and 14 for
        // the second.
        const int contents = newObject();
        putPackedStream(contents, "", packed);
        const int page = newObject();
        beginObject(page);
        std::string text = "<</Type/Page/Parent 2 0 R/MediaBox[0 0 ";
        appendNumber(text, width_);
        text += ' ';
        appendNumber(text, height_);
        text += "]/Resources 3 0 R/Contents ";
        appendInteger(text, static_cast<uint64_t>(contents));
        text += " 0 R>>\nendobj\n";
        put(text);
        // Kept in the order of writing, which becomes the page order in the document's page tree.
        pageObjects_.push_back(page);
    });
}

void PdfTextPages::finish() {
    // Every page with text must have been ended by now. After an exact multiple of 32 pages, such
    // as 64, the last block has already gone and there is nothing to hand over.
    if (blockPages_ > 0) {
        handOverBlock();
    }
    // Has to come before the page tree, which lists the objects that writePages() adds for the
    // last blocks.
    blocks_.finish();
    std::string text;
    beginObject(pageTreeObject);
    text = "<</Type/Pages/Count ";
    appendInteger(text, pageObjects_.size());
    text += "/Kids[";
    for (size_t i = 0; i < pageObjects_.size(); ++i) {
        if (i % 10 == 0) {
            text += '\n';
        }
        appendInteger(text, static_cast<uint64_t>(pageObjects_[i]));
        text += " 0 R ";
    }
    text += "]>>\nendobj\n";
    put(text);
    beginObject(resourcesObject);
    put("<</Font<</F1 4 0 R>>>>\nendobj\n");
    putFont();
    beginObject(catalogObject);
    put("<</Type/Catalog/Pages 2 0 R>>\nendobj\n");
    beginObject(infoObject);
    put("<</Creator(" + creator_ + ")/Producer(" + creator_ + ")>>\nendobj\n");

    // Taken before the table is sent, because startxref must give the place where the table
    // begins.
    const uint64_t xref = written_;
    text = "xref\n0 ";
    // The count includes entry 0, the head of the free list: two pages use objects up to 14 and
    // give 15 entries.
    appendInteger(text, offsets_.size());
    text += "\n0000000000 65535 f \n";
    for (size_t number = 1; number < offsets_.size(); ++number) {
        char digits[24];
        const auto result = std::to_chars(digits, digits + sizeof digits, offsets_[number]);
        const size_t length = static_cast<size_t>(result.ptr - digits);
        // Entries have a fixed length of 20 bytes, so that readers can jump to one by number. An
        // offset of 12345 is padded to 0000012345, and the space before the line end is part of
        // the 20.
        text.append(length < 10 ? 10 - length : 0, '0');
        text.append(digits, result.ptr);
        text += " 00000 n \n";
    }
    text += "trailer\n<</Size ";
    appendInteger(text, offsets_.size());
    text += "/Root 1 0 R/Info 9 0 R>>\nstartxref\n";
    appendInteger(text, xref);
    text += "\n%%EOF\n";
    put(text);
}

void PdfTextPages::putFont() {
    const PdfFontMetrics& metrics = font_.metrics();
    std::vector<GlyphId> glyphs;
    // Runs after the last page, when used_ is complete; codes mapped but not shown add nothing to
    // the font.
    for (size_t code = 0; code < used_.size(); ++code) {
        if (used_[code]) {
            glyphs.push_back(glyphs_[code]);
        }
    }
    std::sort(glyphs.begin(), glyphs.end());
    // Several codes may share a glyph, while the widths and the subset need each glyph once.
    // Sorting comes first because unique() removes only neighbours, and it makes the tag below
    // independent of code order.
    glyphs.erase(std::unique(glyphs.begin(), glyphs.end()), glyphs.end());
    // The subset's name: a tag of six capitals made from its glyphs, as PDF names a subset.
    uint32_t hash = 2166136261U;
    for (GlyphId glyph : glyphs) {
        hash = (hash ^ glyph) * 16777619U;
    }
    std::string name;
    // The letters are the base-26 digits of the hash, lowest first: 27 would give BBAAAA.
    for (int i = 0; i < 6; ++i) {
        name += static_cast<char>('A' + hash % 26);
        hash /= 26;
    }
    name += '+';
    name += metrics.postScriptName;

    // A shown byte passes through object 10 to a CID, which the identity mapping of object 5 takes
    // as the glyph number; object 8 leads from the same byte to its character for searching and
    // copying.
    beginObject(fontObject);
    put("<</Type/Font/Subtype/Type0/BaseFont/" + name +
        "/Encoding 10 0 R/DescendantFonts[5 0 R]/ToUnicode 8 0 R>>\nendobj\n");

    // Widths in whole thousandths of the font size.
    std::string text = "<</Type/Font/Subtype/CIDFontType2/BaseFont/" + name +
                       "/CIDSystemInfo<</Registry(Adobe)/Ordering(Identity)/Supplement 0>>"
                       "/FontDescriptor 6 0 R/CIDToGIDMap/Identity/W[";
    // Each width stands behind its own glyph number: glyph 68 with an advance of 602.05 becomes
    // 68[602].
    for (GlyphId glyph : glyphs) {
        appendInteger(text, glyph);
        text += '[';
        appendNumber(text, std::round(font_.advance(glyph)));
        text += "]";
    }
    text += "]>>\nendobj\n";
    beginObject(cidFontObject);
    put(text);

    text = "<</Type/FontDescriptor/FontName/" + name + "/Flags 32/FontBBox[";
    for (double value : metrics.box) {
        appendNumber(text, value);
        text += ' ';
    }
    text += "]/ItalicAngle 0/Ascent ";
    appendNumber(text, metrics.ascent);
    text += "/Descent ";
    appendNumber(text, metrics.descent);
    text += "/CapHeight ";
    appendNumber(text, metrics.capHeight);
    text += "/StemV 80/FontFile2 7 0 R>>\nendobj\n";
    beginObject(descriptorObject);
    put(text);

    // The identity mapping works only because the subset leaves each glyph at its old number.
    // Length1 is the size before compression, while putPackedStream() adds the compressed one.
    const std::vector<uint8_t> file = font_.subset(glyphs);
    putStream(fontFileObject, "/Length1 " + std::to_string(file.size()),
              std::string_view(reinterpret_cast<const char*>(file.data()), file.size()));

    // The codes as CIDs (which are the glyphs), and as characters.
    const auto codeMap = [&](std::string_view head, std::string_view registry,
                             std::string_view cmapName, bool characters) {
        // Builds either map from the same frame: bytes to glyph numbers, or bytes to characters.
        // The range 00 to FF declares every code to be one byte long.
        std::string map = std::string(head) + "/CIDSystemInfo<</Registry(Adobe)/Ordering(" +
                          std::string(registry) + ")/Supplement 0>>def\n/CMapName/" +
                          std::string(cmapName) +
                          " def\n/CMapType 2 def\n"
                          "1 begincodespacerange\n<00><FF>\nendcodespacerange\n";
        std::vector<uint8_t> codes;
        for (size_t code = 0; code < used_.size(); ++code) {
            // A code without a character is left out of the text map only; the encoding still
            // needs it to draw its glyph.
            if (used_[code] && (!characters || characters_[code] != 0)) {
                codes.push_back(static_cast<uint8_t>(code));
            }
        }
        // A CMap section may hold at most 100 entries, so 230 codes go out as sections of 100, 100
        // and 30.
        for (size_t first = 0; first < codes.size(); first += 100) {
            const size_t count = std::min<size_t>(100, codes.size() - first);
            appendInteger(map, count);
            map += characters ? " beginbfchar\n" : " begincidchar\n";
            for (size_t i = first; i < first + count; ++i) {
                // Code 41 for the letter A becomes <41><0041> in the text map, and <41> 36 in the
                // encoding if its glyph is 36.
                map += '<';
                appendHex2(map, codes[i]);
                map += '>';
                if (characters) {
                    map += '<';
                    appendUtf16Hex(map, characters_[codes[i]]);
                    map += '>';
                } else {
                    map += ' ';
                    appendInteger(map, glyphs_[codes[i]]);
                }
                map += '\n';
            }
            map += characters ? "endbfchar\n" : "endcidchar\n";
        }
        map += "endcmap\nCMapName currentdict/CMap defineresource pop\nend\nend\n";
        return map;
    };
    // The dictionary repeats the name and system info that stand inside the map, so a change to
    // one has to be made in the other.
    putStream(encodingObject,
              "/Type/CMap/CMapName/Kinfolio-Bytes/CIDSystemInfo<</Registry(Adobe)/Ordering("
              "Identity)/Supplement 0>>",
              codeMap("/CIDInit/ProcSet findresource begin\n12 dict begin\nbegincmap\n", "Identity",
                      "Kinfolio-Bytes", false));
    putStream(toUnicodeObject, "",
              codeMap("/CIDInit/ProcSet findresource begin\n12 dict begin\nbegincmap\n", "UCS",
                      "Adobe-Identity-UCS", true));
}

int PdfTextPages::newObject() {
    // The index in offsets_ is the object number. The 0 is only a placeholder until beginObject()
    // notes the real offset.
    offsets_.push_back(0);
    return static_cast<int>(offsets_.size() - 1);
}

void PdfTextPages::beginObject(int number) {
    // Noted before the header goes out, since the cross-reference entry must point at the object's
    // number.
    offsets_[static_cast<size_t>(number)] = written_;
    std::string text;
    appendInteger(text, static_cast<uint64_t>(number));
    text += " 0 obj\n";
    put(text);
}

void PdfTextPages::put(std::string_view bytes) {
    // All output passes through here; bytes sent to the sink any other way would shift the offsets
    // noted after them.
    sink_(bytes);
    written_ += bytes.size();
}

void PdfTextPages::putStream(int number, std::string_view dictionary, std::string_view data) {
    std::string packed;
    // Uses a compressor made for this one call, apart from those that belong to the workers.
    Compressor().append(data, packed);
    putPackedStream(number, dictionary, packed);
}

void PdfTextPages::putPackedStream(int number, std::string_view dictionary,
                                   std::string_view packed) {
    beginObject(number);
    std::string text = "<<";
    text += dictionary;
    text += "/Filter/FlateDecode/Length ";
    // Length counts the packed bytes alone, not the line end put before endstream. The dictionary
    // argument holds bare entries without their brackets and may be empty.
    appendInteger(text, packed.size());
    text += ">>\nstream\n";
    put(text);
    put(packed);
    put("\nendstream\nendobj\n");
}

}  // namespace kinfolio
