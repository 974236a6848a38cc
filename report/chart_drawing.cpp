/*
 * Draws a pedigree or a descendant list as a PDF or SVG document and gives back its bytes.
 * ChartCanvas holds the Cairo surface, the place of the current page and the bytes written so far;
 * both drawings give it positions in points from the top left corner of the page. Pedigree boxes
 * are placed by their entry numbers, while descendants are first turned into rows and then spread
 * over pages. The number of pages must be known when the canvas is made, because the height of an
 * SVG is fixed then, and finish comes last, since it completes the bytes.
 */
#include "report/chart_drawing.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "base/code_page_437.h"
#include "report/chart_text.h"

namespace kinfolio {

namespace {

constexpr double pointsPerInch = 72.0;
constexpr double margin = 0.5 * pointsPerInch;
constexpr double headingHeight = 24.0;
constexpr double boxGap = 18.0;  // between the boxes of two generations
constexpr double boxPadding = 3.0;
constexpr double textSize = 7.0;
constexpr double headingSize = 11.0;
constexpr double lineWidth = 0.7;
constexpr const char* fontFamily = "DejaVu Sans";

struct PageSize {
    double width;
    double height;
};

// Both papers lie on their long side, in points: A4 is 841.89 by 595.28, the other 792 by 612.
PageSize pageSize(ChartPaper paper) {
    if (paper == ChartPaper::a4) {
        return {841.89, 595.28};
    }
    return {11.0 * pointsPerInch, 8.5 * pointsPerInch};
}

std::string utf8Of(std::string_view cp437) {
    std::string text;
    for (char byte : cp437) {
        // The cast keeps bytes from 128 up positive where char is signed.
        appendUtf8(text, cp437ToUnicode(static_cast<uint8_t>(byte)));
    }
    return text;
}

// Cairo calls this with each piece of the document as it writes it; closure is the canvas's
// bytes_, whose address must stay the same as long as the surface lives.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// One document: its surface, its pages and the text set on them.
class ChartCanvas {
  public:
    ChartCanvas(ChartDrawing form, ChartPaper paper, int pages)
        : form_(form), page_(pageSize(paper)) {
        if (form == ChartDrawing::pdf) {
            surface_ = cairo_pdf_surface_create_for_stream(appendBytes, &bytes_, page_.width,
                                                           page_.height);
            cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR, "Kinfolio");
        } else {
            // An SVG is one tall picture with the pages below each other: 3 pages of 612 points
            // make it 1836 high. With no pages it still gets the height of one.
            surface_ = cairo_svg_surface_create_for_stream(appendBytes, &bytes_, page_.width,
                                                           page_.height * std::max(pages, 1));
        }
        cr_ = cairo_create(surface_);
        layout_ = pango_cairo_create_layout(cr_);
        cairo_font_options_t* options = cairo_font_options_create();
        // Without hinting, glyph widths are not rounded to whole units, so text measured at these
        // small sizes keeps its true proportions.
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        pango_cairo_context_set_font_options(pango_layout_get_context(layout_), options);
        cairo_font_options_destroy(options);
        startPage();
    }
    // Destroying a surface that was not finished can still write to bytes_, which is there until
    // this body ends.
    ~ChartCanvas() {
        g_object_unref(layout_);
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
    }
    ChartCanvas(const ChartCanvas&) = delete;
    ChartCanvas& operator=(const ChartCanvas&) = delete;

    const PageSize& page() const { return page_; }

    // A PDF page is given out and a new one begins at the same coordinates; in an SVG the origin
    // moves down by one page height instead.
    void nextPage() {
        if (form_ == ChartDrawing::pdf) {
            cairo_show_page(cr_);
        } else {
            top_ += page_.height;
        }
        startPage();
    }

