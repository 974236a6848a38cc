#include "report/worksheet_batch.h"

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/program_error.h"
#include "db/individual_record.h"
#include "platform/ordered_blocks.h"
#include "platform/printer.h"
#include "report/file_target.h"
#include "report/worksheet.h"
#include "report/worksheet_forms.h"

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
            spilled_ = true;
        }
    }
    void endJob() override {}
    // Whether a part of the worksheet has gone to the pages already.
    bool spilled() const { return spilled_; }

  private:
    std::string& stream_;
    PrintStreamPdf& pdf_;
    size_t bound_;
    bool spilled_ = false;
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

// The settings and the printer control are held by reference and must outlive the batch.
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
        const PrinterControl before = control_;
        StreamPrinter printer(bytes, *pdf_, std::max<size_t>(settings_.heldWorksheetBytes, 1));
        try {
            request.startRin = rin;
            request.startIndividual = readIndividual(settings_.database, rin);
            PrinterTarget target(printer, control_, settings_.compressedPrint);
            writeWorksheet(request, target);
        } catch (const ProgramError& failure) {
            if (!skipped_ || printer.spilled()) {
                throw;  // a worksheet part of which is on the pages cannot be left out
            }
            control_ = before;  // the pages go on as if it had not been begun
            skipped_(rin, failure);
            return;
        }
        pdf_->write(bytes);
        return;
    }
    startDocument();
    writeStreamed(rin);
}

void WorksheetBatch::writeStreamed(int32_t rin) {
    std::string& bytes = bytes_;
    bytes.clear();
    bool spilled = false;
    const std::function<void()> full = [&] {
        sink_(bytes);
        bytes.clear();
        spilled = true;
    };
    try {
        appendWorksheet(settings_, request_, rin, bytes, text_, full);
    } catch (const ProgramError& failure) {
        if (skipped_ && !spilled) {
            skipped_(rin, failure);  // nothing of it has gone out: it is left out whole
            return;
        }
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
    // The worksheets each block made ahead passed over, told when the block is taken; each block
    // fills only its own list, so the threads share nothing here.
    std::vector<std::vector<std::pair<int32_t, ProgramError>>> skippedOfBlock(blocks);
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
                } catch (const ProgramError& failure) {
                    if (!skipped_) {
                        throw;
                    }
                    bytes.resize(start);
                    skippedOfBlock[block].emplace_back(rins[i], failure);
                }
            }
            blockEnds[block] = i;
        },
        [&](std::string& bytes) {
            const size_t block = taken++;
            for (const auto& [rin, failure] : skippedOfBlock[block]) {
                skipped_(rin, failure);
            }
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
        sink_(htmlDocumentStart);
        started_ = true;
    }
}

void WorksheetBatch::finish() {
    switch (settings_.format) {
        case BatchFormat::pdf:
            pdf_->finish();
            break;
        case BatchFormat::html:
            sink_(std::string(started_ ? "" : htmlDocumentStart) + std::string(htmlDocumentEnd));
            break;
        case BatchFormat::text:
        case BatchFormat::utf8:
            break;
    }
}

}  // namespace kinfolio
