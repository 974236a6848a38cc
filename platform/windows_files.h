#pragma once
// What the Windows file layer (windows_dos_path.cpp, windows_record_file.cpp,
// windows_output_file.cpp) shares: names as the system takes them, the program's error codes
// for the system's failures, and the identity of an open file.
//
// Names are used as DOS used them: a drive prefix and "\" mean what they say, and the system
// itself matches names without regard to case. Typed names are code page 437; the system's
// names are UTF-16, so an accented name is found as it was typed.

#include <windows.h>

#include <string>
#include <string_view>

#include "base/program_error.h"

namespace kinfolio {

// The UTF-16 name for a code page 437 name, and for a path of this system as hostPath gives it
// (UTF-8); a name of 248 characters or more in the long form (\\?\), which the wide calls take
// up to 32,767 characters long.
std::wstring wideName(std::string_view dosName);
std::wstring widePath(std::string_view hostPath);

// The program's error code for a failed open (the system's GetLastError()).
ErrorCode openFailureCode(DWORD error);

// What a failed open's code does not tell (a file another program holds, a drive without its
// disk), in words for a message; empty for the other failures.
std::string openFailureReason(DWORD error);

// Around the making of a staged file, until it is marked for removal and registered
// (windows_output_file.cpp): an interrupt that comes meanwhile waits until the file can be found
// and removed, and once an interrupt is being handled no staged file is begun (the thread waits
// for the program's end).
void beginStagedFileMaking();
void endStagedFileMaking();

// Opens a name only to learn which file it is (no reading or writing); INVALID_HANDLE_VALUE
// when it leads nowhere.
HANDLE openForIdentity(const std::wstring& name);

// True when both handles are one file: the same volume serial number and file index.
bool sameFileIdentity(HANDLE first, HANDLE second);

}  // namespace kinfolio
