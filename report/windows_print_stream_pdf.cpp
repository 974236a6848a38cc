// The Windows build draws no PDF pages: cairo and pango, which draw them on Linux, have no
// Windows build here. Its printer (platform/windows_printer.h) takes the stream itself, raw or
// drawn through the printer's driver, so this is reached only when a printer says otherwise; the
// worksheet then ends as a device fault.

#include <string>
#include <string_view>

#include "base/program_error.h"
#include "report/print_stream_pdf.h"

namespace kinfolio {

std::string printStreamPdf(std::string_view) {
    raiseError(ErrorCode::deviceFault);
}

}  // namespace kinfolio