    // Text from a code page 437 text at x, y (its top), broken into lines of width; gives its
    // height. A text on one line (a name) is set smaller where it is longer than the width.
    // Measured only, not drawn, when draw is false.
    enum class Lines { wrapped, one };
    double text(double x, double y, double width, std::string_view cp437, double size, bool bold,
                Lines lines, bool draw = true) {
        const std::string text = utf8Of(cp437);
        const bool oneLine = lines == Lines::one;
        // A text on one line is first set without a width, so that its natural length can be
        // measured.
        setText(text, size, bold, oneLine ? -1 : width);
        if (oneLine) {
            int textWidth = 0;
            pango_layout_get_size(layout_, &textWidth, nullptr);
            const double wide = static_cast<double>(textWidth) / PANGO_SCALE;
            if (wide > width) {
                // Width grows in proportion to the size: a name 125 wide at size 7, with room for
                // 100, is set again at 7 * 100 / 125 = 5.6.
                setText(text, size * width / wide, bold, -1);
            }
        }
        if (draw) {
            cairo_move_to(cr_, x, top_ + y);
            pango_cairo_show_layout(cr_, layout_);
        }
        int height = 0;
        pango_layout_get_size(layout_, nullptr, &height);
        // The least height is 1.15 times the size asked for, 8.05 at size 7, so that a name set
        // smaller does not make its line lower than that.
        return std::max(static_cast<double>(height) / PANGO_SCALE, size * 1.15);
    }

    void box(double x, double y, double width, double height) {
        cairo_rectangle(cr_, x, top_ + y, width, height);
        cairo_stroke(cr_);
    }

    void line(const std::vector<std::pair<double, double>>& points) {
        for (size_t i = 0; i < points.size(); ++i) {
            if (i == 0) {
                cairo_move_to(cr_, points[i].first, top_ + points[i].second);
            } else {
                cairo_line_to(cr_, points[i].first, top_ + points[i].second);
            }
        }
        cairo_stroke(cr_);
    }

    // Gives out the last page, which nextPage has not done, and then has Cairo write the rest
    // through appendBytes. The bytes are moved out, so the canvas cannot be used afterwards.
    std::string finish() {
        cairo_show_page(cr_);
        cairo_surface_finish(surface_);
        // A surface keeps its error once it has one, so this single test after the end also covers
        // what went wrong on it earlier.
        if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
            throw std::runtime_error(std::string("the chart cannot be drawn: ") +
                                     cairo_status_to_string(cairo_surface_status(surface_)));
        }
        return std::move(bytes_);
    }

