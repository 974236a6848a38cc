#pragma once
// The one way a failure leaves the operation where it happened.
//
// An operation that fails does not return an error to its caller: it raises a ProgramError with
// the numeric code of the failure (the table below). The main flow catches it in exactly one
// place, the error handler, which either has a failed printer write carried out again (codes 24
// and 27) or ends the program on the fatal error screen.

#include <stdexcept>
#include <string>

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
    permissionDenied = 70,
    pathFileAccess = 75,
    pathNotFound = 76,
};

// The number of a code, as the fatal screen and messages write it.
constexpr int errorNumber(ErrorCode code) {
    return static_cast<int>(code);
}

struct ProgramError : std::runtime_error {
    explicit ProgramError(ErrorCode errorCode)
        : std::runtime_error("error " + std::to_string(errorNumber(errorCode))), code(errorCode) {}
    ErrorCode code;
};

[[noreturn]] inline void raiseError(ErrorCode code) {
    throw ProgramError(code);
}

// Codes after which the failed printer write is carried out again.
inline bool isRecoverablePrinterError(ErrorCode code) {
    return code == ErrorCode::deviceTimeout || code == ErrorCode::outOfPaper;
}

}  // namespace kinfolio
