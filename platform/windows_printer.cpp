#include "platform/windows_printer.h"

#include <windows.h>
#include <winspool.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "base/code_page_437.h"
#include "base/print_stream_sheets.h"
#include "base/program_error.h"
#include "platform/printer.h"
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

std::optional<std::wstring> printerDriver(HANDLE printer) {
    DWORD needed = 0;
    GetPrinterW(printer, 2, nullptr, 0, &needed);
    if (needed == 0) {
        return std::nullopt;
    }
    std::vector<BYTE> buffer(needed);
    if (GetPrinterW(printer, 2, buffer.data(), needed, &needed) == 0) {
        return std::nullopt;
    }
    const wchar_t* driver = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data())->pDriverName;
    return std::wstring(driver == nullptr ? L"" : driver);
}

// The printer of that name, or the default printer; 24 when there is none.
std::wstring chosenPrinterName(const std::wstring& named) {
    if (!named.empty()) {
        return named;
    }
    const std::optional<std::wstring> found = defaultPrinterName();
    if (!found) {
        raiseError(ErrorCode::deviceTimeout);
    }
    return *found;
}

// The printer's driver, after its state: 24 when it cannot be opened, the code of its fault.
std::wstring readyPrinterDriver(const std::wstring& name) {
    HANDLE printer = nullptr;
    std::wstring writable = name;
    if (OpenPrinterW(writable.data(), &printer, nullptr) == 0) {
        raiseError(ErrorCode::deviceTimeout);
    }
    const std::optional<ErrorCode> fault = printerStateCode(printer);
    const std::optional<std::wstring> driver = printerDriver(printer);
    ClosePrinter(printer);
    if (fault) {
        raiseError(*fault);
    }
    return driver.value_or(std::wstring());
}

// The driver Windows offers for a printer that prints the characters it is sent: the one
// printer that surely takes the stream's control bytes as they are.
constexpr std::wstring_view textOnlyDriver = L"Generic / Text Only";

// The kind of job the user asked for in KINFOLIO_PRINT ("raw" or "gdi"); nothing otherwise.
std::optional<bool> drawnJobAskedByUser() {
    const std::string_view word = jobKindAskedByUser();
    if (word == "raw") {
        return false;
    }
    if (word == "gdi") {
        return true;
    }
    return std::nullopt;
}

// A printer device context with a document open on it, given up unless it was ended.
class DrawnDocument {
  public:
    explicit DrawnDocument(const std::wstring& printerName) {
        dc_ = CreateDCW(L"WINSPOOL", printerName.c_str(), nullptr, nullptr);
        if (dc_ == nullptr) {
            raiseError(ErrorCode::deviceTimeout);
        }
        DOCINFOW document{};
        document.cbSize = sizeof(document);
        document.lpszDocName = L"Kinfolio worksheet";
        if (StartDocW(dc_, &document) <= 0) {
            const ErrorCode code = spoolerFailureCode(GetLastError());
            DeleteDC(dc_);
            raiseError(code);
        }
    }
    ~DrawnDocument() {
        if (open_) {
            AbortDoc(dc_);
        }
        DeleteDC(dc_);
    }
    DrawnDocument(const DrawnDocument&) = delete;
    DrawnDocument& operator=(const DrawnDocument&) = delete;

    HDC dc() const { return dc_; }
    void end() {
        if (EndDoc(dc_) <= 0) {
            raiseError(spoolerFailureCode(GetLastError()));
        }
        open_ = false;
    }

  private:
    HDC dc_ = nullptr;
    bool open_ = true;
};

// Where the points of the paper go on the printer's page along one direction: device dot =
// origin + point * dotsPerPoint.
struct PageAxis {
    double origin = 0.0;
    double dotsPerPoint = 1.0;

    int dot(double point) const {
        return static_cast<int>(std::lround(origin + point * dotsPerPoint));
    }
};

// The axis that puts the span of the paper from start (points) inside the printable part of the
// page, whose first dot lies offset dots into the paper: in place when it fits, moved in when
// it does not, and narrowed to the printable part when that is smaller than the span.
PageAxis fittedAxis(double start, double span, int offset, int printable, int dotsPerInch) {
    PageAxis axis{-static_cast<double>(offset), dotsPerInch / printed_sheet::pointsPerInch};
    if (axis.origin + (start + span) * axis.dotsPerPoint > printable) {
        axis.origin = printable - (start + span) * axis.dotsPerPoint;
    }
    if (axis.origin + start * axis.dotsPerPoint < 0) {
        axis.dotsPerPoint = printable / span;
        axis.origin = -start * axis.dotsPerPoint;
    }
    return axis;
}

// A fixed-pitch font whose characters are one pitch wide and whose lines are one line high.
HFONT fixedPitchFont(const PageAxis& across, const PageAxis& down, double pitch) {
    LOGFONTW font{};
    font.lfHeight = -static_cast<LONG>(std::lround(printed_sheet::lineHeight * down.dotsPerPoint));
    font.lfWidth = static_cast<LONG>(std::lround(pitch * across.dotsPerPoint));
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfOutPrecision = OUT_TT_PRECIS;
    font.lfQuality = PROOF_QUALITY;
    font.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    wcscpy_s(font.lfFaceName, L"Courier New");
    return CreateFontIndirectW(&font);
}