  private:
    // The layout of the text at the size, broken into lines of width (none when negative).
    void setText(const std::string& text, double size, bool bold, double width) {
        PangoFontDescription* font = pango_font_description_new();
        pango_font_description_set_family(font, fontFamily);
        // An absolute size is in the units of the drawing, not scaled by a screen resolution, so 7
        // means 7 points on the page.
        pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
        pango_font_description_set_weight(font, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
        pango_layout_set_font_description(layout_, font);
        pango_font_description_free(font);
        pango_layout_set_width(layout_, width < 0 ? -1 : static_cast<int>(width * PANGO_SCALE));
        // Lines break between words, and inside a word only where it is longer than the width by
        // itself.
        pango_layout_set_wrap(layout_, PANGO_WRAP_WORD_CHAR);
        pango_layout_set_text(layout_, text.data(), static_cast<int>(text.size()));
    }

    void startPage() {
        if (form_ == ChartDrawing::svg) {
            // Each page on white, as on paper.
            cairo_set_source_rgb(cr_, 1, 1, 1);
            cairo_rectangle(cr_, 0, top_, page_.width, page_.height);
            cairo_fill(cr_);
        }
        // Black is set after the white ground, which would otherwise leave its colour to the text
        // and lines. It is set again for each page together with the line width.
        cairo_set_source_rgb(cr_, 0, 0, 0);
        cairo_set_line_width(cr_, lineWidth);
    }

    ChartDrawing form_;
    PageSize page_;
    std::string bytes_;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
    PangoLayout* layout_ = nullptr;
    double top_ = 0;  // the top of the page being drawn (SVG: the pages one below the other)
};

// The lines of a pedigree box: the number and name, then birth and death (or the note of a
// reference or a loop).
std::vector<std::string> boxLines(const Pedigree& pedigree, const PedigreeEntry& entry) {
    // Throws when the entry's person is not among the people of the pedigree.
    const ChartPerson& person = pedigree.people.at(entry.rin);
    std::vector<std::string> lines = {std::to_string(entry.number) + " " + chartNameText(person)};
    if (entry.loop || entry.see != 0) {
        std::string note = pedigreeNote(entry);
        lines.push_back(note.starts_with(", ") ? note.substr(2) : note);
        return lines;
    }
    lines.push_back(birthLine(person));
    lines.push_back(deathLine(person));
    if (entry.continuedOn != 0) {
        lines.push_back("continued on chart " + std::to_string(entry.continuedOn));
    }
    return lines;
}

// The name of a box on one line, its other lines broken where they are long.
ChartCanvas::Lines lineForm(size_t line) {
    return line == 0 ? ChartCanvas::Lines::one : ChartCanvas::Lines::wrapped;
}

// Each generation is a column, cut into twice as many equal slots as the one before, and each box
// is centred in its slot. With the paper 612 high, the slots share 516 points below the heading:
// one of 516, two of 258, four of 129.
void drawPedigreePage(ChartCanvas& canvas, const Pedigree& pedigree, const PedigreePage& page) {
    const PageSize& size = canvas.page();
    canvas.text(margin, margin, size.width - 2 * margin, pedigreeHeading(pedigree, page),
                headingSize, true, ChartCanvas::Lines::one);
    const double top = margin + headingHeight;
    const double height = size.height - top - margin;
    const double columns = pedigreeGenerationsPerChart;
    const double boxWidth = (size.width - 2 * margin - (columns - 1) * boxGap) / columns;
    for (int depth = 0; depth < page.generations; ++depth) {
        // The ancestors at a depth have consecutive numbers starting at the root's number shifted
        // by the depth: from root 5, depth 1 holds 10 and 11, depth 2 holds 20 to 23.
        const uint32_t first = page.root << static_cast<unsigned>(depth);
        const uint32_t count = 1U << static_cast<unsigned>(depth);
        const double slot = height / count;
        const double x = margin + depth * (boxWidth + boxGap);
        for (uint32_t i = 0; i < count; ++i) {
            const PedigreeEntry* entry = pedigreeEntry(pedigree, first + i);
            // An unknown ancestor leaves its slot empty; the others keep their places.
            if (entry == nullptr) {
                continue;
            }
            const std::vector<std::string> lines = boxLines(pedigree, *entry);
            const double textWidth = boxWidth - 2 * boxPadding;
            // The lines are measured before anything is drawn, because the top of the box, and so
            // of its first line, depends on the height of them all.
            std::vector<double> heights;
            double boxHeight = 2 * boxPadding;
            for (size_t l = 0; l < lines.size(); ++l) {
                heights.push_back(
                    canvas.text(0, 0, textWidth, lines[l], textSize, l == 0, lineForm(l), false));
                boxHeight += heights.back();
            }
            const double middle = top + (i + 0.5) * slot;
            double y = middle - boxHeight / 2;
            canvas.box(x, y, boxWidth, boxHeight);
            y += boxPadding;
            for (size_t l = 0; l < lines.size(); ++l) {
                canvas.text(x + boxPadding, y, textWidth, lines[l], textSize, l == 0, lineForm(l));
                y += heights[l];
            }
            // The lines to the parents' boxes, from the right edge of this one.
            if (depth + 1 < page.generations) {
                // The parents have slots half as high in the next column, at places 2 * i and 2 *
                // i + 1. For the root on paper 612 high, their middles are 60 + 0.5 * 258 = 189
                // and 60 + 1.5 * 258 = 447, the same as the next depth computes for its boxes.
                const double parentSlot = slot / 2;
                const double right = x + boxWidth;
                const double bend = right + boxGap / 2;
                for (uint32_t side = 0; side < 2; ++side) {
                    // Numbers double from child to parent: the parents of 5 are 10 and 11. No line
                    // is drawn towards an empty slot.
                    if (pedigreeEntry(pedigree, 2 * (first + i) + side) == nullptr) {
                        continue;
                    }
                    const double parentMiddle = top + (2 * i + side + 0.5) * parentSlot;
                    canvas.line({{right, middle},
                                 {bend, middle},
                                 {bend, parentMiddle},
                                 {right + boxGap, parentMiddle}});
                }
            }
        }
    }
}

}  // namespace

std::string pedigreeDrawing(const Pedigree& pedigree, ChartDrawing form, ChartPaper paper) {
    ChartCanvas canvas(form, paper, static_cast<int>(pedigree.pages.size()));
    for (size_t i = 0; i < pedigree.pages.size(); ++i) {
        // The canvas has already started its first page when it was made.
        if (i > 0) {
            canvas.nextPage();
        }
        drawPedigreePage(canvas, pedigree, pedigree.pages[i]);
    }
    return canvas.finish();
}

