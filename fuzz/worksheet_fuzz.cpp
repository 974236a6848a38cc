// The database readers and the family walk: the worksheet of one individual, with its notes, on
// the screen, in a file and on the printer in normal and compressed print. The first key names
// the starting RIN; the keys after it are the printer's answers to its writes (24 and 27 are
// reported and the write is sent again, 25 ends the worksheet).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "db/database_counts.h"
#include "db/individual_record.h"
#include "fuzz/fuzz_input.h"
#include "platform/output_file.h"
#include "report/file_target.h"
#include "report/printer_target.h"
#include "report/responsive_target.h"
#include "report/screen_target.h"
#include "report/worksheet.h"
#include "tests/support/memory_printer.h"
#include "tests/support/test_console.h"

namespace kinfolio::fuzz {
namespace {

// Entries a worksheet may write before the run stops it, as a user would stop a worksheet that
// goes on for hours: the walk is checked, not the size of a family.
constexpr long entryBudget = 200;

std::vector<std::optional<ErrorCode>> printerAnswers(const std::vector<int>& keys) {
    std::vector<std::optional<ErrorCode>> answers;
    for (size_t i = 1; i < keys.size() && answers.size() < 64; ++i) {
        switch (keys[i] % 8) {
            case 1:
                answers.emplace_back(ErrorCode::deviceTimeout);
                break;
            case 2:
                answers.emplace_back(ErrorCode::outOfPaper);
                break;
            case 3:
                answers.emplace_back(ErrorCode::deviceFault);
                break;
            default:
                answers.emplace_back();
        }
    }
    return answers;
}

enum class Target { screen, file, normalPrint, compressedPrint };

void writeOn(const WorksheetRequest& request, Target kind,
             const std::vector<std::optional<ErrorCode>>& answers) {
    TestConsole console;
    console.interruptAtWorkStep = entryBudget;
    MemoryPrinter printer;
    printer.failures = answers;
    PrinterControl control;
    OutputFile file;
    const PrinterFaultHandler onFault = [](ErrorCode code) {
        if (!isRecoverablePrinterError(code)) {
            failRun("worksheet",
                    "the fault handler was given " + std::to_string(errorNumber(code)));
        }
    };
    runAllowingProgramOutcomes("worksheet", [&] {
        std::unique_ptr<WorksheetTarget> target;
        switch (kind) {
            case Target::screen:
                target = std::make_unique<ScreenTarget>(console);
                break;
            case Target::file:
                openOutputFile(file, "PRINT.DAT");
                target = std::make_unique<FileTarget>(file);
                break;
            case Target::normalPrint:
            case Target::compressedPrint:
                target = std::make_unique<PrinterTarget>(printer, control,
                                                         kind == Target::compressedPrint, onFault);
                break;
        }
        ResponsiveTarget responsive(*target, console);
        writeWorksheet(request, responsive);
    });
    runAllowingProgramOutcomes("output file", [&] { closeOutputFile(file); });
}

}  // namespace
}  // namespace kinfolio::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kinfolio;
    using namespace kinfolio::fuzz;
    const FuzzInput input = splitInput(data, size);
    const std::string& dir = layOutInput(input);
    WorksheetRequest request;
    bool readable = false;
    runAllowingProgramOutcomes("start", [&] {
        request.database = Database(dir);
        request.counts = readDatabaseCounts(dir);
        request.startRin = input.keys.empty() ? 1 : input.keys.front() % 4096;
        if (request.startRin < 1 || request.startRin > request.counts.individualCount) {
            return;  // the main flow refuses it with its range message
        }
        request.startIndividual = readIndividual(dir, request.startRin);
        readable = request.startIndividual.sex != 'D';
    });
    if (readable) {
        request.includeNotes = true;
        const auto answers = printerAnswers(input.keys);
        for (const Target kind :
             {Target::screen, Target::file, Target::normalPrint, Target::compressedPrint}) {
            writeOn(request, kind, answers);
        }
    }
    checkDatabaseUnchanged(input);
    return 0;
}
