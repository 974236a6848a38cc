#include "platform/cups_printer.h"

#include <cups/cups.h>
#include <sys/socket.h>

#include <array>
#include <chrono>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

#include "base/program_error.h"

namespace kinfolio {
namespace {

constexpr int connectTimeoutMs = 10000;
constexpr double answerTimeoutSeconds = 30.0;
// Whether there is a default queue is asked while the user waits for the printer choice: a
// service that is not up and answering soon counts as none (the user sets one up, or waits for
// it, and tries again). The client library itself waits a second for the service to take a
// request, so a service that takes the connection and never answers costs that and this.
constexpr int probeConnectTimeoutMs = 200;
constexpr double probeAnswerTimeoutSeconds = 0.2;
constexpr int stoppedPrinterState = 5;
constexpr const char* jobTitle = "Kinfolio worksheet";
constexpr const char* documentName = "worksheet";
// What the service reports as the make and model of a queue without a driver.
constexpr std::string_view rawQueueModel = "Local Raw Printer";

bool isSuccess(ipp_status_t status) {
    return status <= IPP_STATUS_OK_EVENTS_COMPLETE;
}

// What a refusal of the service means for the user: most of them are cured by making the queue
// ready (24); the rest are faults that a key press does not mend.
ErrorCode codeForStatus(ipp_status_t status) {
    switch (status) {
        case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
        case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
        case IPP_STATUS_ERROR_NOT_FOUND:
        case IPP_STATUS_ERROR_BUSY:
        case IPP_STATUS_ERROR_TEMPORARY:
        case IPP_STATUS_ERROR_PRINTER_IS_DEACTIVATED:
        case IPP_STATUS_ERROR_TIMEOUT:
        case IPP_STATUS_ERROR_INTERNAL:  // what the library reports for a broken connection
            return ErrorCode::deviceTimeout;
        default:
            return ErrorCode::deviceFault;
    }
}

http_t* connectToService(int connectTimeout = connectTimeoutMs,
                         double answerTimeout = answerTimeoutSeconds) {
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                connectTimeout, nullptr);
    if (http != nullptr) {
        httpSetTimeout(http, answerTimeout, nullptr, nullptr);
    }
    return http;
}

struct IppResponse {
    explicit IppResponse(ipp_t* response) : ipp(response) {}
    ~IppResponse() { ippDelete(ipp); }
    IppResponse(const IppResponse&) = delete;
    IppResponse& operator=(const IppResponse&) = delete;
    ipp_t* ipp;
};

// The answer of the service to Get-Printer-Attributes for the queue, or nothing.
ipp_t* queueAttributes(http_t* http, const std::string& queue,
                       std::initializer_list<const char*> wanted) {
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    std::array<char, HTTP_MAX_URI> uri{};
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri.data(), static_cast<int>(uri.size()), "ipp", nullptr,
                     "localhost", ippPort(), "/printers/%s", queue.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.data());
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(wanted.size()), nullptr, wanted.begin());
    return cupsDoRequest(http, request, "/");
}

QueueState readQueueState(http_t* http, const std::string& queue) {
    const IppResponse response(queueAttributes(
        http, queue, {"printer-state", "printer-state-reasons", "printer-is-accepting-jobs"}));
    const ipp_status_t status = cupsLastError();
    if (response.ipp == nullptr || !isSuccess(status)) {
        raiseError(codeForStatus(status));
    }

    QueueState state;
    if (ipp_attribute_t* attr = ippFindAttribute(response.ipp, "printer-state", IPP_TAG_ENUM)) {
        state.printerState = ippGetInteger(attr, 0);
    }
    if (ipp_attribute_t* attr =
            ippFindAttribute(response.ipp, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN)) {
        state.acceptingJobs = ippGetBoolean(attr, 0) != 0;
    }
    if (ipp_attribute_t* attr =
            ippFindAttribute(response.ipp, "printer-state-reasons", IPP_TAG_KEYWORD)) {
        for (int i = 0; i < ippGetCount(attr); ++i) {
            state.reasons.emplace_back(ippGetString(attr, i, nullptr));
        }
    }
    return state;
}

