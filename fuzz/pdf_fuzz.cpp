// The PDF pages of a printer stream: any bytes, control sequences split anywhere between
// writes. The input's first byte says where the stream is split into writes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_input.h"
#include "report/print_stream_pdf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kinfolio;
    using namespace kinfolio::fuzz;
    if (size == 0) {
        return 0;
    }
    const size_t piece = 1 + data[0] % 16;
    const std::string_view stream(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string document;
    runAllowingProgramOutcomes("pdf", [&] {
        PrintStreamPdf pdf([&document](std::string_view bytes) { document += bytes; });
        for (size_t at = 0; at < stream.size(); at += piece) {
            pdf.write(stream.substr(at, piece));
        }
        pdf.finish();
    });
    if (!document.starts_with("%PDF-") || document.find("%%EOF") == std::string::npos) {
        failRun("pdf", "the document is not a whole PDF file");
    }
    return 0;
}