// Draws the sheets on the pages of the document, a page a sheet, with the code page 437
// characters as their Unicode glyphs. The carriage and the lines of a sheet are put inside the
// printable part of the page (a printer's margins, or A4 paper, leave less than the 8 inches of
// the carriage or the 11 of the sheet).
class PageDrawer : public PrintStreamSheets::Drawer {
  public:
    explicit PageDrawer(HDC dc)
        : dc_(dc),
          across_(fittedAxis(printed_sheet::leftEdge, printed_sheet::carriageWidth,
                             GetDeviceCaps(dc, PHYSICALOFFSETX), GetDeviceCaps(dc, HORZRES),
                             GetDeviceCaps(dc, LOGPIXELSX))),
          down_(fittedAxis(0.0, printed_sheet::height, GetDeviceCaps(dc, PHYSICALOFFSETY),
                           GetDeviceCaps(dc, VERTRES), GetDeviceCaps(dc, LOGPIXELSY))),
          normal_(fixedPitchFont(across_, down_, printed_sheet::normalPitch)),
          condensed_(fixedPitchFont(across_, down_, printed_sheet::condensedPitch)) {}
    ~PageDrawer() override {
        DeleteObject(normal_);
        DeleteObject(condensed_);
    }
    PageDrawer(const PageDrawer&) = delete;
    PageDrawer& operator=(const PageDrawer&) = delete;

    void drawRun(const PrintedRun& run) override {
        startPage();
        const double pitch =
            run.condensed ? printed_sheet::condensedPitch : printed_sheet::normalPitch;
        SelectObject(dc_, run.condensed ? condensed_ : normal_);
        SetTextAlign(dc_, TA_BASELINE | TA_LEFT | TA_NOUPDATECP);
        text_.clear();
        advances_.clear();
        const double left = printed_sheet::leftEdge + run.column;
        for (size_t i = 0; i < run.text.size(); ++i) {
            text_ += static_cast<wchar_t>(cp437ToUnicode(static_cast<unsigned char>(run.text[i])));
            advances_.push_back(across_.dot(left + static_cast<double>(i + 1) * pitch) -
                                across_.dot(left + static_cast<double>(i) * pitch));
        }
        const int baseline = down_.dot(run.line * printed_sheet::lineHeight + baselineDrop);
        if (ExtTextOutW(dc_, across_.dot(left), baseline, 0, nullptr, text_.data(),
                        static_cast<UINT>(text_.size()), advances_.data()) == 0) {
            raiseError(ErrorCode::deviceFault);
        }
    }

    void endSheet() override {
        startPage();
        if (EndPage(dc_) <= 0) {
            raiseError(spoolerFailureCode(GetLastError()));
        }
        pageOpen_ = false;
    }

  private:
    // The baseline of a line, below the top of the line, in points.
    static constexpr double baselineDrop = 9.5;

    void startPage() {
        if (pageOpen_) {
            return;
        }
        if (StartPage(dc_) <= 0) {
            raiseError(spoolerFailureCode(GetLastError()));
        }
        pageOpen_ = true;
    }

    HDC dc_;
    PageAxis across_;
    PageAxis down_;
    HFONT normal_;
    HFONT condensed_;
    bool pageOpen_ = false;
    std::wstring text_;
    std::vector<INT> advances_;
};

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
    std::wstring name = chosenPrinterName(printerName_);
    auto job = std::make_unique<Job>();
    if (OpenPrinterW(name.data(), &job->printer, nullptr) == 0) {
        raiseError(ErrorCode::deviceTimeout);
    }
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
    if (!drawn_) {
        drawn_ = chooseDrawnJob();
    }
    if (*drawn_) {
        jobBytes_.append(bytes);
        return;
    }
    ensureJob();
    send(bytes);
    jobBytes_.append(bytes);
}

void WindowsPrinter::endJob() {
    if (!job_ && !broken_ && jobBytes_.empty()) {
        return;  // nothing of a worksheet was printed
    }
    if (drawn_.value_or(false)) {
        drawJob();
        jobBytes_.clear();
        drawn_.reset();
        return;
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
    jobBytes_.clear();
    drawn_.reset();
}

void WindowsPrinter::cancelJob() {
    abandonJob();
    jobBytes_.clear();
    broken_ = false;
    drawn_.reset();
}

bool WindowsPrinter::chooseDrawnJob() {
    const std::wstring driver = readyPrinterDriver(chosenPrinterName(printerName_));
    return drawnJobAskedByUser().value_or(driver != textOnlyDriver);
}

// The whole worksheet as one document of the printer's driver; a failure leaves nothing
// printed, and the next call draws the worksheet again.
void WindowsPrinter::drawJob() {
    const std::wstring name = chosenPrinterName(printerName_);
    readyPrinterDriver(name);
    DrawnDocument document(name);
    {
        PageDrawer drawer(document.dc());
        PrintStreamSheets sheets(drawer);
        sheets.write(jobBytes_);
        sheets.finish();
    }
    document.end();
}

std::unique_ptr<Printer> openSystemPrinter() {
    return std::make_unique<WindowsPrinter>();
}

}  // namespace kinfolio
