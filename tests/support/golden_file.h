#pragma once
// Golden files: what the program writes (files, printer streams, screens as text), kept byte for
// byte under tests/golden and compared with what a test gets.

#include <string>
#include <string_view>

namespace kinfolio {

// The path of tests/golden/<name> in the source tree.
std::string goldenPath(std::string_view name);

// Compares the bytes with tests/golden/<name>; a difference is reported by the first line (ended
// by byte 10) that differs, with the bytes that are not printable written as <n>. With
// KINFOLIO_UPDATE_GOLDEN=1 in the environment the golden file is written instead.
void expectGolden(std::string_view name, std::string_view bytes);

}  // namespace kinfolio
