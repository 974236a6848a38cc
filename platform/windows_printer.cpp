/*
 * Sends a worksheet's bytes to the Windows spooler and keeps a copy until its job has ended. write
 * and endJob rely on ensureJob, which opens a job if there is none and replays the kept bytes into
 * it. A failure in send or endJob sets broken_ through fail, and the next call of either cancels
 * that job and starts over; a failure in startJob leaves no job open. Between calls, an unbroken
 * job therefore holds exactly the bytes in jobBytes_.
 */
#include "platform/windows_printer.h"

#include <windows.h>
#include <winspool.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "base/program_error.h"
#include "platform/system_printer.h"

namespace kinfolio {

namespace {

// The default printer's name; none when the system has no default printer.
std::optional<std::wstring> defaultPrinterName() {
    DWORD length = 0;
    // Asking with no buffer fails but stores the length needed, terminating null included; 0 means
    // there is no name to fetch.
    GetDefaultPrinterW(nullptr, &length);
    if (length == 0) {
        return std::nullopt;
    }
    std::wstring name(length, L'\0');
    if (GetDefaultPrinterW(name.data(), &length) == 0) {
        return std::nullopt;
    }
    // The length counts the terminating null, which the string must not hold: 9 for a name of 8
    // letters, cut to 8.
    name.resize(length > 0 ? length - 1 : 0);
    return name;
}

// The error code for the printer's reported state; none when it can print.
std::optional<ErrorCode> printerStateCode(HANDLE printer) {
    DWORD needed = 0;
    GetPrinterW(printer, 2, nullptr, 0, &needed);
    if (needed == 0) {
        return std::nullopt;  // the state cannot be learned: the job itself will tell
    }
    std::vector<BYTE> buffer(needed);
    if (GetPrinterW(printer, 2, buffer.data(), needed, &needed) == 0) {
        return std::nullopt;
    }
    const DWORD status = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data())->Status;
    // Several bits can be set at once, so the order of the tests ranks them: paper out together
    // with an error gives outOfPaper.
    if ((status & PRINTER_STATUS_PAPER_OUT) != 0) {
        return ErrorCode::outOfPaper;
    }
    if ((status & (PRINTER_STATUS_PAUSED | PRINTER_STATUS_OFFLINE | PRINTER_STATUS_NOT_AVAILABLE |
                   PRINTER_STATUS_PENDING_DELETION | PRINTER_STATUS_SERVER_UNKNOWN)) != 0) {
        return ErrorCode::deviceTimeout;
    }
    if ((status & (PRINTER_STATUS_ERROR | PRINTER_STATUS_PAPER_JAM | PRINTER_STATUS_PAPER_PROBLEM |
                   PRINTER_STATUS_NO_TONER | PRINTER_STATUS_DOOR_OPEN |
                   PRINTER_STATUS_USER_INTERVENTION)) != 0) {
        return ErrorCode::deviceFault;
    }
    return std::nullopt;
}

// The error code for a spooler call that failed (GetLastError()).
ErrorCode spoolerFailureCode(DWORD error) {
    switch (error) {
        case ERROR_OUT_OF_PAPER:
            return ErrorCode::outOfPaper;
        case ERROR_NOT_READY:
        case ERROR_PRINTER_DELETED:
        case ERROR_INVALID_PRINTER_NAME:
        case ERROR_SPOOL_FILE_NOT_FOUND:
        case ERROR_PRINT_CANCELLED:
        case RPC_S_SERVER_UNAVAILABLE:
        case ERROR_SEM_TIMEOUT:
        case ERROR_TIMEOUT:
            return ErrorCode::deviceTimeout;
        default:
            return ErrorCode::deviceFault;
    }
}

}  // namespace

struct WindowsPrinter::Job {
    HANDLE printer = nullptr;
    DWORD id = 0;
    bool pageStarted = false;
};

WindowsPrinter::WindowsPrinter(std::wstring printerName) : printerName_(std::move(printerName)) {}

