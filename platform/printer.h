#pragma once
// The printer: one byte stream, written without being opened.
//
// write() sends the bytes whole or raises a ProgramError: 24 (the printer does not answer),
// 25 (device fault), 27 (out of paper) or 68 (no printer is set up: no queue, no device). A failed
// write can be carried out again from its start; bytes of it that reached the printer before the
// failure are then sent a second time. endJob() marks the end of one printed worksheet (the spooler
// then prints the job); it can fail with 24, 27 or 68 as a write can, and may then be called again.
// cancelJob() abandons the worksheet instead. A printer device that the user may not open raises
// 70, which switching the printer on cannot mend.
//
// jobFormat() is asked before each job: whether the printer takes the stream's bytes as they are
// (raw) or the pages a dot-matrix printer would print from them, drawn as a PDF document. It does
// not fail: a printer it cannot ask takes raw bytes, and the first write then meets the fault.

#include <optional>
#include <string_view>

namespace kinfolio {

enum class JobFormat { raw, pdf };

class Printer {
  public:
    virtual ~Printer() = default;
    virtual void write(std::string_view bytes) = 0;
    virtual void endJob() = 0;
    // Gives up the worksheet under way (the user cancelled it): a spooled job is cancelled
    // before it prints, a device is released. The next write starts a new worksheet. A printer
    // that keeps nothing between writes has nothing to give up.
    virtual void cancelJob() {}
    virtual JobFormat jobFormat() { return JobFormat::raw; }
};

// The word of KINFOLIO_PRINT, with which the user chooses the kind of job for every printer;
// empty when it is not set.
std::string_view jobKindAskedByUser();

// The format the user asked for in KINFOLIO_PRINT ("raw" or "pdf"), which every printer of the
// system takes in place of its own answer; nothing when it is not set or holds another word.
std::optional<JobFormat> jobFormatAskedByUser();

}  // namespace kinfolio