// Splits a state reason into its keyword and its severity suffix ("-error", "-warning",
// "-report" or none).
std::pair<std::string_view, std::string_view> splitReason(std::string_view reason) {
    for (std::string_view suffix : {"-error", "-warning", "-report"}) {
        if (reason.size() > suffix.size() && reason.ends_with(suffix)) {
            return {reason.substr(0, reason.size() - suffix.size()), suffix};
        }
    }
    return {reason, {}};
}

}  // namespace

std::optional<ErrorCode> queueFaultCode(const QueueState& state) {
    bool paperOut = false;
    bool fault = false;
    bool notOn = state.printerState == stoppedPrinterState || !state.acceptingJobs;
    for (const std::string& reason : state.reasons) {
        const auto [keyword, severity] = splitReason(reason);
        const bool stopsPrinting = severity.empty() || severity == "-error";
        if (keyword == "media-empty" || keyword == "media-needed") {
            paperOut = paperOut || stopsPrinting;
        } else if (keyword == "offline" || keyword == "paused" || keyword == "shutdown") {
            notOn = true;
        } else if (severity == "-error") {
            fault = true;
        }
    }
    if (paperOut) {
        return ErrorCode::outOfPaper;
    }
    if (fault) {
        return ErrorCode::deviceFault;
    }
    if (notOn) {
        return ErrorCode::deviceTimeout;
    }
    return std::nullopt;
}

namespace {

// The queue of the jobs: the named one, or else the default queue of the service.
std::optional<std::string> jobQueue(http_t* http, const std::string& queueName) {
    if (!queueName.empty()) {
        return queueName;
    }
    cups_dest_t* dest = cupsGetNamedDest(http, nullptr, nullptr);
    if (dest == nullptr) {
        return std::nullopt;
    }
    std::string name = dest->name;
    cupsFreeDests(1, dest);
    return name;
}

// A queue without a driver (no PPD) is what the service calls a raw printer: it passes the
// bytes of a job to the device unchanged. Every other queue runs its jobs through its driver's
// filters, which take PDF but not the control bytes of the stream.
JobFormat queueJobFormat(http_t* http, const std::string& queue) {
    const IppResponse response(queueAttributes(http, queue, {"printer-make-and-model"}));
    if (response.ipp == nullptr || !isSuccess(cupsLastError())) {
        return JobFormat::raw;
    }
    ipp_attribute_t* model = ippFindAttribute(response.ipp, "printer-make-and-model", IPP_TAG_TEXT);
    const char* text = model != nullptr ? ippGetString(model, 0, nullptr) : nullptr;
    return text == nullptr || std::string_view(text) == rawQueueModel ? JobFormat::raw
                                                                      : JobFormat::pdf;
}

// A job whose document is a PDF goes as one, every other as raw bytes.
const char* documentFormat(std::string_view firstBytes) {
    return firstBytes.starts_with("%PDF-") ? CUPS_FORMAT_PDF : CUPS_FORMAT_RAW;
}

}  // namespace

bool hasDefaultCupsQueue() {
    http_t* http = connectToService(probeConnectTimeoutMs, probeAnswerTimeoutSeconds);
    if (http == nullptr) {
        return false;
    }
    const bool found = jobQueue(http, {}).has_value();
    httpClose(http);
    return found;
}

// The two connections of one job: one carries the document, the other the questions about the
// queue, which cannot travel on a connection whose request is still being sent.
struct CupsPrinter::Job {
    Job() = default;
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;
    ~Job() {
        cancel();
        httpClose(status);
    }
    void cancel() {
        if (jobId != 0 && status != nullptr) {
            cupsCancelJob2(status, queue.c_str(), jobId, 0);
        }
        jobId = 0;
        httpClose(stream);
        stream = nullptr;
    }

    http_t* status = nullptr;
    http_t* stream = nullptr;
    std::string queue;
    int jobId = 0;  // 0 until the job exists, and again once it is finished or cancelled
};

CupsPrinter::CupsPrinter(std::string queueName) : queueName_(std::move(queueName)) {}

