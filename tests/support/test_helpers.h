#pragma once
// Small helpers shared by the tests.

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "app/program_error.h"

namespace kinfolio {

// The code of the ProgramError the action raises, 0 when it raises none.
inline int errorCodeOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const ProgramError& error) {
        return error.code;
    }
    return 0;
}

// The whole content of a file, as bytes; empty when it cannot be read.
inline std::string readFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace kinfolio
