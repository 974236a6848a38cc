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

// Error codes of the program.
enum ErrorCode : int {
    errorInvalidArgument = 5,
    errorOverflow = 6,
    errorOutOfMemory = 7,
    errorOutOfTextMemory = 14,
    errorDeviceTimeout = 24,  // the printer does not answer
    errorDeviceFault = 25,
    errorOutOfPaper = 27,
    errorBadFileNameOrNumber = 52,
    errorFileNotFound = 53,
    errorFileAlreadyOpen = 55,
    errorDeviceIo = 57,
    errorDiskFull = 61,
    errorInputPastEnd = 62,
    errorBadRecordNumber = 63,
    errorBadFileName = 64,
    errorTooManyFiles = 67,
    errorDeviceUnavailable = 68,
    errorPermissionDenied = 70,
    errorDiskNotReady = 71,
    errorDiskMedia = 72,
    errorPathFileAccess = 75,
    errorPathNotFound = 76,
};

struct ProgramError : std::runtime_error {
    explicit ProgramError(int errorCode)
        : std::runtime_error("error " + std::to_string(errorCode)), code(errorCode) {}
    int code;
};

[[noreturn]] inline void raiseError(int code) {
    throw ProgramError(code);
}

// Codes after which the failed printer write is carried out again.
inline bool isRecoverablePrinterError(int code) {
    return code == errorDeviceTimeout || code == errorOutOfPaper;
}

}  // namespace kinfolio
