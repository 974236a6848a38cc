#pragma once
// The sheets a 9-pin dot-matrix printer of the Epson and IBM families prints from a printer
// stream: for each sheet, the runs of characters it carries, where they stand and at which pitch.
// Every way of putting the stream on paper without such a printer (a PDF document, a page of a
// Windows printer) draws these sheets, so they all break lines and sheets alike.
//
// The paper is continuous US Letter, 8.5 x 11 inches, 66 lines a sheet at 6 lines per inch; the
// carriage is 8 inches wide with 0.3 inch of paper left of it. The bytes the printer acts on:
//   13 CR          back to the left edge
//   10 LF          one line down (the column stays)
//   12 FF          to the top of the next sheet, at the left edge
//   15 SI          condensed print on: 17.1 characters per inch instead of 10
//   18 DC2         condensed print off
//   27 78 n        ESC N n, skip over the perforation: the last n lines of each sheet stay empty
// Every other byte is a character of code page 437 (bytes 1 to 31 and 127 print their PC
// symbols, byte 0 a blank); an escape byte that does not start the sequence above prints its
// symbol. A character that does not fit into the carriage starts the next line, and a line below
// the last one of a sheet is the first of the next sheet, as on continuous paper. A sheet is sent
// out when a form feed or a line below its last sends it, and at the end of the stream when a
// character was printed on it; a stream always gives at least one sheet.

#include <string>
#include <string_view>
#include <vector>

namespace kinfolio {

namespace printed_sheet {
// Lengths are in points, 72 an inch.
constexpr double pointsPerInch = 72.0;
constexpr double width = 8.5 * pointsPerInch;
constexpr double height = 11.0 * pointsPerInch;
constexpr int lines = 66;
constexpr double lineHeight = pointsPerInch / 6.0;
constexpr double leftEdge = 0.3 * pointsPerInch;  // the paper left of the carriage
constexpr double carriageWidth = 8.0 * pointsPerInch;
constexpr double normalPitch = pointsPerInch / 10.0;
constexpr double condensedPitch = pointsPerInch / 17.1;
}  // namespace printed_sheet

// Characters printed side by side on one line at one pitch.
struct PrintedRun {
    int line = 0;         // from 0 at the top of the sheet
    double column = 0.0;  // points right of the left edge of the carriage
    bool condensed = false;
    std::string text;  // code page 437 bytes, one character each
};

class PrintStreamSheets {
  public:
    // What draws the sheets: the runs of a sheet, then its end, sheet after sheet.
    class Drawer {
      public:
        virtual ~Drawer() = default;
        virtual void drawRun(const PrintedRun& run) = 0;
        virtual void endSheet() = 0;
    };

    explicit PrintStreamSheets(Drawer& drawer) : drawer_(drawer) {}

    // The next bytes of the stream; a sequence may be split between two writes.
    void write(std::string_view bytes);
    // The runs not yet drawn and the last sheet. Nothing may be written afterwards.
    void finish();

  private:
    void take(unsigned char byte);
    void print(unsigned char byte);
    // Characters one after the other, none a byte the printer acts on.
    void print(std::string_view characters);
    void nextLine();
    void sendSheetOut();
    void flushRun();

    enum class Parse { text, escape, skipCount };

    Drawer& drawer_;
    Parse parse_ = Parse::text;
    bool condensed_ = false;
    int skippedLines_ = 0;
    int line_ = 0;
    double column_ = 0.0;
    bool sheetUsed_ = false;
    int sheets_ = 0;
    PrintedRun run_;  // the characters not yet drawn
};

// The sheets of a whole stream, each the runs printed on it.
std::vector<std::vector<PrintedRun>> printStreamSheets(std::string_view stream);

// The text of a sheet's lines as a fixed-pitch page shows it: each character in the column of
// its pitch that it starts in (normal or condensed columns alike), code page 437 bytes, the
// blanks at the end of each line and the empty lines at the end of the sheet left off.
std::vector<std::string> sheetLines(const std::vector<PrintedRun>& sheet);

}  // namespace kinfolio
