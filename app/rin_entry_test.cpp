#include "app/rin_entry.h"

#include <gtest/gtest.h>

namespace kinfolio {
namespace {

struct RinEntryCase {
    const char* entry;
    std::optional<int32_t> value;  // nullopt: "Redo from start"
};

TEST(RinEntry, AcceptsOneWholeNumberAndRefusesEverythingElse) {
    const RinEntryCase cases[] = {
        {"57", 57},
        {"", 0},
        {"   ", 0},
        {"  12  ", 12},
        {"+7", 7},
        {"-1", -1},
        {"-0", 0},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"12,3", std::nullopt},
        {",", std::nullopt},
        {"abc", std::nullopt},
        {"12a", std::nullopt},
        {"1.5", std::nullopt},
        {"1e3", std::nullopt},
        {"- 5", std::nullopt},
        {"1 2", std::nullopt},
        {"+", std::nullopt},
        {"--1", std::nullopt},
    };
    for (const RinEntryCase& test : cases) {
        EXPECT_EQ(parseRinEntry(test.entry), test.value) << "entry \"" << test.entry << "\"";
    }
}

}  // namespace
}  // namespace kinfolio
