#pragma once
// The printer as a queue of the system's print service (CUPS): the stream of one worksheet goes,
// byte for byte, into one job on the default queue: a raw job, or a PDF job when the stream is
// a PDF document (the form a queue with a driver takes, see jobFormat).
//
// The job is created at the first write after the previous endJob and its document is streamed
// as the writes come; endJob finishes the document, and the service then prints the job. The
// bytes of the job are also kept in a temporary file (platform/job_spool.h), not in memory.
// Before the job is created, before the job is finished and before the first write after each
// queueCheckInterval, the queue is asked for its state, so a printer that cannot print is
// reported at the first write that meets it within that time:
//   24  the service cannot be reached, the queue is stopped, refuses jobs or reports the printer
//       off line;
//   68  the service names no default queue: no printer is set up;
//   27  the printer reports that it is out of paper (media-empty, media-needed);
//   25  the printer reports any other fault (a state reason ending in -error), or the service
//       turns the job down for a reason that switching the printer on does not cure.
// A failed write (or endJob) may be called again with the same bytes once the printer is ready:
// a job that could not be created is created then. Should the connection to the service break
// in the middle of a job, that job is cancelled and the retry sends the worksheet again from its
// first byte in a new job, so that a whole worksheet is printed rather than the tail of one; this
// is tried once at once, since the service closes a connection that stays idle for long.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/program_error.h"
#include "platform/job_spool.h"
#include "platform/printer.h"

namespace kinfolio {

// How often the queue is asked for its state while a worksheet is written.
constexpr std::chrono::milliseconds queueCheckInterval{100};

// The state of a queue as the print service reports it.
struct QueueState {
    int printerState = 3;  // 3 idle, 4 processing, 5 stopped
    bool acceptingJobs = true;
    std::vector<std::string> reasons;  // printer-state-reasons keywords, "none" for none
};

// The error code for a queue in this state: none when it can take the worksheet, else 24, 25 or
// 27.
std::optional<ErrorCode> queueFaultCode(const QueueState& state);

// Whether the print service can be reached and names a default queue, asked in well under a
// second: a service that does not answer within it counts as none.
bool hasDefaultCupsQueue();

class CupsPrinter : public Printer {
  public:
    // The stream goes to the default queue (chosen anew for every job), or to queueName.
    explicit CupsPrinter(std::string queueName = {});
    ~CupsPrinter() override;  // a job that was not ended is cancelled
    CupsPrinter(const CupsPrinter&) = delete;
    CupsPrinter& operator=(const CupsPrinter&) = delete;

    void write(std::string_view bytes) override;
    void endJob() override;
    // The job is cancelled on the service, so nothing of it prints.
    void cancelJob() override;
    // PDF for a queue with a driver, raw for a queue without one (and when the service cannot be
    // asked), unless the user asked for one of them.
    JobFormat jobFormat() override;

    struct Job;

  private:
    // A new job, whose document is a PDF when its first bytes (next, or the bytes already sent
    // in the lost job) are one, else raw bytes.
    void startJob(std::string_view next);
    void checkQueue();
    bool send(std::string_view bytes);  // false when the connection broke
    void abandonJob();

    std::string queueName_;
    std::unique_ptr<Job> job_;
    JobSpool spool_;  // the bytes of the current worksheet that went into its job
    std::chrono::steady_clock::time_point queueCheckedAt_{};  // the last check that found it ready
};

}  // namespace kinfolio
