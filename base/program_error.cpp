/*
 * Turns an error code into fixed words for the user: one switch, with a shared fallback behind it.
 * The views returned point at string literals, so they stay valid for the whole run and need no
 * copy.
 */
#include "base/program_error.h"

namespace kinfolio {

std::string_view errorMeaning(ErrorCode code) {
    // Without a default label, a compiler that checks switches over enumerations can warn when a
    // new ErrorCode has no words here.
    switch (code) {
        case ErrorCode::invalidArgument:
            return "invalid argument";
        case ErrorCode::overflow:
            return "overflow";
        case ErrorCode::deviceTimeout:
            return "device timeout";
        case ErrorCode::deviceFault:
            return "device fault";
        case ErrorCode::outOfPaper:
            return "out of paper";
        case ErrorCode::badFileNameOrNumber:
            return "bad file name or number";
        case ErrorCode::fileNotFound:
            return "file not found";
        case ErrorCode::fileAlreadyOpen:
            return "file already open";
        case ErrorCode::deviceIo:
            return "device input/output error";
        case ErrorCode::diskFull:
            return "disk full";
        case ErrorCode::inputPastEnd:
            return "input past end of file";
        case ErrorCode::badRecordNumber:
            return "bad record number";
        case ErrorCode::badFileName:
            return "bad file name";
        case ErrorCode::tooManyFiles:
            return "too many files";
        case ErrorCode::deviceUnavailable:
            return "device unavailable";
        case ErrorCode::permissionDenied:
            return "permission denied";
        case ErrorCode::pathFileAccess:
            return "path or file access error";
        case ErrorCode::pathNotFound:
            return "path not found";
    }
    // Reached only by a number cast to ErrorCode that no enumerator has, such as 99.
    return "unknown error";
}

}  // namespace kinfolio
