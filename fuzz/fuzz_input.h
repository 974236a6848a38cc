#pragma once
// What every database fuzz target shares: one input split into the four database files, a key
// script and links, laid out in a work folder of the process; the check that the database was
// not written; and the one list of outcomes a run may have.
//
// Input layout: sections separated by the four bytes of sectionSeparator, in this order:
//   INDIV2.DAT, MARR2.DAT, NAME2.DAT, NOTES2.DAT, keys, links
// A section that is missing (the input has fewer separators) or holds exactly "MISSING" leaves
// its file out. Keys are bytes: 0 and the next byte are an extended key (256 times that byte,
// as the PC reports them), any other byte is its own character code. The links section holds
// lines "NAME>TARGET" (a symbolic link) or "NAME=TARGET" (a hard link to an existing file).
//
// Nothing of a run may leave the work folder: "/" and "\" typed as keys become "_", and names
// and targets of links holding "/" are passed over.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/program_error.h"
#include "tests/support/test_console.h"
#include "ui/console.h"

namespace kinfolio::fuzz {

inline constexpr std::string_view sectionSeparator = "\xff\xfeKF";
inline constexpr std::string_view missingSection = "MISSING";

struct FuzzInput {
    std::map<std::string, std::string> files;  // database file name -> bytes; absent: missing
    std::vector<int> keys;
    std::string links;
};

FuzzInput splitInput(const uint8_t* data, size_t size);

// The opposite of splitInput, for seeds: nullopt sections are left out of the folder.
std::string joinInput(const std::vector<std::optional<std::string>>& files,
                      std::string_view keys = {}, std::string_view links = {});

// Key bytes for joinInput: each key code as one byte, or 0 and the scan code.
std::string keyBytes(const std::vector<int>& keys);

// The process's work folder (made once, then the current directory), emptied and filled with
// the input's files and links. Gives the folder's path with a final "/".
const std::string& layOutInput(const FuzzInput& input);

// Aborts when a database file of the input is no longer there byte for byte.
void checkDatabaseUnchanged(const FuzzInput& input);

// Whether the code is one of the program's error codes (a ProgramError made from any other
// number is a fault of its own).
bool isProgramErrorCode(ErrorCode code);

// Runs a piece of the program and aborts, with a message, on every outcome other than a normal
// end, a ProgramError with one of the program's codes, a ProgramInterrupted (the target's budget
// of entries ran out) or a KeyScriptExhausted (the keys ran out).
[[noreturn]] void failRun(const char* what, const std::string& why);

template <typename Action>
void runAllowingProgramOutcomes(const char* what, Action action) {
    try {
        action();
    } catch (const ProgramError& error) {
        if (!isProgramErrorCode(error.code)) {
            failRun(what, "unknown error code " + std::to_string(errorNumber(error.code)));
        }
    } catch (const ProgramInterrupted&) {
        // the budget of entries ran out
    } catch (const KeyScriptExhausted&) {
        // the program waited for a key after the last one
    } catch (const std::exception& unexpected) {
        failRun(what, unexpected.what());
    } catch (...) {
        failRun(what, "an exception of an unknown type");
    }
}

}  // namespace kinfolio::fuzz
