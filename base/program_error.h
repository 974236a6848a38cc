#pragma once
// The one way a failure leaves the operation where it happened.
//
// An operation that fails does not return an error to its caller: it raises a ProgramError with
// the numeric code of the failure (the table below). The main flow catches it in exactly one
// place, the error handler, which either has a failed printer write carried out again (codes 24
// and 27) or ends the program on the fatal error screen.

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace kinfolio {

// Error codes of the program; the numbers are the ones the fatal screen shows.
enum class ErrorCode : int {
    invalidArgument = 5,
    overflow = 6,
    deviceTimeout = 24,
    deviceFault = 25,
    outOfPaper = 27,
    badFileNameOrNumber = 52,
    fileNotFound = 53,
    fileAlreadyOpen = 55,
    deviceIo = 57,
    diskFull = 61,
    inputPastEnd = 62,
    badRecordNumber = 63,
    badFileName = 64,
    tooManyFiles = 67,
    deviceUnavailable = 68,
    permissionDenied = 70,
    pathFileAccess = 75,
    pathNotFound = 76,
};

// The number of a code, as the fatal screen and messages write it.
constexpr int errorNumber(ErrorCode code) {
    return static_cast<int>(code);
}

// The failure's words, as the user reads them after a fatal error ("file not found").
std::string_view errorMeaning(ErrorCode code);

struct ProgramError : std::runtime_error {
    explicit ProgramError(ErrorCode errorCode, std::string concerned = {},
                          std::string alsoConcerned = {})
        : std::runtime_error("error " + std::to_string(errorNumber(errorCode))),
          code(errorCode),
          path(std::move(concerned)),
          otherPath(std::move(alsoConcerned)) {}
    ErrorCode code;
    // The file or folder the failure concerns, as a path of this system; empty when none is
    // known.
    std::string path;
    // A second file when the failure lies between two, such as two files that one name could
    // mean; empty otherwise.
    std::string otherPath;
    // What the system tells beyond the code, in words ("another program has it open"); empty
    // when it tells nothing more.
    std::string reason;
};

[[noreturn]] inline void raiseError(ErrorCode code) {
    throw ProgramError(code);
}

// A failure of one file or folder, named by its path.
[[noreturn]] inline void raiseError(ErrorCode code, std::string path) {
    throw ProgramError(code, std::move(path));
}

// Codes after which the failed printer write is carried out again: the printer does not answer,
// has no paper, or no printer is set up on this machine (no queue of a print service, no device),
// which the user may set up while the message waits.
inline bool isRecoverablePrinterError(ErrorCode code) {
    return code == ErrorCode::deviceTimeout || code == ErrorCode::outOfPaper ||
           code == ErrorCode::deviceUnavailable;
}

}  // namespace kinfolio
