/*
 * Checks a test's output against stored bytes and explains the first mismatch. The comparison is
 * made on the whole contents; only when it fails are both sides cut into lines, walked in step to
 * the first unequal pair, and made readable for the message. Problems are reported as non-fatal
 * test failures, so the calling test runs on.
 */
#include "tests/support/golden_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <vector>

#include "tests/support/test_helpers.h"

namespace kinfolio {

namespace {

// How many bytes the UTF-8 character at the start of the text takes; 0 when it is not a
// well-formed multi-byte character.
size_t utf8Length(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    // 0xC0 and 0xC1 could only begin overlong forms and bytes above 0xF4 would pass the end of
    // Unicode, so none of them counts as a lead byte. For 0xC3 0xA5 the length is 2.
    const size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                          : lead >= 0xE0 && lead <= 0xEF ? 3
                          : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                         : 0;
    if (length == 0 || text.size() < length) {
        return 0;
    }
    for (size_t i = 1; i < length; ++i) {
        // Each following byte must have 10 as its top two bits.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            return 0;
        }
    }
    return length;
}

// Bytes as readable text: printable ASCII and well-formed UTF-8 as they are, every other byte
// as <n>.
std::string shown(std::string_view bytes) {
    std::string text;
    for (size_t i = 0; i < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte >= 32 && byte < 127) {
            text += bytes[i++];
        } else if (const size_t length = utf8Length(bytes.substr(i)); length > 0) {
            text += bytes.substr(i, length);
            i += length;
        } else {
            // The number is decimal, so a line feed shows as <10>. Only one byte is consumed, so a
            // broken sequence resumes at the next byte: 0xC3 before "A" gives "<195>A".
            text += "<" + std::to_string(byte) + ">";
            ++i;
        }
    }
    return text;
}

// The lines of the bytes, each with its line end (a last line without one counts).
std::vector<std::string_view> linesOf(std::string_view bytes) {
    std::vector<std::string_view> lines;
    while (!bytes.empty()) {
        // Without a line feed, find gives npos and the minimum picks the last byte. "a\nb" thus
        // yields "a\n" and "b". The views point into the caller's bytes.
        const size_t end = std::min(bytes.find('\n'), bytes.size() - 1);
        lines.push_back(bytes.substr(0, end + 1));
        bytes.remove_prefix(end + 1);
    }
    return lines;
}

}  // namespace

std::string goldenPath(std::string_view name) {
    return std::string(KINFOLIO_SOURCE_DIR) + "/tests/golden/" + std::string(name);
}

void expectGolden(std::string_view name, std::string_view bytes) {
    const std::string path = goldenPath(name);
    // Only the exact value "1" rewrites the file, and then nothing is compared.
    if (const char* update = std::getenv("KINFOLIO_UPDATE_GOLDEN");
        update != nullptr && std::string_view(update) == "1") {
        writeFileBytes(path, bytes);
        return;
    }
    const std::optional<std::string> golden = readFileIfPresent(path);
    if (!golden) {
        ADD_FAILURE() << "no golden file " << path;
        return;
    }
    const std::string& expected = *golden;
    if (expected == bytes) {
        return;
    }
    const std::vector<std::string_view> want = linesOf(expected);
    const std::vector<std::string_view> got = linesOf(bytes);
    std::ostringstream report;
    report << name << " differs (" << bytes.size() << " bytes, golden " << expected.size() << ")";
    // Running to the longer count also finds lines that only one side has. A missing line stands
    // as an empty view, which cannot equal a real line, as those hold at least one byte.
    for (size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
        const std::string_view w = i < want.size() ? want[i] : std::string_view();
        const std::string_view g = i < got.size() ? got[i] : std::string_view();
        if (w != g) {
            // Counts the equal bytes at the start: "ab\n" against "abc\n" stops at 2 and is
            // reported as byte 3.
            size_t column = 0;
            while (column < w.size() && column < g.size() && w[column] == g[column]) {
                ++column;
            }
            report << "\nfirst difference at line " << i + 1 << ", byte " << column + 1
                   << "\n  golden: " << (i < want.size() ? shown(w) : "(none)")
                   << "\n  output: " << (i < got.size() ? shown(g) : "(none)");
            break;
        }
    }
    ADD_FAILURE() << report.str();
}

}  // namespace kinfolio
