#pragma once
// The table of staged paths that the signal handlers remove (signal_cleanup.cpp), and the message
// they write, for the system's part of signal_cleanup.h (posix_signal_cleanup.cpp,
// windows_signal_cleanup.cpp). Both are read without taking memory or a lock, as a handler must.

#include <string_view>

namespace kinfolio {

// Gives each registered path to remove, in turn.
void forEachStagedPath(void (*remove)(const char* path));

// Keeps the message for the handler; the bytes stay where messageKept() points until the next
// call.
void keepSignalMessage(std::string_view message);
std::string_view messageKept();

}  // namespace kinfolio