namespace {

// A row of the descendant list: its text, indent and whether it names a person of the
// register (who gets the line from their parent).
struct ListRow {
    std::string text;
    int generation = 1;
    bool person = false;
    bool bold = false;
};

// Gives each entry a row with the name and, below it, one with birth and death. A spouse's name
// row also carries the marriage.
std::vector<ListRow> listRows(const Descendants& descendants) {
    std::vector<ListRow> rows;
    for (const DescendantEntry& entry : descendants.entries) {
        const ChartPerson& person = descendants.people.at(entry.rin);
        std::string name = chartNameText(person);
        if (entry.loop) {
            name += " <loop: among their own descendants, the chart ends here>";
        } else if (!entry.see.empty()) {
            name += ", see " + entry.see;
        }
        const bool isPerson = entry.kind == DescendantKind::person;
        std::string line = isPerson ? entry.number + " " + name : "sp. " + name;
        if (!isPerson) {
            line += "; m." + entry.marriageDate;
            if (!entry.marriagePlace.empty()) {
                line += " at " + entry.marriagePlace;
            }
        }
        rows.push_back({line, entry.generation, isPerson, isPerson});
        // The second row is left out for a loop and for a person who is shown elsewhere; a spouse
        // with a reference keeps it.
        if (entry.loop || (isPerson && !entry.see.empty())) {
            continue;
        }
        rows.push_back(
            {birthLine(person) + ";  " + deathLine(person), entry.generation, false, false});
    }
    return rows;
}

}  // namespace

std::string descendantsDrawing(const Descendants& descendants, ChartDrawing form,
                               ChartPaper paper) {
    const std::vector<ListRow> rows = listRows(descendants);
    const PageSize size = pageSize(paper);
    const double rowHeight = textSize * 1.45;
    const double indent = 18.0;
    const double top = margin + headingHeight;
    // The cast drops a part of a row: on paper 612 high, 516 / 10.15 = 50.8 gives 50 rows.
    const auto perPage = static_cast<size_t>((size.height - top - margin) / rowHeight);
    // Rounds up, so that a last page partly filled is counted: 120 rows at 50 a page give 169 / 50
    // = 3.
    const size_t pages = (rows.size() + perPage - 1) / perPage;
    ChartCanvas canvas(form, paper, static_cast<int>(pages));
    // The row of the last person of each generation above, for the line to a child.
    std::vector<double> parentRow(mostChartGenerations + 2, -1);
    for (size_t i = 0; i < rows.size(); ++i) {
        const size_t onPage = i % perPage;
        if (onPage == 0) {
            if (i > 0) {
                canvas.nextPage();
                // Positions from the page before mean nothing here, so lines still open go on from
                // the top of the rows. The value -1, no person to join to, is kept.
                for (double& row : parentRow) {
                    row = row >= 0 ? top : row;
                }
            }
            std::string heading = descendantsHeading(descendants);
            if (pages > 1) {
                heading +=
                    ", page " + std::to_string(i / perPage + 1) + " of " + std::to_string(pages);
            }
            canvas.text(margin, margin, size.width - 2 * margin, heading, headingSize, true,
                        ChartCanvas::Lines::one);
        }
        const ListRow& row = rows[i];
        const double y = top + static_cast<double>(onPage) * rowHeight;
        // A person of generation 3 starts at 36 + 2 * 18 = 72; the rows for dates and spouses are
        // set 9 further in.
        const double x = margin + (row.generation - 1) * indent + (row.person ? 0 : indent / 2);
        // A long row is set smaller instead of being broken, since each row has just one row
        // height.
        canvas.text(x, y, size.width - margin - x, row.text, textSize, row.bold,
                    ChartCanvas::Lines::one);
        if (row.person) {
            const auto generation = static_cast<size_t>(row.generation);
            // Generation 1 has no parent in the list, and so no line.
            if (generation > 1 && parentRow[generation - 1] >= 0) {
                // The line goes down 3 points inside the parent's left edge: for a child of
                // generation 3 at 57, where the parent's text starts at 54.
                const double lineX = margin + (row.generation - 2) * indent + 3;
                canvas.line({{lineX, parentRow[generation - 1]},
                             {lineX, y + rowHeight / 2},
                             {x - 2, y + rowHeight / 2}});
            }
            // Lines to this person's children start under the name row. Their own rows do not
            // change this entry, so later children are joined to the same point.
            parentRow[generation] = y + rowHeight;
            // Deeper generations belong to a branch that is now over; without clearing them, a
            // later row could be joined to a person of that branch.
            std::fill(parentRow.begin() + static_cast<std::ptrdiff_t>(generation) + 1,
                      parentRow.end(), -1);
        }
    }
    return canvas.finish();
}

}  // namespace kinfolio
