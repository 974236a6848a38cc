/*
 * Resolves a font family to a file through fontconfig, opens it with HarfBuzz and answers what a
 * PDF writer asks of it: descriptor metrics, glyph numbers, advances and an embeddable subset. The
 * constructor reads the metrics once from the font's tables and refuses a file it cannot use; the
 * other methods then work on the face and font it left in Faces. HarfBuzz is scaled to answer in
 * the font's own units, and Faces turns these into thousandths of the font size. Glyph numbers
 * stay the same from lookup to subset.
 */
#include "report/pdf_font.h"

#include <fontconfig/fontconfig.h>
#include <hb-ot.h>
#include <hb-subset.h>
#include <hb.h>

#include <cmath>
#include <stdexcept>

namespace kinfolio {

namespace {

// The file and face index that fontconfig matches to the family.
std::pair<std::string, int> matchedFontFile(const std::string& family) {
    // The name is parsed as a fontconfig pattern, so a colon or a hyphen in it introduces
    // properties or a size instead of belonging to the family.
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
    if (pattern == nullptr) {
        throw std::runtime_error("no font " + family);
    }
    // Both substitutions have to come before the match: they add the configuration's rules and the
    // defaults that the matching compares.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    std::pair<std::string, int> found;
    FcChar8* file = nullptr;
    // The file name points into the match, so it is copied before the match is destroyed. Without
    // an index property the index stays 0.
    if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        found.first = reinterpret_cast<const char*>(file);
        FcPatternGetInteger(match, FC_INDEX, 0, &found.second);
    }
    if (match != nullptr) {
        FcPatternDestroy(match);
    }
    // Fontconfig offers its nearest font for an unknown family, so this means no match at all or
    // one without a file.
    if (found.first.empty()) {
        throw std::runtime_error("no font " + family);
    }
    return found;
}

// Reads a big-endian 16-bit value: 08 00 gives 2048. The caller checks that both bytes lie inside
// the table.
uint16_t word(const char* bytes, unsigned offset) {
    return static_cast<uint16_t>((static_cast<uint8_t>(bytes[offset]) << 8) |
                                 static_cast<uint8_t>(bytes[offset + 1]));
}

}  // namespace

struct PdfFont::Faces {
    hb_face_t* face = nullptr;
    hb_font_t* font = nullptr;
    PdfFontMetrics metrics;

    // Also runs when the PdfFont constructor throws halfway, as faces_ is complete by then;
    // HarfBuzz ignores the pointers still null.
    ~Faces() {
        hb_font_destroy(font);
        hb_face_destroy(face);
    }

    // With 2048 units per em, 1229 units give about 600.1; a descent of -483 gives -235.8, cut to
    // -235 as a whole number.
    double thousandths(hb_position_t units) const {
        return static_cast<double>(units) * 1000.0 / metrics.unitsPerEm;
    }
    // Whole thousandths, toward zero, as the font descriptor gives them.
    double wholeThousandths(hb_position_t units) const { return std::trunc(thousandths(units)); }
};

