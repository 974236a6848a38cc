#include "report/worksheet_batch.h"

#include <algorithm>
#include <utility>

#include "base/code_page_437.h"
#include "db/individual_record.h"
#include "platform/ordered_blocks.h"
#include "platform/printer.h"
#include "platform/processors.h"
#include "report/file_target.h"
#include "report/worksheet.h"
#include "report/worksheet_writer.h"

namespace kinfolio {

namespace {

// The printer of a batch: the stream of each worksheet collects in memory.
class StreamPrinter : public Printer {
  public:
    explicit StreamPrinter(std::string& stream) : stream_(stream) {}
    void write(std::string_view bytes) override { stream_.append(bytes); }
    void endJob() override {}

  private:
    std::string& stream_;
};

constexpr std::string_view htmlStart =
    "<!DOCTYPE html>\n"
    "<html lang=\"en\">\n"
    "<head>\n"
    "<meta charset=\"utf-8\">\n"
    "<title>Worksheets</title>\n"
    "<style>\n"
    "body { font-family: \"DejaVu Sans Mono\", monospace; }\n"
    "h2 { font-size: 1em; white-space: pre; }\n"
    "pre { font-family: inherit; }\n"
    "@media print { section + section { break-before: page; } }\n"
    "</style>\n"
    "</head>\n"
    "<body>\n";
constexpr std::string_view htmlEnd = "</body>\n</html>\n";

std::string htmlEscaped(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (char character : text) {
        switch (character) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            default:
                escaped += character;
        }
    }
    return escaped;
}

// The lines of the file bytes, each in UTF-8.
std::vector<std::string> utf8Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end = text.find(lineEnd); end != std::string::npos;
         start = end + lineEnd.size(), end = text.find(lineEnd, start)) {
        lines.push_back(cp437ToUtf8(std::string_view(text).substr(start, end - start)));
    }
    if (start < text.size()) {
        lines.push_back(cp437ToUtf8(std::string_view(text).substr(start)));
    }
    return lines;
}

// The worksheet as a section of the HTML document.
void appendHtmlSection(std::string& html, const std::string& text) {
    const std::vector<std::string> lines = utf8Lines(text);
    // The title without the blanks that centre it on the page.
    const std::string title = lines.empty() ? std::string() : lines.front();
    const size_t titleStart = std::min(title.find_first_not_of(' '), title.size());
    html += "<section>\n<h2>" + htmlEscaped(title.substr(titleStart)) + "</h2>\n<pre>";
    for (size_t i = 1; i < lines.size(); ++i) {
        html += htmlEscaped(lines[i]);
        html += '\n';
    }
    html += "</pre>\n</section>\n";
}

// The worksheet of an accepted RIN at the end of bytes, in one of the forms made from the file's
// text (text, utf8 or an HTML section), through a request of the settings that the caller keeps.
// It only reads the database, so worksheets of one batch can be made side by side.
void appendWorksheet(const BatchSettings& settings, WorksheetRequest& request, int32_t rin,
                     std::string& bytes) {
    request.startRin = rin;
    request.startIndividual = readIndividual(settings.database, rin);
    if (settings.format == BatchFormat::text) {
        FileTarget target(bytes);
        writeWorksheet(request, target);
        return;
    }
    std::string text;
    FileTarget target(text);
    writeWorksheet(request, target);
    if (settings.format == BatchFormat::html) {
        appendHtmlSection(bytes, text);
        return;
    }
    for (const std::string& line : utf8Lines(text)) {
        bytes += line;
        bytes += '\n';
    }
}

// Worksheets made together and handed on at once.
constexpr size_t rinsPerBlock = 256;

}  // namespace

unsigned batchThreads() {
    return std::min(usableProcessors(), 4U);
}

std::optional<BatchFormat> batchFormatNamed(std::string_view name) {
    if (name == "text") {
        return BatchFormat::text;
    }
    if (name == "utf8") {
        return BatchFormat::utf8;
    }
    if (name == "pdf") {
        return BatchFormat::pdf;
    }
    if (name == "html") {
        return BatchFormat::html;
    }
    return std::nullopt;
}

