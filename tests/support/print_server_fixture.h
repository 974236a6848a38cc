#pragma once
// A test with a print service of its own (tests/support/cups_server.h), started before each test
// and stopped after it; the test is skipped, with the reason, on a machine where cupsd cannot
// run. A derived test adds the queues it prints to in addQueues.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/cups_server.h"

namespace kinfolio {

class PrintServerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string whyNot;
        server_ = CupsServer::start(whyNot);
        if (!server_) {
            GTEST_SKIP() << "CUPS cannot run on this machine: " << whyNot;
        }
        addQueues();
    }
    void TearDown() override { server_.reset(); }

    // The queues of the test, once the server runs (ASSERT_* may be used).
    virtual void addQueues() = 0;

    // Waits for the count-th job and gives the bytes of the newest one.
    std::string newestJob(size_t count) {
        const std::vector<std::string> jobs = server_->waitForJobs(count);
        EXPECT_EQ(jobs.size(), count) << server_->diagnostics();
        return jobs.empty() ? std::string() : jobs.back();
    }

    std::unique_ptr<CupsServer> server_;
};

}  // namespace kinfolio
