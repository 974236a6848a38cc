#include "search/soundex.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/code_page_437.h"
#include "tests/support/test_helpers.h"

namespace kinfolio {
namespace {

struct SoundexCase {
    const char* name;  // UTF-8; every character has a code page 437 byte
    const char* code;
};

// The texts as the database holds them.
std::string cp437(const std::string& utf8) {
    return utf8ToCp437(utf8);
}

TEST(Soundex, FollowsTheNationalArchivesRules) {
    const std::vector<SoundexCase> cases = {
        {"Pfister", "P236"},     // the first letter's digit swallows the F
        {"Ashcraft", "A261"},    // S and C are one digit across the H
        {"Lloyd", "L300"},       // double letters count once; padded with zeros
        {"Tymczak", "T522"},     // the A parts Z and K: both count
        {"Honeyman", "H555"},    // the vowels part the three Ms and Ns
        {"Wright", "W623"},      // a first W, then R counts
        {"Rubin", "R150"},       // stops at three digits
        {"Washington", "W252"},  // cut to four characters
        {"Lee", "L000"},        {"van Deusen", "V532"},  // the blank is passed over
        {"O'Hara", "O600"},                              // so is the apostrophe
        {"smith", "S530"},                               // case does not matter
        {"Schäfer", "S160"},                             // ä is a
        {"Schaefer", "S160"},   {"Müller", "M460"},      // ü is u
        {"Ñúñez", "N520"},                               // Ñ, ú and ñ are N, u and n
        {"Çelik", "C420"},      {"Großmann", "G625"},    // ß is s
        {"Ærebo", "A610"},                               // Æ is a
        {"ƒolk", "F420"},       {"", ""},                // no letter, no code
        {"1880 - ?", ""},
    };
    for (const SoundexCase& item : cases) {
        EXPECT_EQ(soundexCode(cp437(item.name)), item.code) << item.name;
    }
}

// The example tree's surnames and the accented cases, each with the code Gramps gives it.
std::map<std::string, std::string> grampsCodes(const std::vector<std::string>& extraNames) {
    std::string command =
        "/usr/bin/python3 " KINFOLIO_SOURCE_DIR "/tests/support/gramps_soundex.py";
    for (const std::string& name : extraNames) {
        command += " " + shellQuoted(name);
    }
    const ShellRun run = runShellCommand(command);
    EXPECT_EQ(run.status, 0) << run.output;
    std::map<std::string, std::string> codes;
    std::istringstream lines(run.output);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t tab = line.find('\t');
        if (tab != std::string::npos) {
            codes[line.substr(0, tab)] = line.substr(tab + 1);
        }
    }
    return codes;
}

// True when every character of the UTF-8 text has a code page 437 byte, so a database can hold
// it (Greek, Cyrillic, Chinese and Polish surnames of the tree cannot be stored).
bool storable(const std::string& utf8) {
    return cp437ToUtf8(utf8ToCp437(utf8)) == utf8;
}

TEST(Soundex, AgreesWithGrampsOverItsExampleTree) {
    // Where the codes differ on purpose. Gramps drops the letters that Unicode does not take apart
    // into a base letter and accents (æ, Æ, ƒ); here they count as a and f. Gramps gives a text
    // without letters the code Z000, which would make all of them sound alike; here it has none.
    // Gramps drops a first H or W together with the others and lets the next consonant's digit
    // count as the first letter's; the National Archives rule codes that consonant. Gramps keeps
    // digits as digits of the code; here only letters are coded.
    const std::map<std::string, std::pair<std::string, std::string>> deliberate = {
        {"Ærebo", {"R100", "A610"}},  {"ƒolk", {"O420", "F420"}}, {"Wright", {"W230", "W623"}},
        {"Hrabal", {"H140", "H614"}}, {"1880", {"1800", ""}},     {"?", {"Z000", ""}},
    };
    const std::vector<std::string> accented = {
        "Schäfer", "Schaefer", "Müller",  "Mueller", "Ñúñez", "Çelik", "Großmann",  "Straße",
        "Gößmann", "Jiménez",  "Lefèvre", "Noël",    "Ålund", "Öberg", "Håkansson", "Dvořák",
    };
    std::vector<std::string> extra = accented;
    for (const auto& [name, codes] : deliberate) {
        extra.push_back(name);
    }

    const std::map<std::string, std::string> gramps = grampsCodes(extra);
    int compared = 0;
    for (const auto& [name, grampsCode] : gramps) {
        if (!storable(name)) {
            continue;
        }
        ++compared;
        const std::string ours = soundexCode(cp437(name));
        const auto difference = deliberate.find(name);
        if (difference != deliberate.end()) {
            EXPECT_EQ(grampsCode, difference->second.first) << name;
            EXPECT_EQ(ours, difference->second.second) << name;
        } else {
            EXPECT_EQ(ours, grampsCode) << name;
        }
    }
    EXPECT_GE(compared, 200 + static_cast<int>(accented.size()));
}

}  // namespace
}  // namespace kinfolio