PdfFont::PdfFont(const std::string& family) : faces_(std::make_unique<Faces>()) {
    const auto [path, index] = matchedFontFile(family);
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(path.c_str());
    if (blob == nullptr) {
        throw std::runtime_error("the font file " + path + " cannot be read");
    }
    faces_->face = hb_face_create(blob, static_cast<unsigned>(index));
    // The face holds its own reference to the blob, so only ours ends here.
    hb_blob_destroy(blob);
    faces_->font = hb_font_create(faces_->face);
    const unsigned upem = hb_face_get_upem(faces_->face);
    // A scale equal to the units per em makes each position come back in font units, which
    // thousandths() expects.
    hb_font_set_scale(faces_->font, static_cast<int>(upem), static_cast<int>(upem));
    PdfFontMetrics& metrics = faces_->metrics;
    metrics.unitsPerEm = upem;

    hb_blob_t* head = hb_face_reference_table(faces_->face, HB_TAG('h', 'e', 'a', 'd'));
    unsigned headLength = 0;
    const char* headBytes = hb_blob_get_data(head, &headLength);
    // HarfBuzz makes a face even from a file that is no font, so the failure shows only here. The
    // length also covers the reads up to byte 43 below.
    if (headBytes == nullptr || headLength < 54 || hb_face_get_glyph_count(faces_->face) == 0) {
        hb_blob_destroy(head);
        throw std::runtime_error("the font file " + path + " is not a TrueType font");
    }
    // The box is four signed words from byte 36 on. The cast restores the sign: FE00 is -512, or
    // -250 thousandths at 2048 units per em.
    for (unsigned i = 0; i < 4; ++i) {
        metrics.box[i] =
            faces_->wholeThousandths(static_cast<int16_t>(word(headBytes, 36 + 2 * i)));
    }
    hb_blob_destroy(head);

    hb_position_t value = 0;
    hb_ot_metrics_get_position(faces_->font, HB_OT_METRICS_TAG_HORIZONTAL_ASCENDER, &value);
    metrics.ascent = faces_->wholeThousandths(value);
    hb_ot_metrics_get_position(faces_->font, HB_OT_METRICS_TAG_HORIZONTAL_DESCENDER, &value);
    metrics.descent = faces_->wholeThousandths(value);
    // The cap height as the top of the font's box: room for every accent above a capital.
    metrics.capHeight = metrics.box[3];

    char name[128] = {};
    unsigned length = sizeof name;
    hb_ot_name_get_utf8(faces_->face, HB_OT_NAME_ID_POSTSCRIPT_NAME, HB_LANGUAGE_INVALID, &length,
                        name);
    metrics.postScriptName = name;
    // The PDF font name is built from this one and needs something after its subset tag.
    if (metrics.postScriptName.empty()) {
        metrics.postScriptName = "Font";
    }
    hb_blob_t* post = hb_face_reference_table(faces_->face, HB_TAG('p', 'o', 's', 't'));
    unsigned postLength = 0;
    const char* postBytes = hb_blob_get_data(post, &postLength);
    // The fixed-pitch field is 32 bits wide at byte 12, so either half may hold the nonzero value;
    // without the table the font counts as proportional.
    metrics.fixedPitch = postBytes != nullptr && postLength >= 16 &&
                         (word(postBytes, 12) != 0 || word(postBytes, 14) != 0);
    hb_blob_destroy(post);
}

// Defined here because Faces is a complete type only in this file.
PdfFont::~PdfFont() = default;

const PdfFontMetrics& PdfFont::metrics() const {
    return faces_->metrics;
}

GlyphId PdfFont::glyph(char32_t character) const {
    hb_codepoint_t glyph = 0;
    // A glyph number above 16 bits counts as missing, since cutting it to GlyphId would name a
    // different glyph.
    if (hb_font_get_nominal_glyph(faces_->font, character, &glyph) == 0 || glyph > 0xffff) {
        return 0;
    }
    return static_cast<GlyphId>(glyph);
}

double PdfFont::advance(GlyphId glyph) const {
    return faces_->thousandths(hb_font_get_glyph_h_advance(faces_->font, glyph));
}

std::vector<uint8_t> PdfFont::subset(const std::vector<GlyphId>& glyphs) const {
    hb_subset_input_t* input = hb_subset_input_create_or_fail();
    if (input == nullptr) {
        throw std::runtime_error("the font cannot be embedded: out of memory");
    }
    // The set belongs to the input and goes with it.
    hb_set_t* kept = hb_subset_input_glyph_set(input);
    hb_set_add(kept, 0);
    for (GlyphId glyph : glyphs) {
        hb_set_add(kept, glyph);
    }
    // The glyphs keep their numbers, which the pages name them by.
    hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS);
    hb_face_t* subsetFace = hb_subset_or_fail(faces_->face, input);
    // Released before the result is tested, so that the failing path frees it too.
    hb_subset_input_destroy(input);
    if (subsetFace == nullptr) {
        throw std::runtime_error("the font cannot be embedded");
    }
    hb_blob_t* blob = hb_face_reference_blob(subsetFace);
    unsigned length = 0;
    const char* data = hb_blob_get_data(blob, &length);
    // Copied because the data lives only as long as the blob released next.
    std::vector<uint8_t> bytes(data, data + length);
    hb_blob_destroy(blob);
    hb_face_destroy(subsetFace);
    return bytes;
}

}  // namespace kinfolio
