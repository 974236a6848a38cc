// The whole program on the test console: the fuzzed keys answer every menu and prompt, over a
// fuzzed database in the current directory ("1.  A:"). Output files are written there too;
// links of the input may lead an output name to a database file, which must stay unchanged.

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/main_flow.h"
#include "fuzz/fuzz_input.h"
#include "tests/support/memory_printer.h"
#include "tests/support/test_console.h"

namespace {

// Entries a worksheet may write before the run stops it, as a user would (Ctrl-C).
constexpr long entryBudget = 400;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kinfolio;
    using namespace kinfolio::fuzz;
    const FuzzInput input = splitInput(data, size);
    layOutInput(input);
    TestConsole console;
    console.addKeys(input.keys);
    console.interruptAtWorkStep = entryBudget;
    MemoryPrinter printer;
    int status = -1;
    runAllowingProgramOutcomes("program", [&] { status = runProgram(console, printer); });
    if (status != -1 && status != 0 && status != 1 && status != 128 + SIGINT) {
        failRun("program", "exit status " + std::to_string(status));
    }
    checkDatabaseUnchanged(input);
    return 0;
}
