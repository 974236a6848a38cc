#pragma once
// Paths named in UTF-8, as every text of the programs is, for std::filesystem. A path made from
// a std::string takes it in the system's narrow character set, which on Windows is the ANSI
// code page and not UTF-8 (家谱 would be lost); these go through char8_t, UTF-8 on every system.

#include <filesystem>
#include <string>
#include <string_view>

namespace kinfolio {

inline std::filesystem::path utf8Path(std::string_view utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string utf8Text(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace kinfolio
