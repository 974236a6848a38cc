#include "report/worksheet_batch.h"

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/code_page_437.h"
#include "base/program_error.h"
#include "db/individual_record.h"
#include "platform/ordered_blocks.h"
#include "platform/printer.h"
#include "platform/processors.h"
#include "report/file_target.h"
#include "report/worksheet.h"
#include "report/worksheet_writer.h"

namespace kinfolio {

namespace {

// The printer of a batch: the stream of each worksheet collects in memory, and goes to the PDF
// pages whenever more than the bound of it is held (the pages are the same however the stream is
// split).
class StreamPrinter : public Printer {
  public:
    StreamPrinter(std::string& stream, PrintStreamPdf& pdf, size_t bound)
        : stream_(stream), pdf_(pdf), bound_(bound) {}
    void write(std::string_view bytes) override {
        stream_.append(bytes);
        if (stream_.size() >= bound_) {
            pdf_.write(stream_);
            stream_.clear();
        }
    }
    void endJob() override {}

  private:
    std::string& stream_;
    PrintStreamPdf& pdf_;
    size_t bound_;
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

void appendHtmlEscaped(std::string& escaped, std::string_view text) {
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
}

// One worksheet in a form made from the file's text, as that text comes in pieces split anywhere:
//   text  the bytes as they are
//   utf8  each line (ended by 13 10, the last one also without) in UTF-8 and ended by 10
//   html  a section: the first line without the blanks that centre it as the heading, the
//         other lines preformatted
class WorksheetForm {
  public:
    explicit WorksheetForm(BatchFormat format) : format_(format) {}

    // The next bytes of the file text, in the form at the end of out.
    void put(std::string_view text, std::string& out) {
        if (format_ == BatchFormat::text) {
            out += text;
            return;
        }
        pending_ += text;
        size_t start = 0;
        for (size_t end = pending_.find(lineEnd); end != std::string::npos;
             start = end + lineEnd.size(), end = pending_.find(lineEnd, start)) {
            putLine(std::string_view(pending_).substr(start, end - start), out);
        }
        pending_.erase(0, start);
    }
    // The end of the worksheet.
    void finish(std::string& out) {
        if (format_ == BatchFormat::text) {
            return;
        }
        if (!pending_.empty() || (format_ == BatchFormat::html && !titled_)) {
            putLine(pending_, out);
            pending_.clear();
        }
        if (format_ == BatchFormat::html) {
            out += "</pre>\n</section>\n";
        }
    }

  private:
    void putLine(std::string_view line, std::string& out) {
        const std::string utf8 = cp437ToUtf8(line);
        if (format_ == BatchFormat::utf8) {
            out += utf8;
            out += '\n';
            return;
        }
        if (!titled_) {
            const size_t titleStart = std::min(utf8.find_first_not_of(' '), utf8.size());
            out += "<section>\n<h2>";
            appendHtmlEscaped(out, std::string_view(utf8).substr(titleStart));
            out += "</h2>\n<pre>";
            titled_ = true;
            return;
        }
        appendHtmlEscaped(out, utf8);
        out += '\n';
    }

    BatchFormat format_;
    std::string pending_;  // the text after the last line end
    bool titled_ = false;
};

// The file target of a worksheet that calls full whenever more than the bound of the
// worksheet's text is held in text since the last call (the worksheet's start, at first).
class HeldFileTarget : public WorksheetTarget {
  public:
    HeldFileTarget(std::string& text, size_t bound, const std::function<void()>& full)
        : file_(text), text_(text), start_(text.size()), bound_(bound), full_(full) {}

    void beginWorksheet() override { file_.beginWorksheet(); }
    void writeEntry(const WorksheetEntry& entry) override {
        file_.writeEntry(entry);
        check();
    }
    void writeText(std::string_view text) override {
        file_.writeText(text);
        check();
    }
    void writeLine(std::string_view text) override {
        file_.writeLine(text);
        check();
    }
    void endWorksheet() override { file_.endWorksheet(); }

  private:
    void check() {
        if (text_.size() - start_ >= bound_) {
            full_();
            start_ = text_.size();
        }
    }

