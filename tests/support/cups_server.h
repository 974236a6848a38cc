#pragma once
// A print service of the test's own: a cupsd with its configuration, spool, logs and socket in
// a fresh temporary folder, so that a print service of the machine is neither used nor touched.
//
// Its queues are raw queues whose device is a small backend of the test's own (in a private copy
// of the service's program folder, whose other parts are links to the machine's): each job is
// written, byte for byte, to a file of the folder, where waitForJobs finds it. While the server
// lives, this process's print client and the commands it runs talk to it alone.

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kinfolio {

// Points this process's print client (and the print commands it starts) at one server: the
// CUPS_SERVER of the environment and the client library's own setting, which it keeps once read.
// LPDEST and PRINTER are cleared, so the default queue is the server's own. The destructor puts
// everything back.
class CupsClientTarget {
  public:
    CupsClientTarget(const std::string& server, const std::string& configFolder);
    ~CupsClientTarget();
    CupsClientTarget(const CupsClientTarget&) = delete;
    CupsClientTarget& operator=(const CupsClientTarget&) = delete;

  private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

class CupsServer {
  public:
    // Starts the server and waits (bounded) until it answers. Gives nullptr, and the reason in
    // whyNot, when cupsd cannot run on this machine (not installed, or it will not start).
    static std::unique_ptr<CupsServer> start(std::string& whyNot);
    ~CupsServer();  // stops the server by its process id and removes the folder
    CupsServer(const CupsServer&) = delete;
    CupsServer& operator=(const CupsServer&) = delete;

    // Adds a queue, ready and accepting jobs, whose jobs arrive in waitForJobs; optionally makes
    // it the server's default queue. Without a PPD it is a raw queue; with one, its jobs arrive
    // as the driver's filters turn them out.
    bool addCaptureQueue(const std::string& queue, bool makeDefault, const std::string& ppd = {});
    // Runs a print command (cupsdisable, cupsenable, cupsreject, ...) against the server.
    bool runTool(const std::vector<std::string>& arguments);
    // Sets the printer-state-reasons of a queue as a printer would report them ("none": clear).
    bool setStateReasons(const std::string& queue, const std::vector<std::string>& reasons);
    // Stops the server (its configuration and queues stay) and starts it again.
    bool stop();
    bool restart();

    // The bytes of every job printed so far, oldest first, once there are at least count of them
    // or the time limit has passed.
    std::vector<std::string> waitForJobs(
        size_t count, std::chrono::milliseconds limit = std::chrono::seconds(10));

    const std::string& socketPath() const { return socketPath_; }
    // The server's log and the output of the commands, for the message of a failed test.
    std::string diagnostics() const;

  private:
    CupsServer() = default;
    bool launch(std::string& whyNot);

    std::string folder_;
    std::string socketPath_;
    pid_t pid_ = -1;
    std::unique_ptr<CupsClientTarget> client_;
};

}  // namespace kinfolio
