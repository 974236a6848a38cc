#pragma once
// The printer: one byte stream, written without being opened.
//
// write() sends the bytes whole or raises a ProgramError: 24 (the printer does not answer),
// 25 (device fault) or 27 (out of paper). A failed write can be carried out again from its start;
// bytes of it that reached the printer before the failure are then sent a second time.
// endJob() marks the end of one printed worksheet (the spooler then prints the job); it can fail
// with 24 or 27 as a write can, and may then be called again. A printer device that the user may
// not open raises 70, which switching the printer on cannot mend.

#include <string>
#include <string_view>
#include <vector>

namespace kinfolio {

class Printer {
  public:
    virtual ~Printer() = default;
    virtual void write(std::string_view bytes) = 0;
    virtual void endJob() = 0;
};

// The printer of tests: keeps the stream in memory. failures lists the error codes that the next
// writes raise, one write each, before the writes succeed again (0 in the list: that write works).
class MemoryPrinter : public Printer {
  public:
    void write(std::string_view bytes) override;
    void endJob() override { ++jobsEnded; }

    std::string stream;               // every byte that arrived
    std::vector<int> failures;        // codes raised by the next writes, first first
    std::vector<std::string> writes;  // each attempted write, failed ones included
    int jobsEnded = 0;
};

}  // namespace kinfolio
