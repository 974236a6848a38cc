/*
 * Turns a stream of printer bytes into sheets of positioned text runs. Bytes pass through a small
 * parser: control bytes and escape sequences move the position or change the pitch, while the rest
 * is laid out character by character and gathered into one pending run. That run goes to the
 * drawer before anything that moves the position or changes the pitch, and the end of a sheet is
 * reported after its runs. Parser state outlasts a call, so a stream may arrive in pieces, but
 * finish must come last to deliver the pending run and the last sheet.
 */
#include "base/print_stream_sheets.h"

#include <cmath>
#include <cstddef>
#include <utility>

namespace kinfolio {

namespace {

// A little room for the rounding of the pitch sums, so that a full line still fits.
constexpr double carriageSlack = 0.01;

constexpr unsigned char carriageReturn = 13;
constexpr unsigned char lineFeed = 10;
constexpr unsigned char formFeed = 12;
constexpr unsigned char shiftIn = 15;
constexpr unsigned char deviceControl2 = 18;
constexpr unsigned char escape = 27;
constexpr unsigned char skipOverPerforation = 'N';
constexpr int mostSkippedLines = 127;

// Collects the sheets of a whole stream.
class SheetCollector : public PrintStreamSheets::Drawer {
  public:
    void drawRun(const PrintedRun& run) override { current_.push_back(run); }
    void endSheet() override {
        sheets_.push_back(std::move(current_));
        // A moved-from vector has no guaranteed content, so it is cleared before the next sheet
        // uses it.
        current_.clear();
    }
    std::vector<std::vector<PrintedRun>> take() { return std::move(sheets_); }

  private:
    std::vector<PrintedRun> current_;
    std::vector<std::vector<PrintedRun>> sheets_;
};

// Whether the printer acts on the byte rather than printing it (outside an escape sequence).
constexpr bool isControlByte(unsigned char byte) {
    return byte == carriageReturn || byte == lineFeed || byte == formFeed || byte == shiftIn ||
           byte == deviceControl2 || byte == escape;
}

}  // namespace

void PrintStreamSheets::write(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
        // Only plain text is taken in whole stretches. Inside an escape sequence each byte goes
        // singly to take, because a count of 10 must not act as a line feed.
        if (parse_ == Parse::text) {
            size_t end = i;
            while (end < bytes.size() && !isControlByte(static_cast<unsigned char>(bytes[end]))) {
                ++end;
            }
            if (end > i) {
                print(bytes.substr(i, end - i));
                i = end;
                continue;
            }
        }
        take(static_cast<unsigned char>(bytes[i++]));
    }
}

void PrintStreamSheets::finish() {
    flushRun();
    // A stream ending in a form feed gets no extra blank sheet, yet an empty stream still gives
    // one sheet.
    if (sheetUsed_ || sheets_ == 0) {
        sendSheetOut();
    }
}

void PrintStreamSheets::take(unsigned char byte) {
    switch (parse_) {
        case Parse::escape:
            if (byte == skipOverPerforation) {
                parse_ = Parse::skipCount;
                return;
            }
            // An unknown sequence is not swallowed: the escape prints as a character, and the byte
            // after it is taken afresh as text, where it may itself be a control byte.
            parse_ = Parse::text;
            print(escape);
            take(byte);
            return;
        case Parse::skipCount:
            parse_ = Parse::text;
            // A count out of range is consumed but leaves the former setting. Staying below the
            // sheet's line count keeps at least one line printable.
            if (byte >= 1 && byte <= mostSkippedLines && byte < printed_sheet::lines) {
                skippedLines_ = byte;
            }
            return;
        case Parse::text:
            break;
    }
    switch (byte) {
        case carriageReturn:
            flushRun();
            column_ = 0;
            break;
        case lineFeed:
            // The column stays, so text after a bare line feed continues further down at the same
            // place.
            flushRun();
            nextLine();
            break;
        case formFeed:
            flushRun();
            sendSheetOut();
            column_ = 0;
            break;
        case shiftIn:
            flushRun();
            condensed_ = true;
            break;
        case deviceControl2:
            flushRun();
            condensed_ = false;
            break;
        case escape:
            parse_ = Parse::escape;
            break;
        default:
            print(byte);
    }
}

void PrintStreamSheets::print(unsigned char byte) {
    const char character = static_cast<char>(byte);
    print(std::string_view(&character, 1));
}

void PrintStreamSheets::print(std::string_view characters) {
    const double pitch = condensed_ ? printed_sheet::condensedPitch : printed_sheet::normalPitch;
    size_t start = 0;  // the characters from here on are not on the run yet
    for (size_t i = 0; i < characters.size(); ++i) {
        if (column_ + pitch > printed_sheet::carriageWidth + carriageSlack) {
            run_.text.append(characters.substr(start, i - start));
            start = i;
            flushRun();
            column_ = 0;
            nextLine();
        }
        // A run's position is fixed at its first character, either when nothing is pending or just
        // after a wrap; later characters only extend it.
        if (run_.text.empty() && start == i) {
            run_.line = line_;
            run_.column = column_;
            run_.condensed = condensed_;
        }
        column_ += pitch;
    }
    run_.text.append(characters.substr(start));
}

void PrintStreamSheets::nextLine() {
    ++line_;
    // With 6 skipped lines the sheet goes out when line_ reaches lines - 6. Callers flush first,
    // or the pending run would land on the next sheet.
    if (line_ >= printed_sheet::lines - skippedLines_) {
        sendSheetOut();
    }
}

void PrintStreamSheets::sendSheetOut() {
    drawer_.endSheet();
    ++sheets_;
    line_ = 0;
    sheetUsed_ = false;
}

void PrintStreamSheets::flushRun() {
    if (run_.text.empty()) {
        return;
    }
    drawer_.drawRun(run_);
    run_.text.clear();
    sheetUsed_ = true;
}

std::vector<std::vector<PrintedRun>> printStreamSheets(std::string_view stream) {
    SheetCollector collector;
    PrintStreamSheets sheets(collector);
    sheets.write(stream);
    sheets.finish();
    return collector.take();
}

std::vector<std::string> sheetLines(const std::vector<PrintedRun>& sheet) {
    std::vector<std::string> lines;
    for (const PrintedRun& run : sheet) {
        const double pitch =
            run.condensed ? printed_sheet::condensedPitch : printed_sheet::normalPitch;
        if (static_cast<size_t>(run.line) >= lines.size()) {
            lines.resize(static_cast<size_t>(run.line) + 1);
        }
        std::string& line = lines[static_cast<size_t>(run.line)];
        // The column is counted in the run's own pitch: a run at 1.0 with a pitch of 0.1 starts in
        // column 10. Where runs overlap, the later one overwrites the earlier.
        auto column = static_cast<size_t>(std::lround(run.column / pitch));
        for (char character : run.text) {
            if (line.size() <= column) {
                line.resize(column + 1, ' ');
            }
            line[column++] = character;
        }
    }
    for (std::string& line : lines) {
        // For a line of blanks the search gives npos, and npos + 1 wraps to 0, so the whole line
        // is erased.
        line.erase(line.find_last_not_of(' ') + 1);
    }
    while (!lines.empty() && lines.back().empty()) {
        lines.pop_back();
    }
    return lines;
}

}  // namespace kinfolio