WindowsPrinter::~WindowsPrinter() {
    abandonJob();
}

void WindowsPrinter::abandonJob() {
    if (!job_) {
        return;
    }
    // An id of 0 means no document was started, so there is nothing to abort, only the handle to
    // close.
    if (job_->id != 0) {
        AbortPrinter(job_->printer);
    }
    ClosePrinter(job_->printer);
    job_.reset();
}

void WindowsPrinter::startJob() {
    std::wstring name = printerName_;
    if (name.empty()) {
        const std::optional<std::wstring> found = defaultPrinterName();
        if (!found) {
            raiseError(ErrorCode::deviceTimeout);
        }
        name = *found;
    }
    auto job = std::make_unique<Job>();
    if (OpenPrinterW(name.data(), &job->printer, nullptr) == 0) {
        raiseError(ErrorCode::deviceTimeout);
    }
    // Handed to job_ only once the printer is open, so abandonJob never closes a null handle.
    job_ = std::move(job);
    if (const std::optional<ErrorCode> fault = printerStateCode(job_->printer)) {
        abandonJob();
        raiseError(*fault);
    }
    wchar_t documentName[] = L"Kinfolio worksheet";
    wchar_t dataType[] = L"RAW";
    DOC_INFO_1W document{documentName, nullptr, dataType};
    job_->id = StartDocPrinterW(job_->printer, 1, reinterpret_cast<LPBYTE>(&document));
    if (job_->id == 0) {
        // Read before abandonJob, whose own system calls can overwrite the last error.
        const ErrorCode code = spoolerFailureCode(GetLastError());
        abandonJob();
        raiseError(code);
    }
    if (StartPagePrinter(job_->printer) == 0) {
        const ErrorCode code = spoolerFailureCode(GetLastError());
        abandonJob();
        raiseError(code);
    }
    job_->pageStarted = true;
}

// Sends the bytes into the open job; a failure marks the job broken, to be sent again whole.
void WindowsPrinter::send(std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD written = 0;
        // At most 1 MiB a call: 2.5 MiB takes at least three calls, and after a short write the
        // loop goes on from the first unsent byte.
        const DWORD length = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 20));
        if (WritePrinter(job_->printer, const_cast<char*>(bytes.data()), length, &written) == 0 ||
            written == 0) {
            fail(spoolerFailureCode(GetLastError()));
        }
        bytes.remove_prefix(written);
    }
}

void WindowsPrinter::fail(ErrorCode code) {
    broken_ = true;
    raiseError(code);
}

// A job that holds every byte of the worksheet accepted so far.
void WindowsPrinter::ensureJob() {
    // broken_ is cleared before startJob runs; if that raises, job_ is empty and the next call
    // starts a job afresh.
    if (broken_) {
        abandonJob();
        broken_ = false;
    }
    if (!job_) {
        startJob();
        send(jobBytes_);
    }
}

void WindowsPrinter::write(std::string_view bytes) {
    ensureJob();
    send(bytes);
    // Kept only after send succeeds: a caller that repeats a failed write adds its bytes once, not
    // twice.
    jobBytes_.append(bytes);
}

void WindowsPrinter::endJob() {
    if (!job_ && !broken_ && jobBytes_.empty()) {
        return;  // nothing of a worksheet was printed
    }
    ensureJob();
    if (job_->pageStarted && EndPagePrinter(job_->printer) == 0) {
        fail(spoolerFailureCode(GetLastError()));
    }
    job_->pageStarted = false;
    if (EndDocPrinter(job_->printer) == 0) {
        fail(spoolerFailureCode(GetLastError()));
    }
    job_->id = 0;
    ClosePrinter(job_->printer);
    job_.reset();
    // Cleared only after EndDocPrinter succeeds, since a repeated endJob needs the bytes for its
    // new job.
    jobBytes_.clear();
}

std::unique_ptr<Printer> openSystemPrinter() {
    return std::make_unique<WindowsPrinter>();
}

}  // namespace kinfolio
