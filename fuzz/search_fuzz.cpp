// The individual search over a fuzzed database: the form filled in and confirmed by the fuzzed
// keys, the scan over every individual, and the name lookup of the typed names and places. The
// keys up to the first Enter are also looked up as one text on their own.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_input.h"
#include "search/individual_search.h"
#include "search/name_lookup.h"
#include "tests/support/test_console.h"
#include "ui/key_codes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kinfolio;
    using namespace kinfolio::fuzz;
    const FuzzInput input = splitInput(data, size);
    const std::string& dir = layOutInput(input);

    std::string text;
    for (const int key : input.keys) {
        if (key == keyEnter || key > 255) {
            break;
        }
        text.push_back(static_cast<char>(key));
    }
    runAllowingProgramOutcomes("name lookup", [&] { storedNameRef(dir, text); });

    TestConsole console;
    console.addKeys(input.keys);
    SearchResult result;
    runAllowingProgramOutcomes("search", [&] {
        result = searchIndividual(console, dir, ColourPair{7, 1}, ColourPair{14, 4});
    });
    if (result.outcome == SearchOutcome::found && result.rin < 1) {
        failRun("search", "the RIN found is " + std::to_string(result.rin));
    }
    checkDatabaseUnchanged(input);
    return 0;
}
