// The Windows build draws no PDF pages: fontconfig and harfbuzz, which set their text on Linux,
// have no Windows build here. The tools refuse PDF on Windows before they make any
// (pdfPagesAvailable), and the Windows printer (platform/windows_printer.h) takes the stream
// itself, raw or drawn through the printer's driver, so this is reached only when a printer says
// otherwise; the worksheet then ends as a device fault.

#include <string>
#include <string_view>

#include "base/program_error.h"
#include "report/print_stream_pdf.h"

namespace kinfolio {

struct PrintStreamPdf::Renderer {};

PrintStreamPdf::PrintStreamPdf(Sink) {
    raiseError(ErrorCode::deviceFault);
}

PrintStreamPdf::~PrintStreamPdf() = default;

void PrintStreamPdf::write(std::string_view) {
    raiseError(ErrorCode::deviceFault);
}

void PrintStreamPdf::finish() {
    raiseError(ErrorCode::deviceFault);
}

std::string printStreamPdf(std::string_view) {
    raiseError(ErrorCode::deviceFault);
}

bool pdfPagesAvailable() {
    return false;
}

}  // namespace kinfolio