    FileTarget file_;
    std::string& text_;
    size_t start_;
    size_t bound_;
    const std::function<void()>& full_;
};

// The worksheet of an accepted RIN at the end of out, in one of the forms made from the file's
// text (text, utf8 or an HTML section), through a request of the settings that the caller keeps.
// Whenever more than settings.heldWorksheetBytes of it is held, full is called: it may take what
// out holds (and empty it) or raise. It only reads the database, so worksheets of one batch can
// be made side by side; text is room for the file text of the forms made from it.
void appendWorksheet(const BatchSettings& settings, WorksheetRequest& request, int32_t rin,
                     std::string& out, std::string& text, const std::function<void()>& full) {
    request.startRin = rin;
    request.startIndividual = readIndividual(settings.database, rin);
    const size_t bound = std::max<size_t>(settings.heldWorksheetBytes, 1);
    if (settings.format == BatchFormat::text) {
        HeldFileTarget target(out, bound, full);
        writeWorksheet(request, target);
        return;
    }
    WorksheetForm form(settings.format);
    text.clear();
    const std::function<void()> spill = [&] {
        form.put(text, out);
        text.clear();
        full();
    };
    HeldFileTarget target(text, bound, spill);
    writeWorksheet(request, target);
    form.put(text, out);
    form.finish(out);
}

// A worksheet larger than its bound, met while a block is made ahead.
struct WorksheetTooLarge {};

// Worksheets made together and handed on at once (unless they grow past the block's bound).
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

int32_t highestBatchRin(const BatchSettings& settings) {
    return std::min(settings.counts.individualCount,
                    addressableRecords(DatabaseFile::individuals) - 1);
}

std::optional<RinRefusal> rinRefusal(const BatchSettings& settings, int32_t rin) {
    if (rin < 1 || rin > highestBatchRin(settings)) {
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
    for (int32_t rin = 1; rin <= highestBatchRin(settings); ++rin) {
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
    if (settings_.format == BatchFormat::pdf) {
        std::string& bytes = bytes_;
        bytes.clear();
        WorksheetRequest& request = request_;
        request.startRin = rin;
        request.startIndividual = readIndividual(settings_.database, rin);
        StreamPrinter printer(bytes, *pdf_, std::max<size_t>(settings_.heldWorksheetBytes, 1));
        PrinterTarget target(printer, control_, settings_.compressedPrint);
        writeWorksheet(request, target);
        pdf_->write(bytes);
        return;
    }
    startDocument();
    writeStreamed(rin);
}

void WorksheetBatch::writeStreamed(int32_t rin) {
    std::string& bytes = bytes_;
    bytes.clear();
    const std::function<void()> full = [&] {
        sink_(bytes);
        bytes.clear();
    };
    try {
        appendWorksheet(settings_, request_, rin, bytes, text_, full);
    } catch (const ProgramError&) {
        sink_(bytes);  // what was made up to the failure, as a block made ahead gives it
        throw;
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
    const size_t blocks = (rins.size() + rinsPerBlock - 1) / rinsPerBlock;
    // Where each block made ahead ended: the worksheets from there to the block's end are made
    // as the block is taken.
    std::vector<size_t> blockEnds(blocks);
    std::vector<std::string> texts(std::max(settings_.threads, 1U));
    const std::function<void()> tooLarge = [] { throw WorksheetTooLarge{}; };
    size_t taken = 0;
    makeInOrder(
        blocks, settings_.threads,
        [&](unsigned worker, size_t block, std::string& bytes) {
            WorksheetRequest request = request_;  // one for each block, so each thread
            const size_t end = std::min(rins.size(), (block + 1) * rinsPerBlock);
            blockEnds[block] = end;  // also when a RIN's record raises
            size_t i = block * rinsPerBlock;
            for (; i < end && bytes.size() < settings_.heldBlockBytes; ++i) {
                const size_t start = bytes.size();
                try {
                    appendWorksheet(settings_, request, rins[i], bytes, texts[worker], tooLarge);
                } catch (const WorksheetTooLarge&) {
                    bytes.resize(start);
                    break;
                }
            }
            blockEnds[block] = i;
        },
        [&](std::string& bytes) {
            const size_t block = taken++;
            sink_(bytes);
            const size_t end = std::min(rins.size(), (block + 1) * rinsPerBlock);
            for (size_t i = blockEnds[block]; i < end; ++i) {
                writeStreamed(rins[i]);
            }
            done(end);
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
