#include "platform/system_printer.h"

#include <unistd.h>

#include <optional>
#include <utility>

#include "base/program_error.h"
#include "platform/cups_printer.h"
#include "platform/device_printer.h"

namespace kinfolio {
namespace {

class SystemPrinter : public Printer {
  public:
    explicit SystemPrinter(std::vector<std::string> devicePaths)
        : devicePaths_(std::move(devicePaths)) {}

    void write(std::string_view bytes) override {
        if (!started_) {
            chosen_.reset();  // a printer chosen for a failed first write gives up its job here
            chosen_ = choosePrinter();
        }
        chosen_->write(bytes);
        started_ = true;
    }

    void endJob() override {
        if (chosen_) {
            chosen_->endJob();
        }
        chosen_.reset();
        started_ = false;
    }

    // The next worksheet chooses its printer anew.
    void cancelJob() override {
        if (chosen_) {
            chosen_->cancelJob();
        }
        chosen_.reset();
        started_ = false;
    }

    // The answer of the printer the next job would go to: the default queue when there is one,
    // else a device, which takes the bytes raw. Whether there is a queue holds for the first
    // write that follows, so the user waits for the question once.
    JobFormat jobFormat() override {
        queueAsked_ = hasDefaultCupsQueue();
        if (*queueAsked_) {
            return CupsPrinter().jobFormat();
        }
        return jobFormatAskedByUser().value_or(JobFormat::raw);
    }

  private:
    std::unique_ptr<Printer> choosePrinter() {
        const bool queue = queueAsked_ ? *queueAsked_ : hasDefaultCupsQueue();
        queueAsked_.reset();
        if (queue) {
            return std::make_unique<CupsPrinter>();
        }
        for (const std::string& path : devicePaths_) {
            if (::access(path.c_str(), F_OK) == 0) {
                return std::make_unique<DevicePrinter>(path);
            }
        }
        raiseError(ErrorCode::deviceUnavailable);
    }

    std::vector<std::string> devicePaths_;
    std::unique_ptr<Printer> chosen_;
    bool started_ = false;            // a write of this worksheet has gone through
    std::optional<bool> queueAsked_;  // the answer of jobFormat, for the write after it
};

}  // namespace

std::vector<std::string> standardPrinterDevices() {
    return {"/dev/usb/lp0", "/dev/lp0"};
}

std::unique_ptr<Printer> openSystemPrinter() {
    return openSystemPrinter(standardPrinterDevices());
}

std::unique_ptr<Printer> openSystemPrinter(std::vector<std::string> devicePaths) {
    return std::make_unique<SystemPrinter>(std::move(devicePaths));
}

}  // namespace kinfolio
