#pragma once
// Ending a tool on an interrupt without leaving a staged file behind.
//
// A tool that stages its output (StagedFile, a folder made beside the final one) registers each
// staged path while it exists. After removeStagedOnSignals, SIGINT, SIGTERM and SIGHUP (on
// Windows Ctrl-C and SIGTERM) end the process at once, from whatever it was doing, a write that
// waits on a full pipe included: the handler removes every path registered at that moment
// (files, and folders that are empty by then: a tool removes what it put inside a staged
// folder by registering those files too), writes the tool's message to standard error and ends
// with 128 + the signal's number (130, 143, 129), as a shell reports a program the signal ended.
// Files already given their final name stay. Without it, registering does nothing but keep the
// name.

#include <string>
#include <string_view>

namespace kinfolio {

// Installs the handlers; message (written as it is, so with its line end) is kept for them.
void removeStagedOnSignals(std::string_view message);

// A staged path removed by the handler until it is released or the value goes; move-only, so a
// StagedFile can keep its registration. A registration is made in a fixed table that the
// handler reads without taking memory: when that table is full, the path is not removed.
class StagedRegistration {
  public:
    StagedRegistration() = default;
    explicit StagedRegistration(const std::string& path);
    ~StagedRegistration() { release(); }
    StagedRegistration(StagedRegistration&& other) noexcept;
    StagedRegistration& operator=(StagedRegistration&& other) noexcept;
    StagedRegistration(const StagedRegistration&) = delete;
    StagedRegistration& operator=(const StagedRegistration&) = delete;

    // The path is no longer removed (it has its final name, or is gone).
    void release();

  private:
    int slot_ = -1;
};

}  // namespace kinfolio