CupsPrinter::~CupsPrinter() = default;

JobFormat CupsPrinter::jobFormat() {
    if (const auto asked = jobFormatAskedByUser()) {
        return *asked;
    }
    http_t* http = connectToService();
    if (http == nullptr) {
        return JobFormat::raw;
    }
    const std::optional<std::string> queue = jobQueue(http, queueName_);
    const JobFormat format = queue ? queueJobFormat(http, *queue) : JobFormat::raw;
    httpClose(http);
    return format;
}

void CupsPrinter::write(std::string_view bytes) {
    if (!job_ || job_->jobId == 0) {
        startJob(bytes);
    } else if (std::chrono::steady_clock::now() - queueCheckedAt_ >= queueCheckInterval) {
        checkQueue();
    }
    if (!send(bytes)) {
        // The connection broke, perhaps closed by the service while the user read a message: the
        // job so far is lost, so the worksheet starts again in a new one.
        abandonJob();
        startJob(bytes);
        if (!send(bytes)) {
            abandonJob();
            raiseError(ErrorCode::deviceTimeout);
        }
    }
    spool_.append(bytes);
}

void CupsPrinter::endJob() {
    if (!job_ || job_->jobId == 0) {
        if (spool_.empty()) {
            job_.reset();
            return;
        }
        startJob({});  // the job was lost on the way: it is sent again whole
    }
    checkQueue();
    ipp_status_t status = cupsFinishDocument(job_->stream, job_->queue.c_str());
    if (!isSuccess(status) && codeForStatus(status) == ErrorCode::deviceTimeout) {
        abandonJob();  // the connection broke, as in write: once more in a new job
        startJob({});
        status = cupsFinishDocument(job_->stream, job_->queue.c_str());
    }
    if (!isSuccess(status)) {
        abandonJob();
        raiseError(codeForStatus(status));
    }
    job_->jobId = 0;  // finished: the service prints it now
    job_.reset();
    spool_.clear();
}

void CupsPrinter::cancelJob() {
    job_.reset();  // a job the service holds is cancelled as it goes
    spool_.clear();
}

void CupsPrinter::startJob(std::string_view next) {
    job_ = std::make_unique<Job>();
    job_->status = connectToService();
    if (job_->status == nullptr) {
        raiseError(ErrorCode::deviceTimeout);
    }
    const std::optional<std::string> queue = jobQueue(job_->status, queueName_);
    if (!queue) {
        raiseError(ErrorCode::deviceUnavailable);
    }
    job_->queue = *queue;
    checkQueue();

    job_->stream = connectToService();
    if (job_->stream == nullptr) {
        raiseError(ErrorCode::deviceTimeout);
    }
    job_->jobId = cupsCreateJob(job_->stream, job_->queue.c_str(), jobTitle, 0, nullptr);
    if (job_->jobId == 0) {
        raiseError(codeForStatus(cupsLastError()));
    }
    if (cupsStartDocument(job_->stream, job_->queue.c_str(), job_->jobId, documentName,
                          documentFormat(spool_.empty() ? next : spool_.head()),
                          1) != HTTP_STATUS_CONTINUE) {
        abandonJob();
        raiseError(ErrorCode::deviceTimeout);
    }
    if (!spool_.replay([this](std::string_view bytes) { return send(bytes); })) {
        abandonJob();
        raiseError(ErrorCode::deviceTimeout);
    }
}

void CupsPrinter::checkQueue() {
    queueCheckedAt_ = {};  // a queue that could not be asked, or was not ready, is asked again
    if (const auto code = queueFaultCode(readQueueState(job_->status, job_->queue))) {
        raiseError(*code);
    }
    queueCheckedAt_ = std::chrono::steady_clock::now();
}

bool CupsPrinter::send(std::string_view bytes) {
    return cupsWriteRequestData(job_->stream, bytes.data(), bytes.size()) == HTTP_STATUS_CONTINUE;
}

void CupsPrinter::abandonJob() {
    job_->cancel();
}

}  // namespace kinfolio
