#pragma once
// A printer that keeps what it is sent, and fails on request.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/program_error.h"
#include "platform/printer.h"

namespace kinfolio {

// The printer of tests: keeps the stream in memory. failures lists the error codes that the next
// writes raise, one write each, before the writes succeed again (none in the list: that write
// works).
class MemoryPrinter : public Printer {
  public:
    void write(std::string_view bytes) override;
    void endJob() override { ++jobsEnded; }
    void cancelJob() override { ++jobsCancelled; }

    std::string stream;                              // every byte that arrived
    std::vector<std::optional<ErrorCode>> failures;  // raised by the next writes, first first
    std::vector<std::string> writes;                 // each attempted write, failed ones included
    int jobsEnded = 0;
    int jobsCancelled = 0;
};

}  // namespace kinfolio
