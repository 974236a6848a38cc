// The text conversions: dates typed into the search form, the number at the RIN prompt, the
// record count of a header and code page 437 both ways. Besides ending normally, each has to
// keep what it promises:
//   - a RIN entry that is a number reads back the same from its own decimal text;
//   - every byte from 32 to 255 shown through the table is typed back as the same byte, and a
//     text of such bytes comes back whole through UTF-8.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/rin_entry.h"
#include "base/code_page_437.h"
#include "db/database_counts.h"
#include "db/packed_date.h"
#include "fuzz/fuzz_input.h"
#include "search/date_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kinfolio;
    using namespace kinfolio::fuzz;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    runAllowingProgramOutcomes("date text", [&] {
        if (!text.empty()) {
            const DateTextReading reading = readDateText(text);
            static_cast<void>(formatDate(reading.date));
            static_cast<void>(formatDate(encodeDateText(text)));
        }
        static_cast<void>(bitTextValue(text));
    });

    runAllowingProgramOutcomes("RIN entry", [&] {
        if (const std::optional<int32_t> rin = parseRinEntry(text)) {
            if (parseRinEntry(std::to_string(*rin)) != rin) {
                failRun("RIN entry", "the number does not read back from its own text");
            }
        }
    });

    runAllowingProgramOutcomes("header count", [&] { static_cast<void>(headerCount(text)); });

    std::string glyphBytes;
    for (const char byte : text) {
        const auto value = static_cast<uint8_t>(byte);
        if (value >= 32) {
            if (unicodeToCp437(cp437ToUnicode(value)) != value) {
                failRun("code page 437", "byte " + std::to_string(value) + " is not typed back");
            }
            glyphBytes.push_back(byte);
        }
    }
    if (utf8ToCp437(cp437ToUtf8(glyphBytes)) != glyphBytes) {
        failRun("code page 437", "a text does not come back whole through UTF-8");
    }
    static_cast<void>(cp437ToUtf8(text));
    static_cast<void>(utf8ToCp437(text));
    return 0;
}
