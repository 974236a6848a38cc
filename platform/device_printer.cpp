/*
 * Sends printer bytes to a device file and turns errno values and status lines into error codes.
 * The methods share fd_, where -1 means closed: write then opens the device, reads the status and
 * loops until the bytes are taken. Errors after the open go through fail, which resets fd_ before
 * raising, so the next write starts with a new open.
 */
#include "platform/device_printer.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <thread>
#include <utility>

#include "base/program_error.h"

namespace kinfolio {
namespace {

using Clock = std::chrono::steady_clock;

// How long a device that takes no byte rests between tries.
constexpr auto busyPause = std::chrono::milliseconds(10);

ErrorCode openFailureCode(int error) {
    switch (error) {
        case EACCES:
        case EPERM:
            return ErrorCode::permissionDenied;
        case ENOENT:
        case ENODEV:
        case ENXIO:
        case EBUSY:
        case EAGAIN:
        case EINTR:
            return ErrorCode::deviceTimeout;
        default:
            return ErrorCode::deviceFault;
    }
}

}  // namespace

// The order of the tests decides when several match: a value of 0 meets both the select and the
// error test, and gives deviceTimeout because select is tested first.
std::optional<ErrorCode> printerStatusCode(int statusLines) {
    if ((statusLines & LP_POUTPA) != 0) {
        return ErrorCode::outOfPaper;
    }
    if ((statusLines & LP_PSELECD) == 0) {
        return ErrorCode::deviceTimeout;
    }
    if ((statusLines & LP_PERRORP) == 0) {  // the error line is active low
        return ErrorCode::deviceFault;
    }
    return std::nullopt;
}

DevicePrinter::DevicePrinter(std::string devicePath, std::chrono::milliseconds stallLimit)
    : devicePath_(std::move(devicePath)), stallLimit_(stallLimit) {}

DevicePrinter::~DevicePrinter() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

void DevicePrinter::write(std::string_view bytes) {
    if (fd_ < 0) {
        open();
    }
    checkStatus();

    // The device is open without blocking, so a printer that stops taking bytes is noticed
    // instead of holding the program for ever.
    auto lastProgress = Clock::now();
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<size_t>(written));
            // The limit runs from the last accepted bytes, so a slow printer that keeps taking
            // some does not time out, however long the whole write lasts.
            lastProgress = Clock::now();
            continue;
        }
        // A write that returns 0 sets no errno, so it is handled as a device that is full for now
        // and waits under the stall limit.
        const int error = written < 0 ? errno : EAGAIN;
        if (error == EINTR) {
            continue;
        }
        if (error == EAGAIN) {
            if (Clock::now() - lastProgress >= stallLimit_) {
                fail(ErrorCode::deviceTimeout);
            }
            std::this_thread::sleep_for(busyPause);
            continue;
        }
        // fail does not return, so the cases need no break.
        switch (error) {
            case ENOSPC:
                fail(ErrorCode::outOfPaper);
            case EIO:
                checkStatus();  // off line or paper out are told as such
                fail(ErrorCode::deviceFault);
            case ETIMEDOUT:
            case ENODEV:
            case ENXIO:
            case EPIPE:
                fail(ErrorCode::deviceTimeout);
            default:
                fail(ErrorCode::deviceFault);
        }
    }
}

void DevicePrinter::endJob() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

void DevicePrinter::cancelJob() {
    endJob();
}

void DevicePrinter::open() {
    // O_APPEND puts a later job after the earlier one when the path is a regular file. Without
    // O_CREAT a missing path fails with ENOENT instead of being created.
    fd_ = ::open(devicePath_.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) {
        raiseError(openFailureCode(errno));
    }
}

void DevicePrinter::checkStatus() {
    int statusLines = 0;
    if (::ioctl(fd_, LPGETSTATUS, &statusLines) != 0) {
        return;  // the device does not report its status lines
    }
    if (const auto code = printerStatusCode(statusLines)) {
        fail(*code);
    }
}

void DevicePrinter::fail(ErrorCode code) {
    ::close(fd_);
    fd_ = -1;
    raiseError(code);
}

}  // namespace kinfolio