std::optional<RinRefusal> rinRefusal(const BatchSettings& settings, int32_t rin) {
    if (rin < 1 || rin > settings.counts.individualCount) {
        return RinRefusal::outOfRange;
    }
    const IndividualRecord individual = readIndividual(settings.database, rin);
    if (individual.sex == 'D') {
        return RinRefusal::deleted;
    }
    return std::nullopt;
}

std::vector<int32_t> acceptedRins(const BatchSettings& settings) {
    std::vector<int32_t> rins;
    for (int32_t rin = 1; rin <= settings.counts.individualCount; ++rin) {
        if (!rinRefusal(settings, rin)) {
            rins.push_back(rin);
        }
    }
    return rins;
}

WorksheetBatch::WorksheetBatch(const BatchSettings& settings, PrinterControl& control, Sink sink)
    : settings_(settings),
      control_(control),
      sink_(std::move(sink)),
      request_{settings.database, settings.counts, 0, {}, settings.includeNotes} {
    if (settings_.format == BatchFormat::pdf) {
        pdf_ = std::make_unique<PrintStreamPdf>(sink_);
    }
}

WorksheetBatch::~WorksheetBatch() = default;

void WorksheetBatch::write(int32_t rin) {
    std::string& bytes = bytes_;
    bytes.clear();
    if (settings_.format == BatchFormat::pdf) {
        WorksheetRequest& request = request_;
        const PrinterControl before = control_;
        try {
            request.startRin = rin;
            request.startIndividual = readIndividual(settings_.database, rin);
            StreamPrinter printer(bytes);
            PrinterTarget target(printer, control_, settings_.compressedPrint);
            writeWorksheet(request, target);
        } catch (const ProgramError& failure) {
            if (!skipped_) {
                throw;
            }
            control_ = before;  // the pages go on as if it had not been begun
            skipped_(rin, failure);
            return;
        }
        pdf_->write(bytes);
        return;
    }
    startDocument();
    try {
        appendWorksheet(settings_, request_, rin, bytes);
    } catch (const ProgramError& failure) {
        if (!skipped_) {
            throw;
        }
        skipped_(rin, failure);
        return;
    }
    sink_(bytes);
}

void WorksheetBatch::writeAll(const std::vector<int32_t>& rins,
                              const std::function<void(size_t)>& done) {
    if (settings_.format == BatchFormat::pdf) {
        for (size_t i = 0; i < rins.size(); ++i) {
            write(rins[i]);
            done(i + 1);
        }
        return;
    }
    startDocument();
    size_t written = 0;
    const size_t blocks = (rins.size() + rinsPerBlock - 1) / rinsPerBlock;
    // The worksheets each block passed over, told when the block is handed on; each block fills
    // only its own list, so the threads share nothing here.
    std::vector<std::vector<std::pair<int32_t, ProgramError>>> skippedOfBlock(blocks);
    size_t handedOn = 0;
    makeInOrder(
        blocks, settings_.threads,
        [&](unsigned /*worker*/, size_t block, std::string& bytes) {
            WorksheetRequest request = request_;  // one for each block, so each thread
            const size_t end = std::min(rins.size(), (block + 1) * rinsPerBlock);
            for (size_t i = block * rinsPerBlock; i < end; ++i) {
                const size_t start = bytes.size();
                try {
                    appendWorksheet(settings_, request, rins[i], bytes);
                } catch (const ProgramError& failure) {
                    if (!skipped_) {
                        throw;
                    }
                    bytes.resize(start);
                    skippedOfBlock[block].emplace_back(rins[i], failure);
                }
            }
        },
        [&](std::string& bytes) {
            for (const auto& [rin, failure] : skippedOfBlock[handedOn]) {
                skipped_(rin, failure);
            }
            ++handedOn;
            sink_(bytes);
            written = std::min(rins.size(), written + rinsPerBlock);
            done(written);
        });
}

// The start of an HTML document goes ahead of its first worksheet.
void WorksheetBatch::startDocument() {
    if (settings_.format == BatchFormat::html && !started_) {
        sink_(htmlStart);
        started_ = true;
    }
}

void WorksheetBatch::finish() {
    switch (settings_.format) {
        case BatchFormat::pdf:
            pdf_->finish();
            break;
        case BatchFormat::html:
            sink_(std::string(started_ ? "" : htmlStart) + std::string(htmlEnd));
            break;
        case BatchFormat::text:
        case BatchFormat::utf8:
            break;
    }
}

}  // namespace kinfolio
